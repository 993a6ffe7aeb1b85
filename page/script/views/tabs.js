// The tab list: marking the chosen tab, showing its panel alone, and the main filter bar on every tab but Edit Schedule.
const Tabs = (() => {
    function show(tabName) {
        PageState.setActiveTab(tabName);
        // The selected tab is also the tab list's one stop in the Tab order.
        document.querySelectorAll('.tab-btn').forEach((button) => {
            const selected = button.dataset.tab === tabName;
            button.classList.toggle('active', selected);
            button.setAttribute('aria-selected', String(selected));
            button.tabIndex = selected ? 0 : -1;
        });
        document.querySelectorAll('.tab-content').forEach((panel) => {
            panel.style.display = 'none';
        });
        const panel = document.getElementById(`${tabName}-tab`);
        if (panel) panel.style.display = 'block';
        const filterBar = document.getElementById('mainCalendarFilters');
        if (filterBar) filterBar.style.display = tabName === 'edit-schedule' ? 'none' : 'flex';
    }

    function buttons() {
        return [...document.querySelectorAll('.tabs-container .tab-btn')];
    }

    return Object.freeze({ show, buttons });
})();

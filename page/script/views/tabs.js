// The tab list: marking the chosen tab, showing its panel alone, and the main filter bar on the tabs that show the page's own courses.
const Tabs = (() => {
    // Tabs with filters of their own, or none: the main filter bar has no part in them.
    const WITHOUT_FILTER_BAR = new Set(['edit-schedule', 'changes']);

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
        if (filterBar) filterBar.style.display = WITHOUT_FILTER_BAR.has(tabName) ? 'none' : 'flex';
    }

    function buttons() {
        return [...document.querySelectorAll('.tabs-container .tab-btn')];
    }

    return Object.freeze({ show, buttons });
})();

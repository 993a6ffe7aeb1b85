// The tab list: marking the chosen tab, showing its panel alone, and the main filter bar on the tabs that show the page's own courses.
/* global PageState */
const Tabs = (() => {
    // Tabs with filters of their own, or none: the main filter bar has no part in them.
    const WITHOUT_FILTER_BAR = new Set(['edit-schedule', 'changes', 'rooms']);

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

    // The state topics whose changes leave a tab's content to be drawn again when it is shown (see
    // PageState.revisionOf): the class list follows the instructor selection only while open, and the
    // edit tab redraws itself after its own edits but not after an import or a restored list. The other
    // changes (ignore lists, edit filters) redraw what shows them at once.
    const TOPICS = {
        'planning-mode': ['instructorSelection', 'subjectSelection'],
        'room-conflicts': [],
        'edit-schedule': ['workingList'],
        changes: ['workingList'],
        rooms: [],
    };
    // The revisions of its topics each tab's content was last drawn at.
    const drawnAt = new Map();

    // Runs `load`, which draws the tab's content, unless the tab was drawn before and none of its topics
    // has changed since (and `always` is not set): showing a tab again builds nothing it showed before.
    function load(tabName, loader, always = false) {
        if (!always && drawnAt.get(tabName) === revisionsOf(tabName)) return;
        loader();
        drawnAt.set(tabName, revisionsOf(tabName));
    }

    function revisionsOf(tabName) {
        return (TOPICS[tabName] || []).map(PageState.revisionOf).join();
    }

    // A tab drawn before whose content its own listener has just brought up to date counts as drawn now.
    function keepDrawn(tabName) {
        if (drawnAt.has(tabName)) drawnAt.set(tabName, revisionsOf(tabName));
    }

    // Whether the tab's content stands drawn for the state as it is now.
    function isDrawn(tabName) {
        return drawnAt.get(tabName) === revisionsOf(tabName);
    }

    // Tab -> what draws its content; each view that owns a tab registers its own.
    const loaders = new Map();

    function register(tabName, loader) {
        loaders.set(tabName, loader);
    }

    // Opens a tab and draws its content as load() decides: a tab's loader runs when the tab is first chosen,
    // again once the state it shows has changed, and whenever the open tab is chosen again.
    function switchTo(tabName) {
        const again = PageState.activeTab === tabName;
        show(tabName);
        const loader = loaders.get(tabName);
        if (loader) load(tabName, loader, again);
    }

    function buttons() {
        return [...document.querySelectorAll('.tabs-container .tab-btn')];
    }

    return Object.freeze({ register, switchTo, show, load, keepDrawn, revisionsOf, isDrawn, buttons });
})();

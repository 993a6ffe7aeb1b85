// The dates menu both filter bars use: "All Dates", then one entry per distinct date range with its course count, and the caption.
/* global Dom, Menu, PageState, TermDates */
const DatesMenu = (() => {
    const ALL = 'all';
    const ALL_CAPTION = 'All Dates';

    // "datesDropdown" with no prefix, "editDatesDropdown" with the prefix "edit".
    const idOf = (prefix, name) => (prefix ? prefix + name.charAt(0).toUpperCase() + name.slice(1) : name);

    // One menu over its own elements (the ids its `prefix` picks: datesDropdown and its button, datesList,
    // datesBtnText) listing the ranges of `records()`. `chosen()` reads the choice in the page state, whose
    // `topic` the menu follows; `choose(value)` is what an entry calls with its data-dates, the page's
    // name for the change. `inlineDisplay` picks how the menu opens (see Menu).
    function create({ prefix, records, chosen, choose, topic, inlineDisplay = false }) {
        const menuId = idOf(prefix, 'datesDropdown');
        const listId = idOf(prefix, 'datesList');
        const captionId = idOf(prefix, 'datesBtnText');
        Menu.register(menuId, `${menuId}Btn`, { inlineDisplay });
        const updateCaption = () => {
            const value = chosen();
            document.getElementById(captionId).textContent = value === ALL ? ALL_CAPTION : value;
            for (const entry of document.getElementById(listId).children) {
                entry.setAttribute('aria-pressed', String(entry.dataset.dates === value));
            }
        };
        PageState.subscribe(topic, () => {
            updateCaption();
            Menu.close(menuId);
        });
        const list = document.getElementById(listId);
        // One listener serves every entry, whatever a rebuild puts there; the value comes from the entry's data.
        list.addEventListener('click', (event) => {
            const entry = event.target instanceof Element ? event.target.closest('[data-dates]') : null;
            if (entry && entry.parentNode === list) choose(entry.dataset.dates);
        });
        return Object.freeze({
            populate() {
                const entries = document.createDocumentFragment();
                entries.appendChild(entry(ALL, ALL_CAPTION, null));
                for (const { text, count } of TermDates.distinctRanges(records())) entries.appendChild(entry(text, text, count));
                list.replaceChildren(entries);
                updateCaption();
            },
            toggleMenu: () => Menu.toggle(menuId),
        });
    }

    function entry(value, caption, count) {
        return Dom.buildElement('div', {
            className: 'instructor-checkbox-item dates-item',
            attrs: { role: 'button', tabindex: '0', 'data-dates': value },
        }, Dom.buildElement('label', { className: 'menu-item-label' }, caption,
            count === null ? [] : [' ', Dom.buildElement('span', { className: 'dates-count', text: `(${count})` })]));
    }

    // The test a dates choice puts records to: their dates share a day with the chosen range (dates that
    // cannot be read share every day); "all" lets every record through.
    function filterFor(value) {
        const range = value === ALL ? null : TermDates.readDateRange(value);
        if (range === null) return () => true;
        return (course) => TermDates.rangesShareADay(TermDates.rangeOf(course), range);
    }

    return Object.freeze({ ALL, create, filterFor });
})();

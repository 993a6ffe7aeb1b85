// The instructor menu both filter bars use: checkbox list, tick rules, Select All / Clear All and caption.
/* global Dom, Menu, PageState, Texts */
const InstructorMenu = (() => {
    const { textOf } = Texts;

    // "instructorList" with no prefix, "editInstructorList" with the prefix "edit".
    const idOf = (prefix, name) => (prefix ? prefix + name.charAt(0).toUpperCase() + name.slice(1) : name);

    // One menu over its own elements (the ids its `prefix` picks: instructorDropdown and its button,
    // instructorList, instructorBtnText), listing the names `names` gives. `selection`/`setSelection`
    // read and change the selection in the page state (empty means every instructor), whose `topic`
    // the menu follows; `inlineDisplay` picks how the menu opens (see Menu).
    function create({ prefix, names, selection, setSelection, topic, inlineDisplay = false }) {
        const listId = idOf(prefix, 'instructorList');
        const captionId = idOf(prefix, 'instructorBtnText');
        const menuId = idOf(prefix, 'instructorDropdown');
        const idPrefix = prefix ? `${prefix}-instructor-` : 'instructor-';
        Menu.register(menuId, `${menuId}Btn`, { inlineDisplay });
        const boxes = () => [...document.getElementById(listId).querySelectorAll('input[type="checkbox"]')];
        const syncBoxes = () => {
            const current = selection();
            for (const box of boxes()) box.checked = current.size === 0 || current.has(box.value);
        };
        const updateCaption = () => {
            document.getElementById(captionId).textContent = selectionText(selection(), 'All Instructors', 'Instructors');
        };
        PageState.subscribe(topic, () => {
            syncBoxes();
            updateCaption();
        });
        const menu = Object.freeze({
            // `beforeItem(name)` runs once per listed name before its row is built.
            populate(beforeItem) {
                const items = document.createDocumentFragment();
                for (const name of names()) {
                    if (beforeItem) beforeItem(name);
                    items.appendChild(checkboxItem(name, idPrefix, selection(), (toggled) => menu.toggle(toggled)));
                }
                document.getElementById(listId).replaceChildren(items);
            },
            toggle(instructor) {
                const name = textOf(instructor);
                // The boxes always match the selection, so a box change is the opposite of the name's current
                // state; a direct call with the box untouched toggles the same way.
                const current = selection();
                const shown = current.size === 0 || current.has(name);
                setSelection(nextSelection(current, names(), name, !shown));
            },
            selectAll() {
                setSelection(new Set());
            },
            // "Clear All" keeps the first listed instructor, never an empty selection meaning everyone.
            clearAll() {
                const first = boxes()[0];
                setSelection(first ? new Set([first.value]) : new Set());
            },
            updateCaption,
            toggleMenu: () => Menu.toggle(menuId),
        });
        return menu;
    }

    // One row of an instructor checkbox list. The box id is built from the name, so two names that
    // differ only in their white space share an id; the label therefore toggles its own box directly
    // instead of relying on the id lookup of `for`.
    function checkboxItem(name, idPrefix, selection, onToggle) {
        const id = idPrefix + name.replace(/\s+/g, '-');
        const box = Dom.buildElement('input', { attrs: { type: 'checkbox', id } });
        box.value = name;
        box.checked = selection.size === 0 || selection.has(name);
        box.addEventListener('change', () => onToggle(name));
        const label = Dom.buildElement('label', { attrs: { for: id } },
            Dom.buildElement('span', {
                className: 'instructor-color-indicator',
                style: { background: PageState.instructorColor(name) },
            }),
            name);
        label.addEventListener('click', (event) => {
            if (label.control !== box) {
                event.preventDefault();
                box.click();
            }
        });
        const row = Dom.buildElement('div', { className: 'instructor-checkbox-item' }, box, label);
        // The whole row is the click target, also its padding around the box and the label.
        row.addEventListener('click', (event) => {
            if (event.target === row) box.click();
        });
        return row;
    }

    // Applies one box change to a selection where empty means "every instructor":
    // - unticking while everyone is shown selects everyone else (a sole instructor stays shown);
    // - unticking the last selected instructor empties the selection, so everyone is shown again;
    // - otherwise ticking adds and unticking removes.
    function nextSelection(selection, allNames, name, ticked) {
        if (selection.size === 0) {
            if (ticked) return selection;
            return new Set(allNames.filter((other) => other !== name));
        }
        const next = new Set(selection);
        if (ticked) next.add(name);
        else next.delete(name);
        return next;
    }

    // Empty selection -> "All Instructors", one -> the name, more -> "3 Instructors".
    function selectionText(selection, allText, pluralWord) {
        if (selection.size === 0) return allText;
        if (selection.size === 1) return [...selection][0];
        return `${selection.size} ${pluralWord}`;
    }

    return Object.freeze({ create, selectionText });
})();

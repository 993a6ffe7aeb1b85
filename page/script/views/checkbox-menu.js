// A check-box menu of names (the instructor and subject menus of both filter bars): its list, the tick rules, Select All / Clear All and its caption.
/* global Choices, Dom, Menu, PageState, Texts */
const CheckboxMenu = (() => {
    const { textOf } = Texts;

    // One menu over the elements `ids` names ({ list, caption, menu }; the menu's button is menu + "Btn"), listing
    // the names `names` gives, each box's id made from `boxPrefix` and the name. `rowLabel(name)` gives what a
    // row shows besides the name, `caption(selection)` the button's words. `selection`/`setSelection` read and
    // change the selection in the page state (empty means every name), whose `topic` the menu follows;
    // `inlineDisplay` picks how the menu opens (see Menu).
    function create({ ids, boxPrefix, names, rowLabel, caption, selection, setSelection, topic, inlineDisplay = false }) {
        Menu.register(ids.menu, `${ids.menu}Btn`, { inlineDisplay });
        const boxes = () => [...document.getElementById(ids.list).querySelectorAll('input[type="checkbox"]')];
        const syncBoxes = () => {
            const current = selection();
            for (const box of boxes()) box.checked = current.size === 0 || current.has(box.value);
        };
        const updateCaption = () => {
            document.getElementById(ids.caption).textContent = caption(selection());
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
                    items.appendChild(checkboxItem(name, boxPrefix, rowLabel, selection(), (toggled) => menu.toggle(toggled)));
                }
                document.getElementById(ids.list).replaceChildren(items);
            },
            toggle(value) {
                const name = textOf(value);
                // The boxes always match the selection, so a box change is the opposite of the name's current
                // state; a direct call with the box untouched toggles the same way.
                const current = selection();
                const shown = current.size === 0 || current.has(name);
                setSelection(Choices.nextSelection(current, names(), name, !shown));
            },
            selectAll() {
                setSelection(new Set());
            },
            clearAll() {
                setSelection(Choices.clearedSelection(boxes().map((box) => box.value)));
            },
            updateCaption,
            toggleMenu: () => Menu.toggle(ids.menu),
        });
        return menu;
    }

    // One row of a check-box list. The box id is built from the name, so two names that differ only in
    // their white space share an id; the label therefore toggles its own box directly instead of relying
    // on the id lookup of `for`.
    function checkboxItem(name, boxPrefix, rowLabel, selection, onToggle) {
        const id = boxPrefix + name.replace(/\s+/g, '-');
        const box = Dom.buildElement('input', { attrs: { type: 'checkbox', id } });
        box.value = name;
        box.checked = selection.size === 0 || selection.has(name);
        box.addEventListener('change', () => onToggle(name));
        const label = Dom.buildElement('label', { attrs: { for: id } }, rowLabel(name));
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

    return Object.freeze({ create });
})();

// The instructor menu both filter bars use: checkbox list, tick rules, Select All / Clear All and caption.

// One menu over its own list element, caption and selection; `names` gives the instructors to list,
// `selection`/`setSelection` read and replace the selection (empty means every instructor),
// `onToggle(name)` is the box handler the markup's page calls by name, `onChange` redraws the view.
function createInstructorMenu({ listId, idPrefix, captionId, names, selection, setSelection, onToggle, onChange }) {
    const boxes = () => [...document.getElementById(listId).querySelectorAll('input[type="checkbox"]')];
    const syncBoxes = () => {
        const current = selection();
        for (const box of boxes()) box.checked = current.size === 0 || current.has(box.value);
    };
    const updateCaption = () => {
        document.getElementById(captionId).textContent =
            instructorSelectionText(selection(), 'All Instructors', 'Instructors');
    };
    const changed = () => {
        syncBoxes();
        updateCaption();
        onChange();
    };
    return {
        // `beforeItem(name)` runs once per listed name before its row is built.
        populate(beforeItem) {
            const items = document.createDocumentFragment();
            for (const name of names()) {
                if (beforeItem) beforeItem(name);
                items.appendChild(instructorCheckboxItem(name, idPrefix, selection(), onToggle));
            }
            document.getElementById(listId).replaceChildren(items);
        },
        toggle(instructor) {
            const name = textOf(instructor);
            // The boxes always match the selection, so a box change is the opposite of the name's current
            // state; a direct call with the box untouched toggles the same way.
            const current = selection();
            const shown = current.size === 0 || current.has(name);
            setSelection(nextInstructorSelection(current, names(), name, !shown));
            changed();
        },
        selectAll() {
            setSelection(new Set());
            changed();
        },
        // "Clear All" keeps the first listed instructor, never an empty selection meaning everyone.
        clearAll() {
            const first = boxes()[0];
            setSelection(first ? new Set([first.value]) : new Set());
            changed();
        },
        updateCaption,
    };
}

// One row of an instructor checkbox list. The box id is built from the name, so two names that
// differ only in their white space share an id; the label therefore toggles its own box directly
// instead of relying on the id lookup of `for`.
function instructorCheckboxItem(name, idPrefix, selection, onToggle) {
    const id = idPrefix + name.replace(/\s+/g, '-');
    const box = buildElement('input', { attrs: { type: 'checkbox', id } });
    box.value = name;
    box.checked = selection.size === 0 || selection.has(name);
    box.addEventListener('change', () => onToggle(name));
    const label = buildElement('label', { attrs: { for: id } },
        buildElement('span', {
            className: 'instructor-color-indicator',
            style: { background: getInstructorColor(name) },
        }),
        name);
    label.addEventListener('click', (event) => {
        if (label.control !== box) {
            event.preventDefault();
            box.click();
        }
    });
    const row = buildElement('div', { className: 'instructor-checkbox-item' }, box, label);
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
function nextInstructorSelection(selection, allNames, name, ticked) {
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
function instructorSelectionText(selection, allText, pluralWord) {
    if (selection.size === 0) return allText;
    if (selection.size === 1) return [...selection][0];
    return `${selection.size} ${pluralWord}`;
}

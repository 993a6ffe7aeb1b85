// The instructor menu both filter bars use: a check-box menu of names, each with its colour, captioned "All Instructors", the name, or "3 Instructors".
/* global CheckboxMenu, Dom, PageState */
const InstructorMenu = (() => {
    // "instructorList" with no prefix, "editInstructorList" with the prefix "edit".
    const idOf = (prefix, name) => (prefix ? prefix + name.charAt(0).toUpperCase() + name.slice(1) : name);

    // One menu over its own elements (the ids its `prefix` picks: instructorDropdown and its button,
    // instructorList, instructorBtnText), listing the names `names` gives (see CheckboxMenu).
    function create({ prefix, names, selection, setSelection, topic, inlineDisplay = false }) {
        return CheckboxMenu.create({
            ids: { list: idOf(prefix, 'instructorList'), caption: idOf(prefix, 'instructorBtnText'), menu: idOf(prefix, 'instructorDropdown') },
            boxPrefix: prefix ? `${prefix}-instructor-` : 'instructor-',
            names,
            rowLabel: (name) => [Dom.buildElement('span', {
                className: 'instructor-color-indicator',
                style: { background: PageState.instructorColor(name) },
            }), name],
            caption: (current) => selectionText(current, 'All Instructors', 'Instructors'),
            selection,
            setSelection,
            topic,
            inlineDisplay,
        });
    }

    // Empty selection -> "All Instructors", one -> the name, more -> "3 Instructors".
    function selectionText(selection, allText, pluralWord) {
        if (selection.size === 0) return allText;
        if (selection.size === 1) return [...selection][0];
        return `${selection.size} ${pluralWord}`;
    }

    return Object.freeze({ create, selectionText });
})();

// The subject menu both filter bars use: a check-box menu of the subjects of a list, each with its course count, captioned "All Subjects", "GEOG, ENVS" or "3 subjects".
/* global CheckboxMenu, Choices, Dom */
const SubjectMenu = (() => {
    // One menu over subjectDropdown, its button, subjectList and subjectBtnText (with the prefix "edit":
    // editSubjectDropdown and so on), listing the subjects of the records `records` gives.
    function create({ prefix, records, selection, setSelection, topic, inlineDisplay = false }) {
        const idOf = (name) => (prefix ? prefix + name.charAt(0).toUpperCase() + name.slice(1) : name);
        // The counts of the last listing, so that each row shows its subject's.
        let counts = new Map();
        return CheckboxMenu.create({
            ids: { list: idOf('subjectList'), caption: idOf('subjectBtnText'), menu: idOf('subjectDropdown') },
            boxPrefix: prefix ? `${prefix}-subject-` : 'subject-',
            names: () => {
                const listed = Choices.subjectCounts(records());
                counts = new Map(listed.map(({ subject, count }) => [subject, count]));
                return listed.map(({ subject }) => subject);
            },
            rowLabel: (name) => [name, ' ', Dom.buildElement('span', { className: 'subject-count', text: `(${counts.get(name) ?? 0})` })],
            caption: Choices.subjectCaption,
            selection,
            setSelection,
            topic,
            inlineDisplay,
        });
    }

    return Object.freeze({ create });
})();

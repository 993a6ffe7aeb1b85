// The tick rules of the check-box menus (instructors, subjects): one box change, Clear All, and the subjects a list holds with their counts, captions and test.
/* global Texts */
const Choices = (() => {
    const { textOf, compareCodeUnits } = typeof Texts === 'object' ? Texts : require('./text.js');

    // Applies one box change to a selection where empty means "every name":
    // - unticking while everyone is shown selects everyone else (a sole name stays shown);
    // - unticking the last selected name empties the selection, so everyone is shown again;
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

    // "Clear All" keeps the first listed name, never an empty selection meaning everyone.
    function clearedSelection(allNames) {
        return allNames.length > 0 ? new Set([allNames[0]]) : new Set();
    }

    // The selection without the names no longer listed; what is left may be empty (everyone).
    function keepListed(selection, allNames) {
        if (selection.size === 0) return selection;
        const listed = new Set(allNames);
        const kept = [...selection].filter((name) => listed.has(name));
        return kept.length === selection.size ? selection : new Set(kept);
    }

    // ---- Subjects ----

    const subjectOf = (record) => textOf(record.subject);

    // The subjects of a list in code-unit order, each with its number of records: [{ subject, count }].
    function subjectCounts(list) {
        const counts = new Map();
        for (const record of list) {
            const subject = subjectOf(record);
            counts.set(subject, (counts.get(subject) ?? 0) + 1);
        }
        return [...counts].sort(([a], [b]) => compareCodeUnits(a, b)).map(([subject, count]) => ({ subject, count }));
    }

    // The test of a subject selection (empty: every subject).
    function subjectFilter(selection) {
        return selection.size === 0 ? () => true : (record) => selection.has(subjectOf(record));
    }

    // Empty -> "All Subjects"; one or two -> their names in the order chosen ("GEOG, ENVS"); more -> "3 subjects".
    function subjectCaption(selection) {
        if (selection.size === 0) return 'All Subjects';
        if (selection.size <= 2) return [...selection].join(', ');
        return `${selection.size} subjects`;
    }

    // The status line's words for a subject selection, or null when every subject shows.
    // "subject GEOG", "subjects GEOG, ENVS", "3 subjects".
    function subjectStatus(selection) {
        if (selection.size === 0) return null;
        if (selection.size > 2) return subjectCaption(selection);
        return `${selection.size === 1 ? 'subject' : 'subjects'} ${subjectCaption(selection)}`;
    }

    return Object.freeze({
        nextSelection, clearedSelection, keepListed, subjectOf, subjectCounts, subjectFilter, subjectCaption, subjectStatus,
    });
})();
if (typeof module === 'object') module.exports = Choices;

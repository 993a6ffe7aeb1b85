// The one owner of the page's changing state: view filters, open tab, conflict groups, instructor colours, the working list with its edited CRNs, what the Changes tab compares it with, and the four ignore lists.
/* global Colors, IgnoreList, Records, ScheduleChanges, Stored, TermDates, Texts */
const PageState = (() => {
    const CHANGE_MARKS_KEY = 'showChangesOnCalendar';
    const SCRAPED_NAME = 'the scraped schedule';
    const values = {
        // Null prototype: an instructor called "constructor" or "__proto__" is just another name.
        instructorColors: Object.create(null),
        selectedInstructors: new Set(),
        // Subjects chosen in the main filter bar; empty means every subject.
        selectedSubjects: new Set(),
        activeTab: 'all-courses',
        selectedDay: null,
        levelFilter: 'all',
        // "all", or the dates text of a range: only courses whose dates share a day with it are shown.
        datesFilter: 'all',
        roomConflicts: [],
        // Instructor double-bookings among the page's courses: { instructor, days, courses } in report order.
        instructorConflicts: [],
        // The working list: a JSON round trip of the page's data, so edit mode shares no record and no time
        // object with it. Made when first read (see workingList), not before the page's first frame.
        editedCourses: null,
        editedCRNs: new Set(),
        editSelectedInstructors: new Set(),
        editSelectedSubjects: new Set(),
        editRoomFilter: 'all',
        editLevelFilter: 'all',
        editDatesFilter: 'all',
        // What the Changes tab compares the working list with: null for the page's own records, or
        // { records, name, skip } read from a file (`skip` the fields it does not hold).
        changesBase: null,
        // Whether both grids mark the added and changed courses; kept in storage.
        showChangeMarks: Stored.read(CHANGE_MARKS_KEY, 'The calendar marks setting') === 'true',
    };

    // Signatures hidden in each conflict list, by list: the room report, the edit-mode room list, and
    // the instructor sections of both.
    const ignoreLists = Object.freeze({
        room: IgnoreList.create('ignoredConflicts'),
        edit: IgnoreList.create('editIgnoredConflicts'),
        instructor: IgnoreList.create('ignoredInstructorConflicts'),
        editInstructor: IgnoreList.create('editIgnoredInstructorConflicts'),
    });

    // Topic -> listeners, called in the order they subscribed, once the value has changed.
    const listeners = new Map();

    function subscribe(topic, listener) {
        if (!listeners.has(topic)) listeners.set(topic, []);
        listeners.get(topic).push(listener);
    }

    // Changes counted by topic: a view drawn from some topics shows the state as it still is while
    // their counts stay (see Tabs).
    const revisions = new Map();

    function revisionOf(topic) {
        return revisions.get(topic) ?? 0;
    }

    // A change of `topic`'s state, told to the topic's listeners unless `quiet`.
    function announce(topic, detail, quiet = false) {
        revisions.set(topic, revisionOf(topic) + 1);
        if (!quiet) for (const listener of listeners.get(topic) || []) listener(detail);
    }

    // Every change of a value ends here; `quiet` changes (an assignment to a page variable by its name)
    // only set the value, and the caller redraws what it wants. What is derived from the value is made
    // stale before anyone is told.
    function change(topic, name, value, { quiet = false, detail } = {}) {
        values[name] = value;
        if (topic === 'workingList' || topic === 'changes') changesMade = null;
        announce(topic, detail, quiet);
    }

    const LEVELS = ['all', 'undergrad', 'grad'];
    const knownLevel = (level) => (LEVELS.includes(level) ? level : 'all');
    // A dates choice that is no range filters nothing.
    const knownDates = (dates) => {
        const text = Texts.textOf(dates).trim();
        return TermDates.readDateRange(text) === null ? 'all' : text;
    };

    // ---- Named changes ----

    // Every instructor of the page's own courses gets a colour, in name order.
    function generateInstructorColors() {
        values.instructorColors = Colors.instructorColorMap(Records.distinctInstructors(courses));
    }

    // Names that only the working list has get a colour for the rest of the page's life.
    function addInstructorColor(name, color) {
        values.instructorColors[name] = color;
    }

    function instructorColor(name) {
        return Colors.colorOf(values.instructorColors, name);
    }

    function setInstructorSelection(selection, options) {
        change('instructorSelection', 'selectedInstructors', selection, options);
    }

    function setSubjectSelection(selection, options) {
        change('subjectSelection', 'selectedSubjects', selection, options);
    }

    function setLevelFilter(level, options) {
        change('levelFilter', 'levelFilter', knownLevel(level), options);
    }

    function setDatesFilter(dates, options) {
        change('datesFilter', 'datesFilter', knownDates(dates), options);
    }

    function selectDay(day, options) {
        change('selectedDay', 'selectedDay', day, options);
    }

    function setActiveTab(tab) {
        change('activeTab', 'activeTab', tab);
    }

    function setRoomConflicts(groups) {
        values.roomConflicts = groups;
    }

    function setInstructorConflicts(groups) {
        values.instructorConflicts = groups;
    }

    function setEditInstructorSelection(selection, options) {
        change('editInstructorSelection', 'editSelectedInstructors', selection, options);
    }

    function setEditSubjectSelection(selection, options) {
        change('editSubjectSelection', 'editSelectedSubjects', selection, options);
    }

    function setEditRoomFilter(room, options) {
        change('editRoomFilter', 'editRoomFilter', room, options);
    }

    // An unknown level is kept as given and filters nothing, as the level menus never send one.
    function setEditLevelFilter(level, options) {
        change('editLevelFilter', 'editLevelFilter', level, options);
    }

    function setEditDatesFilter(dates, options) {
        change('editDatesFilter', 'editDatesFilter', knownDates(dates), options);
    }

    // A whole new working list, with the CRNs that count as changed; `reason` ("import", "restore")
    // tells listeners what brought it.
    function replaceWorkingList(list, changedCRNs = values.editedCRNs, { reason = 'replace', quiet = false } = {}) {
        values.editedCRNs = changedCRNs;
        change('workingList', 'editedCourses', list, { quiet, detail: { reason } });
    }

    function editedWorkingList() {
        change('workingList', 'editedCourses', workingList(), { detail: { reason: 'edit' } });
    }

    // The editor's save: the record at `index` (or appended when -1) and its CRN marked; a CRN changed
    // by the save loses the mark of its old value.
    function saveCourse(index, record, originalCRN) {
        if (index >= 0) workingList()[index] = record;
        else workingList().push(record);
        values.editedCRNs.add(record.crn);
        if (originalCRN !== '' && originalCRN !== record.crn) values.editedCRNs.delete(originalCRN);
        editedWorkingList();
    }

    // Gives whether a course with that CRN was there to delete.
    function deleteCourse(crn) {
        const index = workingList().findIndex((course) => course.crn === crn);
        if (index < 0) return false;
        workingList().splice(index, 1);
        values.editedCRNs.delete(crn);
        editedWorkingList();
        return true;
    }

    function addCourse(record) {
        workingList().push(record);
        values.editedCRNs.add(record.crn);
        editedWorkingList();
    }

    // ---- What the working list changes from (the Changes tab and the grids' marks) ----

    function setChangesBase(base) {
        change('changes', 'changesBase', base);
    }

    function setShowChangeMarks(on) {
        const shown = Boolean(on);
        Stored.write(CHANGE_MARKS_KEY, String(shown), 'The calendar marks setting');
        change('changes', 'showChangeMarks', shown);
    }

    // The name of what the working list is compared with.
    function changesBaseName() {
        return values.changesBase?.name ?? SCRAPED_NAME;
    }

    // The comparison with the working list and the grids' marks, made when first asked for after a change.
    let changesMade = null;

    function changes() {
        if (changesMade) return changesMade;
        const base = values.changesBase;
        const comparison = ScheduleChanges.compareSchedules(base ? base.records : courses, workingList(),
            { skip: base ? base.skip : [] });
        // The edit calendar draws the working list itself; the main grid draws the page's own records, each
        // marked as the working-list record it matches (the comparison's own pairs when those are "before").
        const edit = new Map();
        for (const record of comparison.added) edit.set(record, 'added');
        for (const { after } of comparison.changed) edit.set(after, 'changed');
        const main = new Map();
        const pairs = base ? ScheduleChanges.matchRecords(courses, workingList()).pairs : comparison.pairs;
        for (const [own, working] of pairs) {
            if (edit.has(working)) main.set(own, edit.get(working));
        }
        changesMade = { comparison, marks: { edit, main } };
        return changesMade;
    }

    function changeComparison() {
        return changes().comparison;
    }

    // The mark of a block of the main grid ("main") or the edit calendar ("edit"): null, or its kind and the
    // words a screen reader gives.
    function changeMark(course, grid) {
        if (!values.showChangeMarks) return null;
        const kind = changes().marks[grid].get(course);
        return kind ? { kind, description: `${kind} since ${changesBaseName()}` } : null;
    }

    // `list` names one of ignoreLists.
    function toggleIgnoredConflict(list, signature) {
        ignoreLists[list].toggle(signature);
        announce('ignored', list);
    }

    function resetIgnoredConflicts(list) {
        ignoreLists[list].reset();
        announce('ignored', list);
    }

    function toggleRevealedConflicts(list) {
        ignoreLists[list].setRevealed(!ignoreLists[list].revealed);
        announce('revealed', list);
    }

    // The list itself settles whether ignored cards stay revealed (not once none is hidden).
    function settleRevealedConflicts(list, revealed) {
        ignoreLists[list].setRevealed(revealed);
    }

    // Copying a campus's records takes a while, and a reader who never edits never needs the copy.
    const madeListeners = [];
    let firstList = null;
    function workingList() {
        if (values.editedCourses === null) {
            firstList = JSON.parse(JSON.stringify(courses));
            values.editedCourses = firstList;
            for (const listener of madeListeners.splice(0)) listener(firstList);
        }
        return values.editedCourses;
    }

    // Runs `listener(list)` with the working list the page starts with, once it is made (at once if it is).
    function whenWorkingListMade(listener) {
        if (firstList === null) madeListeners.push(listener);
        else listener(firstList);
    }

    const readers = {};
    for (const name of Object.keys(values)) {
        const read = name === 'editedCourses' ? workingList : () => values[name];
        Object.defineProperty(readers, name, { get: read, enumerable: true });
    }

    return Object.freeze(Object.assign(readers, {
        ignoreLists,
        subscribe,
        whenWorkingListMade,
        revisionOf,
        generateInstructorColors,
        addInstructorColor,
        instructorColor,
        setInstructorSelection,
        setSubjectSelection,
        setLevelFilter,
        setDatesFilter,
        selectDay,
        setActiveTab,
        setRoomConflicts,
        setInstructorConflicts,
        setEditInstructorSelection,
        setEditSubjectSelection,
        setEditRoomFilter,
        setEditLevelFilter,
        setEditDatesFilter,
        replaceWorkingList,
        setChangesBase,
        setShowChangeMarks,
        changesBaseName,
        changeComparison,
        changeMark,
        saveCourse,
        deleteCourse,
        addCourse,
        toggleIgnoredConflict,
        resetIgnoredConflicts,
        toggleRevealedConflicts,
        settleRevealedConflicts,
    }));
})();

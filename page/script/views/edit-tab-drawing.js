// The edit tab's drawing from the working list: all of it when the tab is shown, or drawn ahead in idle moments once the page's first frame is up, so that the first showing only puts it in place.
/* global Clock, CourseSetsView, Dom, EditConflicts, EditMode, Editor, IdleWork, InstructorClashes, LongList */
/* global MeetingPatternsView, PageState, RoomClashes, Tabs, TeachingLoadView, TermDates */
const EditTabDrawing = (() => {
    const TAB = 'edit-schedule';
    const RECORDS_PER_STEP = 250;
    // A campus's working list: past this many records, a showing of the tab that finds nothing drawn ahead
    // draws what the screen shows first (menus, calendar, count) and leaves the parts below it (the
    // collapsed panels and the conflict list, which reads "Loading conflicts..." until then) to the idle
    // moments right after. Each is still drawn whole, and at once when the page is printed first.
    const LARGE_LIST = 2000;

    // Until the tab is shown, the document holds none of what is drawn ahead (the calendar's blocks, the
    // teaching load table, the conflict list): that waits off the document, and the conflict list's place
    // reads as the markup has it ("Loading conflicts...").
    const conflictsAhead = document.createElement('div');

    // The steps in order. `ahead` are the parts a step is drawn ahead in (by default
    // the step itself; the calendar a day column at a time, off the document), and `place` what the tab's
    // first showing then does (by default nothing more).
    const STEPS = Object.freeze([
        { run: () => Editor.populatePickers() },
        { run: () => Editor.populateSuggestions() },
        { run: () => EditMode.populateEditSubjectFilter() },
        { run: () => EditMode.populateEditInstructorFilter() },
        { run: () => EditMode.populateEditRoomDropdown() },
        { run: () => EditMode.populateEditDatesDropdown() },
        {
            run: () => EditMode.renderEditCalendar(),
            ahead: Clock.DAY_IDS.map((day) => () => EditMode.drawCalendarAhead([day])),
            place: () => EditMode.placeCalendarAhead(),
        },
        {
            run: () => TeachingLoadView.renderEdit(),
            ahead: [() => TeachingLoadView.buildEditAhead()],
            place: () => TeachingLoadView.placeEditAhead(),
            later: true,
        },
        {
            run: () => EditConflicts.display(),
            ahead: [() => EditConflicts.display(conflictsAhead)],
            place: () => LongList.move(conflictsAhead, document.getElementById('editConflictsContent')),
            later: true,
        },
        { run: () => MeetingPatternsView.render(), later: true },
        { run: () => CourseSetsView.render(), later: true },
        { run: () => EditMode.updateEditCount() },
    ].map((step) => ({ ahead: [step.run], place: () => {}, ...step })));

    // What the tab shows besides the working list: the edit filters and the ignore lists.
    const TOPICS = ['workingList', 'editInstructorSelection', 'editRoomFilter', 'editLevelFilter', 'editDatesFilter',
        'ignored', 'revealed'];
    const stateRevisions = () => TOPICS.map(PageState.revisionOf).join();

    // The working list and the state revisions a finished drawing ahead stands for, or null.
    let drawnAhead = null;

    // Draws the tab: puts in place what was drawn ahead when that stands for the state as it is, else draws
    // all of it.
    function draw() {
        const current = drawnAhead !== null && drawnAhead.list === PageState.editedCourses
            && drawnAhead.revisions === stateRevisions();
        drawnAhead = null;
        if (!current) discardAhead();
        const deferring = !current && PageState.editedCourses.length > LARGE_LIST;
        const later = [];
        for (const step of STEPS) {
            if (current) step.place();
            else if (deferring && step.later) later.push(step.run);
            else step.run();
        }
        drawLater(later);
    }

    // The parts a drawing left for right after it, drawn one per idle step; a newer drawing's parts replace them.
    let partsLater = [];
    let partsScheduled = false;

    function drawLater(parts) {
        partsLater = parts;
        if (partsScheduled || parts.length === 0) return;
        partsScheduled = true;
        IdleWork.add(drawPartsLater());
    }

    function* drawPartsLater() {
        try {
            while (partsLater.length > 0) {
                partsLater.shift()();
                yield;
            }
        } finally {
            partsScheduled = false;
        }
    }

    // A print before they are drawn draws them at once, their long lists whole (the lists' own print
    // handler may have run already).
    function drawPartsNow() {
        if (partsLater.length === 0) return;
        while (partsLater.length > 0) partsLater.shift()();
        LongList.finishAll();
    }

    Dom.beforePrint(drawPartsNow);

    function discardAhead() {
        EditMode.discardCalendarAhead();
        TeachingLoadView.discardEditAhead();
        LongList.cancel(conflictsAhead);
        conflictsAhead.replaceChildren();
    }

    Tabs.register(TAB, draw);

    // The tab keeps up with the editor's changes on its own (EditMode, EditConflicts), so it stays drawn; a
    // restored list is drawn at once when the tab shows.
    PageState.subscribe('workingList', ({ reason }) => {
        if (reason === 'restore' && PageState.activeTab === TAB) draw();
        if (reason === 'edit' || (reason === 'restore' && PageState.activeTab === TAB)) Tabs.keepDrawn(TAB);
    });

    function* ahead() {
        const list = PageState.editedCourses;
        const revisions = stateRevisions();
        // A showing of the tab draws it, and a change of what it shows makes this drawing stale: either ends it.
        const overtaken = () => Tabs.isDrawn(TAB) || stateRevisions() !== revisions || PageState.editedCourses !== list;
        // Each record's times and dates are read once and kept with it (see Clock and TermDates).
        for (let from = 0; from < list.length; from += RECORDS_PER_STEP) {
            if (overtaken()) return;
            for (let index = from; index < Math.min(from + RECORDS_PER_STEP, list.length); index++) {
                Clock.courseMinutes(list[index]);
                TermDates.rangeOf(list[index]);
            }
            yield;
        }
        // The conflict searches a room and a person at a time; their results wait in the searches' memos.
        for (const search of [RoomClashes.editRoomConflictSteps(list), InstructorClashes.conflictSteps(list)]) {
            do {
                if (overtaken()) return;
                yield;
            } while (!search.next().done);
        }
        for (const part of STEPS.flatMap((step) => step.ahead)) {
            if (overtaken()) return;
            part();
            yield;
        }
        if (!overtaken()) drawnAhead = { list, revisions };
    }

    function startAhead() {
        IdleWork.afterFirstFrame(ahead());
    }

    // Whether a finished drawing ahead waits for the tab's showing.
    function isDrawnAhead() {
        return drawnAhead !== null;
    }

    // Whether parts of the tab's last drawing still wait for an idle moment.
    const isDrawingLater = () => partsLater.length > 0;

    return Object.freeze({ draw, startAhead, isDrawnAhead, isDrawingLater, drawPartsNow });
})();

// Instructor double-bookings: the report section under the room report, the cards both instructor lists share, ignoring, and the grid's marks.
/* global Clock, ConflictCard, Dom, InstructorClashes, LongList, PageState, RoomConflictReport, Tabs, Texts */
/* global Toast */
const InstructorConflictReport = (() => {
    const { textOf } = Texts;
    const { buildElement } = Dom;
    const RESET_QUESTION =
        'Are you sure you want to reset all ignored instructor conflicts? This will show all instructor conflicts again.';
    const ignoreList = PageState.ignoreLists.instructor;

    // Courses of the page standing in an instructor conflict that is not ignored; the grid marks them.
    let marks = new Set();

    function detectInstructorConflicts() {
        PageState.setInstructorConflicts(InstructorClashes.findInstructorConflicts(courses));
        refreshMarks();
        return PageState.instructorConflicts;
    }

    function refreshMarks() {
        marks = InstructorClashes.instructorConflictMarks(PageState.instructorConflicts, ignoreList.signatures);
    }

    function isMarked(course) {
        return marks.has(course);
    }

    function instructorCardLines(course) {
        return [
            [['CRN:', course.crn], ['Time:', (course.time || {}).raw], ['Days:', Clock.expandDays(course.days)]],
            [['Room:', `${textOf(course.building)} ${textOf(course.room)}`]],
        ];
    }

    // Summary, cards and ignored-card controls of one list of groups, as entries of a long list (see
    // LongList.render): the summary and each card keyed by what it shows, the controls as nodes. `list`
    // names the ignore list in PageState.ignoreLists.
    function entries(groups, { list, idPrefix, onToggle, onReset, onReveal }) {
        const ignored = PageState.ignoreLists[list];
        const revealed = ignored.revealed;
        const count = groups.length;
        const summary = ConflictCard.summaryBox('instructor', ConflictCard.foundText(count, 'instructor '),
            'The following instructors are booked into classes at overlapping times:');
        const cards = [{ ...LongList.nodeEntry(summary), key: `summary ${count}` }];
        let hiddenCount = 0;
        groups.forEach((group, index) => {
            const signature = InstructorClashes.getInstructorConflictSignature(group);
            const isIgnored = ignored.has(signature);
            if (isIgnored) hiddenCount++;
            const fields = {
                kind: 'instructor-conflict',
                id: `${idPrefix}${index}`,
                signature,
                data: { 'data-instructor': group.instructor },
                ignored: isIgnored,
                revealed,
                title: group.instructor,
                sign: '👤',
                note: () => ['These courses are taught by the same instructor at overlapping times on ',
                    buildElement('strong', { text: Clock.expandDays(group.days) })],
                noteClass: 'instructor-conflict-days',
                courses: group.courses,
                lines: instructorCardLines,
                onToggle,
            };
            cards.push({
                key: () => JSON.stringify([idPrefix, index, signature, isIgnored, isIgnored && revealed, textOf(group.instructor),
                    group.days, group.courses.map((course) => [course.course_number, course.title, course.crn,
                        (course.time || {}).raw, course.days, course.building, course.room].map(textOf))]),
                weight: group.courses.length,
                build: () => ConflictCard.build({ ...fields, note: fields.note() }),
                text: () => ConflictCard.text(fields),
            });
        });
        const controls = ConflictCard.ignoredControls({ list, hiddenCount, onReset, onReveal, noun: 'instructor conflicts' });
        return [...cards, ...controls.map(LongList.nodeEntry)];
    }

    // ---- Report section on the Room Conflicts tab ----

    function display() {
        const groups = detectInstructorConflicts();
        const section = document.getElementById('instructorConflicts');
        if (!section) return;
        const head = [buildElement('h3', { className: 'instructor-conflicts-title', text: '👤 Instructor Conflicts' })];
        if (groups.length === 0) {
            PageState.settleRevealedConflicts('instructor', false);
            head.push(buildElement('div', {
                className: 'no-conflicts',
                text: '✅ No instructor conflicts detected! No instructor teaches two classes at once.',
            }));
            LongList.render(section, { head, entries: [] });
            return;
        }
        const cards = entries(groups, {
            list: 'instructor',
            idPrefix: 'instructor-conflict-',
            onToggle: (signature) => toggleIgnore(signature),
            onReset: () => resetIgnored(),
            onReveal: () => PageState.toggleRevealedConflicts('instructor'),
        });
        LongList.render(section, { head, entries: cards });
    }

    // The Room Conflicts tab: this section stands under the room report and is drawn with it.
    function displayTab() {
        display();
        RoomConflictReport.display();
    }

    Tabs.register('room-conflicts', displayTab);

    // An ignore list's change (or its ignored cards revealed) redraws its lists; the room report's redraws
    // the whole tab, as its loader does.
    for (const topic of ['ignored', 'revealed']) {
        PageState.subscribe(topic, (list) => {
            if (list === 'room') displayTab();
            else if (list === 'instructor') display();
        });
    }

    function toggleIgnore(signature) {
        PageState.toggleIgnoredConflict('instructor', signature);
    }

    function resetIgnored() {
        if (!confirm(RESET_QUESTION)) return;
        PageState.resetIgnoredConflicts('instructor');
        Toast.show('↶ All ignored instructor conflicts have been reset', 'info');
    }

    return Object.freeze({
        detectInstructorConflicts, refreshMarks, isMarked, entries, display, displayTab, toggleIgnore, resetIgnored,
    });
})();

// Room conflict report: the groups found among the page's courses, the unspecified rooms, the report's cards with their ignore list, and the grid's conflict marks.
/* global Clock, ConflictCard, Dom, FreeRoomsView, LongList, PageState, RoomClashes, Rooms, Texts, Toast */
const RoomConflictReport = (() => {
    const { textOf, plural } = Texts;
    const { buildElement } = Dom;
    const RESET_QUESTION = 'Are you sure you want to reset all ignored conflicts? This will show all conflicts again.';
    const ignoreList = PageState.ignoreLists.room;

    function detectRoomConflicts() {
        const { conflicts, roomCount } = RoomClashes.findRoomConflicts(courses);
        PageState.setRoomConflicts(conflicts);
        console.info(`Room conflicts: ${roomCount} rooms examined, ${conflicts.length} conflict groups found`);
        return conflicts;
    }

    // ---- Marks in the main grid ----

    // The marks of the drawing under way (see withMarks), or null outside a drawing.
    let marksOfDrawing = null;

    // Runs a drawing with the marks looked up once, from the groups and the ignore list as they are now.
    function withMarks(draw) {
        marksOfDrawing = RoomClashes.conflictMarks(PageState.roomConflicts, ignoreList.signatures);
        try {
            draw();
        } finally {
            marksOfDrawing = null;
        }
    }

    // Read from the groups at each drawing, so a block follows the list and the ignore list as they are.
    function isMarked(course) {
        if (marksOfDrawing) return marksOfDrawing.get(textOf(course.crn)) === true;
        return RoomClashes.isMarkedAsConflict(PageState.roomConflicts, ignoreList.signatures, course);
    }

    // ---- Report ----

    function unspecifiedRoomBoxes(unspecified) {
        const count = unspecified.length;
        const notice = ConflictCard.summaryBox('unspecified', `📋 Found ${count} ${plural(count, 'course')} with unspecified rooms`,
            'The following courses do not have room assignments:');
        // Laid out as the course entries of a conflict card, in the section's own colour.
        const cards = unspecified.map((course) => buildElement('div', { className: 'conflict-course-item unspecified-room-card' },
            buildElement('div', {
                className: 'conflict-course-header unspecified-room-course',
                text: `${textOf(course.course_number)} - ${textOf(course.title)}`,
            }),
            buildElement('div', { className: 'conflict-course-details' }, Dom.labelledLines([
                [['CRN:', course.crn], ['Instructor:', course.instructor]],
                [['Time:', (course.time || {}).raw], ['Days:', Clock.expandDays(course.days)], ['Room:', course.room]],
            ]))));
        const section = buildElement('div', { className: 'unspecified-rooms' },
            buildElement('div', { className: 'unspecified-rooms-title' },
                buildElement('span', { text: '📍 Unspecified Rooms' }),
                buildElement('span', { className: 'unspecified-rooms-count', text: `${count} COURSES` })),
            buildElement('div', { className: 'unspecified-rooms-list' }, cards));
        return [notice, section];
    }

    // Detects again and draws the report in `conflictsContent`.
    function display() {
        const groups = detectRoomConflicts();
        const container = document.getElementById('conflictsContent');
        const head = [];

        const unspecified = courses.filter(Rooms.hasUnspecifiedRoom);
        if (unspecified.length > 0) head.push(...unspecifiedRoomBoxes(unspecified));

        if (groups.length === 0) {
            head.push(buildElement('div', {
                className: 'no-conflicts',
                text: unspecified.length === 0
                    ? '✅ No room conflicts detected! All courses are scheduled without overlap.'
                    : '✅ No room conflicts detected for assigned rooms.',
            }));
            PageState.settleRevealedConflicts('room', false);
            LongList.render(container, { head, entries: [] });
            return;
        }

        head.push(ConflictCard.summaryBox('room', ConflictCard.foundText(groups.length, 'room '),
            'The following rooms have multiple courses scheduled at overlapping times:'));

        ConflictCard.renderRoomList(container, {
            list: 'room',
            groups,
            signatureOf: RoomClashes.getConflictSignature,
            head,
            idPrefix: 'conflict-',
            note: () => 'These courses are scheduled in the same room at overlapping times:',
            onToggle: (signature, index) => toggleIgnoreConflict(signature, index),
            onReset: () => resetIgnoredConflicts(),
            extend: (card, group) => FreeRoomsView.attach(card, group, { list: () => courses }),
        });
    }

    // ---- Ignoring ----

    // `index` names the report's card, built or still to be built as the reader scrolls; the report
    // redraws it from the ignore list, so nothing needs building here.
    function toggleIgnoreConflict(signature, index) {
        if (!(Number.isInteger(index) && index >= 0 && index < PageState.roomConflicts.length)) return;
        PageState.toggleIgnoredConflict('room', signature);
    }

    function resetIgnoredConflicts() {
        if (!confirm(RESET_QUESTION)) return;
        PageState.resetIgnoredConflicts('room');
        Toast.show('↶ All ignored conflicts have been reset', 'info');
    }

    return Object.freeze({
        detectRoomConflicts, withMarks, isMarked, display, toggleIgnoreConflict, resetIgnoredConflicts,
    });
})();

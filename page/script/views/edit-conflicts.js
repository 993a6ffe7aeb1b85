// Edit-mode conflict list: room clashes of the working list, split by shared days and overlap window, then its instructor clashes, each with its own ignore list.
/* global Clock, ConflictCard, Dom, Editor, FreeRoomsView, InstructorClashes, InstructorConflictReport */
/* global LongList, PageState, RoomClashes */
const EditConflicts = (() => {
    const { buildElement } = Dom;
    const RESET_ROOM_QUESTION = 'Are you sure you want to reset all ignored conflicts? They will all be shown again.';
    const RESET_INSTRUCTOR_QUESTION =
        'Are you sure you want to reset all ignored instructor conflicts? They will all be shown again.';

    function detectEditModeConflicts() {
        return RoomClashes.findEditRoomConflicts(PageState.editedCourses);
    }

    const noConflicts = (text) => buildElement('div', { className: 'no-conflicts', text });

    // Draws the list into its place, or into `container` (an element off the document, to be put in place later).
    function display(container = document.getElementById('editConflictsContent')) {
        const groups = detectEditModeConflicts();
        const instructorGroups = InstructorClashes.findInstructorConflicts(PageState.editedCourses);
        if (instructorGroups.length === 0) PageState.settleRevealedConflicts('editInstructor', false);
        if (groups.length === 0 && instructorGroups.length === 0) {
            PageState.settleRevealedConflicts('edit', false);
            LongList.render(container, {
                head: [noConflicts('✅ No conflicts detected! All courses are scheduled without overlap.')],
                entries: [],
            });
            return;
        }

        // The instructor section follows the room cards in the same list.
        const instructorEntries = instructorGroups.length === 0 ? [] : [{
            ...LongList.nodeEntry(buildElement('h4', { className: 'instructor-conflicts-title', text: '👤 Instructor Conflicts' })),
            key: 'title',
        }, ...InstructorConflictReport.entries(instructorGroups, {
            list: 'editInstructor',
            idPrefix: 'edit-instructor-conflict-',
            onToggle: (signature) => toggleIgnoreInstructor(signature),
            onReset: () => resetIgnoredInstructors(),
            onReveal: () => PageState.toggleRevealedConflicts('editInstructor'),
        })];

        if (groups.length === 0) {
            PageState.settleRevealedConflicts('edit', false);
            LongList.render(container, {
                head: [noConflicts('✅ No room conflicts detected.')],
                entries: instructorEntries,
            });
            return;
        }

        ConflictCard.renderRoomList(container, {
            list: 'edit',
            groups,
            signatureOf: RoomClashes.getEditConflictSignature,
            head: [ConflictCard.summaryBox('room', ConflictCard.foundText(groups.length, ''),
                'The following rooms have multiple courses scheduled at overlapping times:')],
            idPrefix: 'edit-conflict-',
            note: (group) => ['These courses are scheduled in the same room at overlapping times on ',
                buildElement('strong', { text: Clock.expandDays(group.sharedDays.join('')) })],
            onToggle: (signature) => toggleIgnore(signature),
            onReset: () => resetIgnored(),
            keyMore: (group) => group.sharedDays.join(''),
            extend: (card, group) => FreeRoomsView.attach(card, group, {
                list: () => PageState.editedCourses, move: (course) => Editor.openCourse(course),
            }),
            tail: instructorEntries,
        });
    }

    // The list follows the working list as the editor changes it, and its own ignore lists.
    PageState.subscribe('workingList', ({ reason }) => {
        if (reason === 'edit') display();
    });
    for (const topic of ['ignored', 'revealed']) {
        PageState.subscribe(topic, (list) => {
            if (list === 'edit' || list === 'editInstructor') display();
        });
    }

    function toggleIgnore(signature) {
        PageState.toggleIgnoredConflict('edit', signature);
    }

    function resetIgnored() {
        if (!confirm(RESET_ROOM_QUESTION)) return;
        PageState.resetIgnoredConflicts('edit');
    }

    function toggleIgnoreInstructor(signature) {
        PageState.toggleIgnoredConflict('editInstructor', signature);
    }

    function resetIgnoredInstructors() {
        if (!confirm(RESET_INSTRUCTOR_QUESTION)) return;
        PageState.resetIgnoredConflicts('editInstructor');
    }

    return Object.freeze({
        detectEditModeConflicts, display, toggleIgnore, resetIgnored, toggleIgnoreInstructor, resetIgnoredInstructors,
    });
})();

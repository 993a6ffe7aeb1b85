// Free rooms: the "🔎 Free rooms" lists under a room-conflict card, with "Move here" in edit mode, and the course editor's list for the days and times entered.
/* global Clock, Dom, FreeRooms, PageState, Rooms, Texts */
const FreeRoomsView = (() => {
    const { textOf } = Texts;
    const { buildElement } = Dom;
    const ROOMS_NOTE = 'Rooms used in this calendar; capacities are not known.';
    const NONE_FREE = 'No room in this calendar is free then';
    const MISSING = {
        days: 'Tick at least one day to see the free rooms.',
        times: 'Choose a start time before the end time to see the free rooms.',
        both: 'Tick at least one day and choose a start time before the end time to see the free rooms.',
    };

    const roomText = (room) => `${room.building} ${room.room}`;

    // The rooms grouped by building; `item(room)` builds what each room shows.
    function roomGroups(rooms, item) {
        return buildElement('ul', { className: 'free-rooms-buildings' }, FreeRooms.byBuilding(rooms).map((group) =>
            buildElement('li', { className: 'free-rooms-building' },
                buildElement('span', { className: 'free-rooms-building-name', text: group.building }),
                buildElement('ul', { className: 'free-rooms-rooms' }, group.rooms.map((room) =>
                    buildElement('li', { className: 'free-room' }, item(room)))))));
    }

    // ---- Under a room-conflict card ----

    // The open panels of edit-mode cards, redrawn when the working list changes under them.
    const openEditPanels = new Map();

    // Adds the button to a room-conflict card; its panel is made on the first opening. `list()` gives
    // the records the rooms are looked for in; `move(course)`, when given, adds "Move here" (edit mode), which
    // opens the course in the editor that way.
    function attach(card, group, { list, move = null }) {
        let panel = null;
        const button = Dom.button('free-rooms-btn', '🔎 Free rooms', () => {
            if (!panel) card.append(panel = buildElement('div', { className: 'free-rooms', attrs: { hidden: '' } }));
            toggle(button, panel, group, list, move);
        }, { 'aria-expanded': 'false' });
        card.append(buildElement('div', { className: 'free-rooms-bar' }, button));
    }

    function toggle(button, panel, group, list, move) {
        const open = panel.hidden;
        panel.hidden = !open;
        button.setAttribute('aria-expanded', String(open));
        if (!open) {
            panel.replaceChildren();
            openEditPanels.delete(panel);
            return;
        }
        const draw = () => fillPanel(panel, group.courses, list(), move);
        draw();
        if (move) openEditPanels.set(panel, draw);
    }

    function fillPanel(panel, members, records, move) {
        panel.replaceChildren(
            buildElement('p', { className: 'free-rooms-note', text: ROOMS_NOTE }),
            ...members.map((course) => courseList(course, records, move)));
    }

    function courseList(course, records, move) {
        const time = course.time || {};
        const heading = buildElement('div', { className: 'free-rooms-course' },
            buildElement('strong', { text: `${textOf(course.course_number)} - ${textOf(course.title)}` }),
            ` (CRN ${textOf(course.crn)}, ${Clock.expandDays(course.days)}, ${textOf(time.raw)})`);
        const rooms = FreeRooms.freeRoomsForCourse(records, course);
        let body;
        if (rooms === null) {
            body = buildElement('p', { className: 'free-rooms-empty', text: 'This course has no days and times to match.' });
        } else if (rooms.length === 0) {
            body = buildElement('p', { className: 'free-rooms-empty', text: NONE_FREE });
        } else {
            body = roomGroups(rooms, (room) => [
                buildElement('span', { className: 'free-room-name', text: roomText(room) }),
                move && Dom.button('free-room-move', 'Move here', () => moveHere(move, course, room),
                    { 'aria-label': `Move ${textOf(course.course_number)} (CRN ${textOf(course.crn)}) to ${roomText(room)}` }),
            ]);
        }
        return buildElement('div', { className: 'free-rooms-list', attrs: { 'data-crn': textOf(course.crn) } }, heading, body);
    }

    // Opens the editor for the course with the room filled in; nothing is saved until the user saves.
    function moveHere(open, course, room) {
        open(course);
        document.getElementById('editBuilding').value = room.building;
        document.getElementById('editRoom').value = room.room;
        refreshEditor();
    }

    PageState.subscribe('workingList', () => {
        for (const [panel, draw] of openEditPanels) {
            if (panel.isConnected && !panel.hidden) draw();
            else openEditPanels.delete(panel);
        }
    });

    // ---- In the course editor ----

    const field = (id) => document.getElementById(id);

    // The record the editor works on: the first with the CRN it was opened for (as a save finds it),
    // or none for a new course.
    function editedRecord() {
        const crn = field('originalCRN').value;
        return crn === '' ? null : PageState.editedCourses.find((course) => course.crn === crn) || null;
    }

    function enteredMeeting() {
        const days = [...document.querySelectorAll('#editCourseForm input[name="editDay"]')]
            .filter((box) => box.checked).map((box) => box.value).join('');
        return FreeRooms.meeting({
            days, start: field('editStartTime').value, end: field('editEndTime').value, dates: field('editDates').value,
        });
    }

    // Redraws the editor's list for the days, times and dates entered now.
    function refreshEditor() {
        const container = field('freeRoomsList');
        if (!container) return;
        const meeting = enteredMeeting();
        if (meeting.missing.length > 0) {
            const what = meeting.missing.length > 1 ? 'both' : meeting.missing[0];
            container.replaceChildren(buildElement('p', { className: 'free-rooms-missing', text: MISSING[what] }));
            return;
        }
        const rooms = FreeRooms.freeRooms(PageState.editedCourses, meeting, { exclude: editedRecord() });
        const chosen = Rooms.normalizeRoomKey(field('editBuilding').value, field('editRoom').value);
        container.replaceChildren(
            buildElement('p', { className: 'free-rooms-note', text: ROOMS_NOTE }),
            rooms.length === 0
                ? buildElement('p', { className: 'free-rooms-empty', text: NONE_FREE })
                : roomGroups(rooms, (room) => Dom.button('free-room-choice', roomText(room), () => choose(room), {
                    'aria-pressed': String(chosen === Rooms.normalizeRoomKey(room.building, room.room)),
                    'data-building': room.building,
                    'data-room': room.room,
                })));
    }

    function choose(room) {
        field('editBuilding').value = room.building;
        field('editRoom').value = room.room;
        markChosen();
    }

    // The room in the building and room fields shows as chosen in the list.
    function markChosen() {
        const chosen = Rooms.normalizeRoomKey(field('editBuilding').value, field('editRoom').value);
        for (const choice of document.querySelectorAll('#freeRoomsList .free-room-choice')) {
            const key = Rooms.normalizeRoomKey(choice.dataset.building, choice.dataset.room);
            choice.setAttribute('aria-pressed', String(key === chosen));
        }
    }

    // Wired once: the days, times and dates redraw the list, the building and room fields move its mark.
    const form = field('editCourseForm');
    if (form) {
        form.addEventListener('change', (event) => {
            const target = event.target;
            if (target.name === 'editDay' || target.id === 'editStartTime' || target.id === 'editEndTime') refreshEditor();
        });
        form.addEventListener('input', (event) => {
            if (event.target.id === 'editDates') refreshEditor();
            else if (event.target.id === 'editBuilding' || event.target.id === 'editRoom') markChosen();
        });
    }

    return Object.freeze({ attach, refreshEditor });
})();

// The Rooms tab: each room's use of the week (the page's courses) and the chosen room's own week with its free times; the edit tab's room use table for the working list; their shared sort order and the CSV export.
/* global Dom, Downloads, InstructorConflictReport, MainGrid, PageState, RoomConflictReport, RoomUse, Stored, Tabs */
/* global Toast, WeekGrid, WeekLayout */
const RoomUseView = (() => {
    const { buildElement } = Dom;
    const TAB = 'rooms';
    const SORT_KEY = 'roomUseSort';
    const WHAT = 'Room use: the sort order';
    const NUMERIC = new Set(['sections', 'hours', 'weekdayUse', 'evening']);

    // Storage may be unavailable (a locked-down browser); the order then lasts as long as the page.
    let sort = RoomUse.readStoredSort(Stored.read(SORT_KEY, WHAT));

    const TABLES = [
        { id: 'roomUseTable', container: 'roomUseContent', courses: () => courses, choosable: true },
        { id: 'editRoomUseTable', container: 'editRoomUseContent', courses: () => PageState.editedCourses, choosable: false },
    ];

    // The part-of-term shares of both tables are taken against the page's own main date range.
    function useOf(table) {
        const use = RoomUse.roomUse(table.courses(), courses);
        return { ...use, rows: RoomUse.sortRows(use.rows, sort) };
    }

    // The room whose week shows under the main table (its key), or null.
    let chosenKey = null;

    function headerCell(column) {
        const active = sort.column === column;
        const title = RoomUse.COLUMN_TITLES[column];
        const cell = buildElement('th', {
            className: NUMERIC.has(column) ? 'load-sortable load-number' : 'load-sortable',
            attrs: { scope: 'col', tabindex: '0', 'data-column': column, title: `Sort by ${title}` },
        }, title, buildElement('span', {
            className: 'load-sort-sign',
            text: active ? (sort.direction === 'ascending' ? ' ▲' : ' ▼') : '',
            attrs: { 'aria-hidden': 'true' },
        }));
        // Only the sorted column says how it is sorted.
        if (active) cell.setAttribute('aria-sort', sort.direction);
        return cell;
    }

    function rowElement(row, table) {
        const chosen = table.choosable && row.key === chosenKey;
        const element = buildElement('tr', {
            className: chosen ? 'room-use-row room-use-chosen' : 'room-use-row',
            attrs: table.choosable ? { tabindex: '0', 'aria-selected': String(chosen), title: `Show the week of ${row.room}` } : {},
            dataset: table.choosable ? { room: row.key } : {},
        }, RoomUse.COLUMNS.map((column) => (column === 'room'
            ? buildElement('th', { className: 'load-name', text: row.room, attrs: { scope: 'row' } })
            : buildElement('td', { className: 'load-number', text: RoomUse.cellText(row, column) }))));
        return element;
    }

    function totalElement(total) {
        return buildElement('tr', {}, RoomUse.COLUMNS.map((column) => (column === 'room'
            ? buildElement('th', { className: 'load-name', text: total.room, attrs: { scope: 'row' } })
            : buildElement('td', { className: 'load-number', text: RoomUse.cellText(total, column) }))));
    }

    function tableElement(table) {
        const { rows, total, withoutRoom } = useOf(table);
        const body = rows.length > 0
            ? rows.map((row) => rowElement(row, table))
            : [buildElement('tr', { className: 'load-empty' },
                buildElement('td', { text: 'No rooms to count.', attrs: { colspan: String(RoomUse.COLUMNS.length) } }))];
        const element = buildElement('table', {
            className: table.choosable ? 'teaching-load-table room-use-table room-use-choosable' : 'teaching-load-table room-use-table',
            attrs: { id: table.id },
        },
        buildElement('caption', { text: 'Room Use' }),
        buildElement('thead', {}, buildElement('tr', {}, RoomUse.COLUMNS.map(headerCell))),
        buildElement('tbody', {}, body),
        buildElement('tfoot', {}, totalElement(total)));
        const note = RoomUse.withoutRoomNote(withoutRoom);
        element.addEventListener('click', (event) => act(event.target, table));
        element.addEventListener('keydown', (event) => {
            if (event.key !== 'Enter' && event.key !== ' ') return;
            if (!event.target.closest('th[data-column], tr[data-room]')) return;
            event.preventDefault();
            act(event.target, table);
        });
        return [element, note && buildElement('p', { className: 'room-use-note', text: note })];
    }

    // A header sorts; a row of the main table shows its room's week.
    function act(target, table) {
        const cell = target.closest('th[data-column]');
        if (cell) {
            sortBy(cell.dataset.column, table);
            return;
        }
        const row = target.closest('tr[data-room]');
        if (row && table.choosable) choose(row.dataset.room);
    }

    function sortBy(column, from) {
        sort = RoomUse.nextSort(sort, column);
        Stored.write(SORT_KEY, RoomUse.storedSortText(sort), WHAT);
        for (const table of TABLES) {
            if (!document.getElementById(table.id)) continue;
            render(table);
        }
        // The header keeps the keyboard focus through the redraw.
        document.querySelector(`#${from.id} th[data-column="${column}"]`)?.focus();
    }

    function render(table) {
        const container = document.getElementById(table.container);
        if (container) container.replaceChildren(...tableElement(table).filter(Boolean));
    }

    // ---- The chosen room's week ----

    const grid = WeekGrid.create({
        timeColumnId: 'roomWeekTimeColumn',
        columnPrefix: 'roomWeek-',
        hourLines: true,
        renderBlock: (...args) => MainGrid.renderCourseBlock(...args),
        open: (course) => MainGrid.showModal(course),
        blockMarks: (course) => [RoomConflictReport.isMarked(course), InstructorConflictReport.isMarked(course)],
        moreMarks: (hidden) => [
            hidden.some(RoomConflictReport.isMarked) && 'conflict-indicator',
            hidden.some(InstructorConflictReport.isMarked) && 'instructor-conflict-indicator',
        ].filter(Boolean),
        recordKey: () => '',
    });

    function choose(key) {
        chosenKey = key;
        render(TABLES[0]);
        showWeek();
        document.querySelector(`#${TABLES[0].id} tr[data-room="${CSS.escape(key)}"]`)?.focus();
    }

    // Shows the chosen room's week, or closes the view when no room is chosen or the room is gone.
    function showWeek() {
        const section = document.getElementById('roomWeek');
        const row = chosenKey === null ? null : RoomUse.roomUse(courses).rows.find((candidate) => candidate.key === chosenKey);
        if (!row) {
            chosenKey = null;
            section.hidden = true;
            RoomConflictReport.withMarks(() => grid.drawBlocks([]));
            return;
        }
        section.hidden = false;
        document.getElementById('roomWeekHeading').textContent = row.room;
        grid.drawHours(WeekLayout.hoursFor(row.courses));
        RoomConflictReport.withMarks(() => grid.drawBlocks(row.courses));
        document.getElementById('roomFreeTimes').replaceChildren(...RoomUse.freeStretches(row.courses)
            .map((day) => buildElement('li', { text: RoomUse.freeDayText(day) })));
    }

    // The tab draws its table when first shown; the chosen room lasts while the user stays on the tab.
    function renderMain() {
        render(TABLES[0]);
        showWeek();
    }

    Tabs.register(TAB, renderMain);
    PageState.subscribe('activeTab', () => {
        if (PageState.activeTab === TAB || chosenKey === null) return;
        chosenKey = null;
        if (Tabs.isDrawn(TAB)) renderMain();
    });

    // ---- The edit tab's table ----

    // Drawn when its panel is opened and, while open, after every change of the working list.
    function renderEdit() {
        const details = document.getElementById('editRoomUse');
        if (details && details.open) render(TABLES[1]);
    }

    document.getElementById('editRoomUse')?.addEventListener('toggle', renderEdit);
    PageState.subscribe('workingList', renderEdit);

    // The main table as it stands, in its order, with its total, as a CSV file.
    function exportRoomUse() {
        const { rows, total } = useOf(TABLES[0]);
        const name = `room_use_${Downloads.fileDate()}.csv`;
        Downloads.file(RoomUse.roomUseCsv(rows, total), name, 'text/csv');
        Toast.show(`📤 Exported ${name}`, 'success');
    }

    return Object.freeze({ renderMain, renderEdit, exportRoomUse });
})();

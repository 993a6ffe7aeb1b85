// Teaching load tables: the Class List tab's for the page's courses, the edit tab's for the working list, their shared sort order, the load line under an instructor's name and the CSV export.
/* global Choices, Dom, Downloads, Filters, PageState, Rooms, Stored, TeachingLoad, Texts, Toast */
const TeachingLoadView = (() => {
    const { textOf } = Texts;
    const { buildElement } = Dom;
    const SORT_KEY = 'teachingLoadSort';
    const ARIA_SORT = { ascending: 'ascending', descending: 'descending' };

    // Storage may be unavailable (a locked-down browser); the order then lasts as long as the page.
    let sort = TeachingLoad.readStoredSort(Stored.read(SORT_KEY, 'Teaching load: the sort order'));

    function storeSort() {
        Stored.write(SORT_KEY, TeachingLoad.storedSortText(sort), 'Teaching load: the sort order');
    }

    // The courses each table counts: those of the subjects and instructors its filters show, like the class list.
    function mainCourses() {
        return Filters.viewCourses();
    }

    function editCourses() {
        const selected = PageState.editSelectedInstructors;
        const list = PageState.editedCourses.filter(Choices.subjectFilter(PageState.editSelectedSubjects));
        return selected.size === 0 ? list : list.filter((course) => selected.has(textOf(course.instructor)));
    }

    const TABLES = [
        { id: 'teachingLoadTable', container: 'teachingLoadContent', courses: mainCourses },
        { id: 'editTeachingLoadTable', container: 'editTeachingLoadContent', courses: editCourses },
    ];

    function loadOf(table) {
        const { rows, total } = TeachingLoad.teachingLoad(table.courses());
        return { rows: TeachingLoad.sortRows(rows, sort), total };
    }

    function creditsCell(row, tag) {
        const note = row.variableCourses.length > 0 && buildElement('span', {
            className: 'load-variable',
            text: 'variable',
            attrs: { title: TeachingLoad.variableNote(row.variableCourses) },
        });
        return buildElement(tag, { className: 'load-number' }, TeachingLoad.formatCredits(row.credits), note && ' ', note);
    }

    function rowElement(row, cellTag, nameTag) {
        return buildElement('tr', { className: row.unassigned ? 'load-unassigned' : null },
            buildElement(nameTag, { className: 'load-name', text: row.instructor, attrs: nameTag === 'th' ? { scope: 'row' } : {} }),
            buildElement(cellTag, { className: 'load-number', text: String(row.sections) }),
            creditsCell(row, cellTag),
            buildElement(cellTag, { className: 'load-number', text: TeachingLoad.formatHours(row.minutes) }));
    }

    function headerCell(column) {
        const active = sort.column === column;
        const title = TeachingLoad.COLUMN_TITLES[column];
        const cell = buildElement('th', {
            className: column === 'instructor' ? 'load-sortable' : 'load-sortable load-number',
            attrs: { scope: 'col', tabindex: '0', 'data-column': column, title: `Sort by ${title}` },
        }, title, buildElement('span', {
            className: 'load-sort-sign',
            text: active ? (sort.direction === 'ascending' ? ' ▲' : ' ▼') : '',
            attrs: { 'aria-hidden': 'true' },
        }));
        // Only the sorted column says how it is sorted.
        if (active) cell.setAttribute('aria-sort', ARIA_SORT[sort.direction]);
        return cell;
    }

    function tableElement(table) {
        const { rows, total } = loadOf(table);
        const body = rows.length > 0
            ? rows.map((row) => rowElement(row, 'td', 'th'))
            : [buildElement('tr', { className: 'load-empty' },
                buildElement('td', { text: 'No courses to count.', attrs: { colspan: '4' } }))];
        const element = buildElement('table', { className: 'teaching-load-table', attrs: { id: table.id } },
            buildElement('caption', { text: 'Teaching Load' }),
            buildElement('thead', {}, buildElement('tr', {}, TeachingLoad.COLUMNS.map(headerCell))),
            buildElement('tbody', {}, body),
            // The rows carry the variable notes; the total counts their upper bounds without one.
            buildElement('tfoot', {}, rowElement({ ...total, unassigned: false, variableCourses: [] }, 'td', 'th')));
        element.addEventListener('click', (event) => sortFrom(event.target));
        element.addEventListener('keydown', (event) => {
            if (event.key !== 'Enter' && event.key !== ' ') return;
            if (!event.target.closest('th[data-column]')) return;
            event.preventDefault();
            sortFrom(event.target);
        });
        return element;
    }

    function sortFrom(target) {
        const cell = target.closest('th[data-column]');
        if (!cell) return;
        sort = TeachingLoad.nextSort(sort, cell.dataset.column);
        storeSort();
        for (const table of TABLES) {
            if (!document.getElementById(table.id)) continue;
            render(table);
            // The header keeps the keyboard focus through the redraw.
            if (cell.closest('table').id === table.id) {
                document.querySelector(`#${table.id} th[data-column="${cell.dataset.column}"]`).focus();
            }
        }
    }

    function render(table) {
        const container = document.getElementById(table.container);
        if (container) container.replaceChildren(tableElement(table));
    }

    function renderMain() {
        render(TABLES[0]);
    }

    function renderEdit() {
        render(TABLES[1]);
    }

    // The edit tab's table built ahead, off the document (see EditTabDrawing), with the order it is sorted in.
    let editAhead = null;

    function buildEditAhead() {
        editAhead = { element: tableElement(TABLES[1]), sort: TeachingLoad.storedSortText(sort) };
    }

    function discardEditAhead() {
        editAhead = null;
    }

    // Puts the table built ahead in place, or draws it when the order has changed since or none waits.
    function placeEditAhead() {
        const ahead = editAhead;
        editAhead = null;
        if (ahead && ahead.sort === TeachingLoad.storedSortText(sort)) {
            document.getElementById(TABLES[1].container).replaceChildren(ahead.element);
        } else {
            renderEdit();
        }
    }

    // The edit tab's table follows the working list and its instructor filter while the tab is in use;
    // it is drawn with the rest of the tab (initializeEditMode), so showing the tab again redraws nothing.
    PageState.subscribe('workingList', () => {
        if (PageState.activeTab === 'edit-schedule') renderEdit();
    });
    PageState.subscribe('editInstructorSelection', () => renderEdit());
    PageState.subscribe('editSubjectSelection', () => renderEdit());

    // "4 sections · 12 credits · 10.0 h/week" under an instructor's name in the class list.
    function loadLineElement(taught, name) {
        const figures = TeachingLoad.loadFigures(taught, { combine: Rooms.instructorPerson(name) !== null });
        return buildElement('div', { className: 'instructor-load', text: TeachingLoad.loadLine(figures) });
    }

    // The Class List tab's table as it stands (filter and order) and its total, as a CSV file.
    function exportLoad() {
        const { rows, total } = loadOf(TABLES[0]);
        const name = `teaching_load_${Downloads.fileDate()}.csv`;
        Downloads.file(TeachingLoad.loadCsv(rows, total), name, 'text/csv');
        Toast.show(`📤 Exported ${name}`, 'success');
    }

    return Object.freeze({ renderMain, renderEdit, buildEditAhead, placeEditAhead, discardEditAhead, loadLineElement, exportLoad });
})();

// Edit mode: the working list's own week calendar, its room, level, dates and instructor filters with their status line, and the change count.
/* global Choices, Colors, DatesMenu, Dom, Editor, Filters, InstructorMenu, Levels, Menu, PageState, PartOfTerm */
/* global Records, Rooms, SchedulingRules, SubjectMenu, Texts, WeekGrid, WeekLayout */
const EditMode = (() => {
    const { textOf, compareCodeUnits } = Texts;
    const { buildElement } = Dom;
    const EDIT_TOOLTIP_LABELS = ['Course:', 'Title:', 'Instructor:', 'Time:', 'Room:', 'CRN:', 'Credits:'];
    const levelText = (table, level) => (Object.hasOwn(table, level) ? table[level] : table.all);

    // The edit menus open through their own display style, with no slide-in.
    Menu.register('editRoomDropdown', 'editRoomDropdownBtn', { inlineDisplay: true });
    Menu.register('editLevelDropdown', 'editLevelDropdownBtn', { inlineDisplay: true });

    const subjectMenu = SubjectMenu.create({
        prefix: 'edit',
        records: () => PageState.editedCourses,
        selection: () => PageState.editSelectedSubjects,
        setSelection: (selection) => PageState.setEditSubjectSelection(selection),
        topic: 'editSubjectSelection',
        inlineDisplay: true,
    });

    // The instructors of the working list's courses of the chosen subjects: the instructor menu lists only those.
    const instructorNames = () => Records.distinctInstructors(
        PageState.editedCourses.filter(Choices.subjectFilter(PageState.editSelectedSubjects)));

    const instructorMenu = InstructorMenu.create({
        prefix: 'edit',
        names: instructorNames,
        selection: () => PageState.editSelectedInstructors,
        setSelection: (selection) => PageState.setEditInstructorSelection(selection),
        topic: 'editInstructorSelection',
        inlineDisplay: true,
    });

    const datesMenu = DatesMenu.create({
        prefix: 'edit',
        records: () => PageState.editedCourses,
        chosen: () => PageState.editDatesFilter,
        choose: (value) => PageState.setEditDatesFilter(value),
        topic: 'editDatesFilter',
        inlineDisplay: true,
    });

    PageState.subscribe('editRoomFilter', () => {
        const room = PageState.editRoomFilter;
        document.getElementById('editRoomBtnText').textContent = room === 'all' ? 'All Rooms' : room;
        Menu.close('editRoomDropdown');
    });

    PageState.subscribe('editLevelFilter', () => {
        document.getElementById('editLevelBtnText').textContent =
            levelText(Filters.LEVEL_CAPTIONS, PageState.editLevelFilter);
        Menu.close('editLevelDropdown');
    });

    function populateEditInstructorFilter() {
        instructorMenu.populate((name) => {
            // Names that only the working list has get a colour for the rest of the page's life.
            if (!(name in PageState.instructorColors)) PageState.addInstructorColor(name, Colors.extraInstructorColor());
        });
    }

    function populateEditRoomDropdown() {
        const rooms = new Set();
        for (const course of PageState.editedCourses) {
            if (!Rooms.hasNoRoom(course)) rooms.add(Rooms.roomDisplayText(course));
        }
        const fragment = document.createDocumentFragment();
        const addRow = (value, caption) => {
            const row = buildElement('div', { className: 'instructor-checkbox-item', attrs: { role: 'button', tabindex: '0' } },
                buildElement('label', { className: 'menu-item-label', text: caption }));
            row.addEventListener('click', () => PageState.setEditRoomFilter(value));
            fragment.appendChild(row);
        };
        addRow('all', 'All Rooms');
        for (const room of [...rooms].sort(compareCodeUnits)) addRow(room, room);
        document.getElementById('editRoomList').replaceChildren(fragment);
    }

    function updateFilterStatus() {
        const selected = PageState.editSelectedInstructors;
        const room = PageState.editRoomFilter;
        const parts = [];
        if (room !== 'all') parts.push(['Room: ', buildElement('strong', { text: room })]);
        const dates = PageState.editDatesFilter;
        if (dates !== DatesMenu.ALL) parts.push(['Dates: ', buildElement('strong', { text: dates })]);
        const subjects = PageState.editSelectedSubjects;
        if (subjects.size > 0) parts.push(['Subjects: ', buildElement('strong', { text: Choices.subjectCaption(subjects) })]);
        parts.push([buildElement('strong', { text: levelText(Filters.LEVEL_STATUS, PageState.editLevelFilter) })]);
        if (selected.size === 0) {
            parts.push([buildElement('strong', { text: 'all instructors' })]);
        } else if (selected.size === 1) {
            parts.push([[...selected][0]]);
        } else {
            parts.push([buildElement('strong', { text: `${selected.size} instructors` })]);
        }
        const status = document.createDocumentFragment();
        parts.forEach((nodes, index) => Dom.appendChildren(status, index > 0 ? [' | ', nodes] : [nodes]));
        document.getElementById('editFilterStatus').replaceChildren(status);
    }

    // The test the edit filters put a course to before it goes onto the edit calendar.
    function editFilter() {
        const inSubjects = Choices.subjectFilter(PageState.editSelectedSubjects);
        const selected = PageState.editSelectedInstructors;
        const room = PageState.editRoomFilter;
        const level = PageState.editLevelFilter;
        const passesDates = DatesMenu.filterFor(PageState.editDatesFilter);
        return (course) => {
            if (!inSubjects(course)) return false;
            if (selected.size > 0 && !selected.has(textOf(course.instructor))) return false;
            if (room !== 'all' && room !== Rooms.roomDisplayText(course)) return false;
            return Levels.passesLevel(course, level) && passesDates(course);
        };
    }

    const grid = WeekGrid.create({
        timeColumnId: 'editTimeColumn',
        columnPrefix: 'edit-',
        hourLines: false,
        renderBlock: (...args) => renderEditCourseBlock(...args),
        open: (course) => Editor.openCourse(course),
        blockMarks: (course) => [isEditedCourse(course), changeMark(course), SchedulingRules.isOffPattern(course)],
        moreMarks: (hidden) => (hidden.some(isEditedCourse) ? ['edited'] : []),
    });

    const changeMark = (course) => PageState.changeMark(course, 'edit');

    PageState.subscribe('changes', () => grid.remarkChanges(changeMark));
    PageState.subscribe('workingList', ({ reason }) => {
        if (PageState.showChangeMarks) grid.remarkChanges(changeMark);
        // The editor's changes redraw the tab's menus and calendar (the menus first: a new instructor's
        // colour exists before the calendar draws the block), and the change count.
        if (reason !== 'edit') return;
        updateEditCount();
        subjectMenu.populate();
        populateEditInstructorFilter();
        populateEditRoomDropdown();
        datesMenu.populate();
        renderEditCalendar();
    });

    // The status line and the calendar follow the edit filters.
    function applyFilters() {
        updateFilterStatus();
        renderEditCalendar();
    }

    for (const topic of ['editInstructorSelection', 'editRoomFilter', 'editLevelFilter', 'editDatesFilter']) {
        PageState.subscribe(topic, () => applyFilters());
    }
    // As in the main filter bar, another choice of subjects lists their instructors alone.
    PageState.subscribe('editSubjectSelection', () => {
        populateEditInstructorFilter();
        const kept = Choices.keepListed(PageState.editSelectedInstructors, instructorNames());
        if (kept !== PageState.editSelectedInstructors) PageState.setEditInstructorSelection(kept);
        else applyFilters();
    });

    // A block's off-pattern mark follows the patterns.
    SchedulingRules.subscribe('meetingPatterns', () => renderEditCalendar());

    // Whether a course's block in the edit calendar carries the modified mark.
    function isEditedCourse(course) {
        return PageState.editedCRNs.has(course.crn);
    }

    // The courses the calendar places (a course without days or time has no place), the hours they need,
    // and those of them the edit filters let through.
    function calendarCourses() {
        const placed = PageState.editedCourses.filter((course) => course.days && course.time);
        // The hours follow the whole working list, so the filters never change them.
        return { hours: WeekLayout.hoursFor(placed), shown: placed.filter(editFilter()) };
    }

    function renderEditCalendar() {
        const { hours, shown } = calendarCourses();
        grid.drawHours(hours);
        grid.drawBlocks(shown);
    }

    // The calendar drawn ahead, off the document, the day columns `days` at a time; placeCalendarAhead puts it
    // in place when the tab is shown, and discardCalendarAhead drops it once it no longer stands for the state.
    function drawCalendarAhead(days) {
        const { hours, shown } = calendarCourses();
        grid.drawAside(shown, hours, days);
    }

    let tooltipEndings = null;

    // The rows after the values: "⚠️ Modified" for an edited course, then "Click to edit".
    function tooltipEnding() {
        if (!tooltipEndings) {
            tooltipEndings = {
                modified: buildElement('div', { className: 'tooltip-row tooltip-modified', text: '⚠️ Modified' }),
                clickToEdit: buildElement('div', { className: 'tooltip-row tooltip-hint', text: 'Click to edit' }),
            };
        }
        return tooltipEndings;
    }

    function editBlockTooltip(course, edited) {
        const time = course.time || {};
        const tooltip = WeekGrid.tooltipElement(...PartOfTerm.tooltipRows(course, EDIT_TOOLTIP_LABELS, [course.course_number,
            course.title, course.instructor, time.raw, Rooms.roomDisplayText(course), course.crn, course.credits]));
        const ending = tooltipEnding();
        if (edited) tooltip.appendChild(ending.modified.cloneNode(true));
        tooltip.appendChild(ending.clickToEdit.cloneNode(true));
        return tooltip;
    }

    function renderEditCourseBlock(course, fragment, topPosition, height, column, widthPercent, span = 1) {
        const block = WeekGrid.courseBlockElement(course, topPosition, height, column, widthPercent, span);
        // Marked as it is now: every change to the marks redraws the edit calendar.
        const edited = isEditedCourse(course);
        if (edited) block.classList.add('edited');
        if (SchedulingRules.isOffPattern(course)) block.classList.add('off-pattern');
        WeekGrid.markChange(block, changeMark(course));
        PartOfTerm.markBlock(block, course);
        WeekGrid.appendCourseBlock(fragment, block, course, () => editBlockTooltip(course, edited));
    }

    function updateEditCount() {
        document.getElementById('editCount').textContent = String(PageState.editedCRNs.size);
    }

    return Object.freeze({
        populateEditInstructorFilter,
        populateEditSubjectFilter: () => subjectMenu.populate(),
        toggleEditSubjectSelection: (subject) => subjectMenu.toggle(subject),
        selectAllEditSubjects: () => subjectMenu.selectAll(),
        clearAllEditSubjects: () => subjectMenu.clearAll(),
        toggleEditSubjectDropdown: () => subjectMenu.toggleMenu(),
        toggleEditInstructorSelection: (name) => instructorMenu.toggle(name),
        selectAllEditInstructors: () => instructorMenu.selectAll(),
        clearAllEditInstructors: () => instructorMenu.clearAll(),
        updateEditInstructorButtonText: () => instructorMenu.updateCaption(),
        toggleEditInstructorDropdown: () => instructorMenu.toggleMenu(),
        toggleEditRoomDropdown: () => Menu.toggle('editRoomDropdown'),
        toggleEditLevelDropdown: () => Menu.toggle('editLevelDropdown'),
        populateEditRoomDropdown,
        populateEditDatesDropdown: () => datesMenu.populate(),
        toggleEditDatesDropdown: () => datesMenu.toggleMenu(),
        setEditDatesFilter: (dates) => PageState.setEditDatesFilter(dates),
        setEditRoomFilter: (room) => PageState.setEditRoomFilter(room),
        setEditLevelFilter: (level) => PageState.setEditLevelFilter(level),
        updateFilterStatus,
        applyFilters,
        renderEditCalendar,
        drawCalendarAhead,
        placeCalendarAhead: () => {
            grid.placeAside();
            // Marks that changed while the calendar waited off the document.
            grid.remarkChanges(changeMark);
        },
        discardCalendarAhead: () => grid.discardAside(),
        renderEditCourseBlock,
        updateEditCount,
    });
})();

// View filters of the main grid (subjects, instructors, level, dates, single day), their status text, and the instructor legend.
/* global Choices, Clock, DatesMenu, Dom, InstructorMenu, Levels, MainGrid, Menu, PageState, PartOfTerm, Records */
/* global SubjectMenu, Texts */
const Filters = (() => {
    const { textOf, compareCodeUnits } = Texts;
    const LEVEL_CAPTIONS = { all: 'All Levels', undergrad: 'Undergrad', grad: 'Grad' };
    const LEVEL_STATUS = { all: 'all levels', undergrad: 'undergrad only', grad: 'grad only' };
    const FIVE_DAY_COLUMNS = '80px repeat(5, minmax(180px, 1fr))';
    const ONE_DAY_COLUMNS = '80px 1fr';

    Menu.register('levelDropdown', 'levelDropdownBtn');

    const subjectMenu = SubjectMenu.create({
        prefix: '',
        records: () => courses,
        selection: () => PageState.selectedSubjects,
        setSelection: (selection) => PageState.setSubjectSelection(selection),
        topic: 'subjectSelection',
    });

    // The page's courses of the chosen subjects, and their instructors: the instructor menu lists only those.
    // Both are worked out once per choice of subjects (one choice asks for them several times over).
    let ofSubjects = null;
    const forSubjects = () => {
        const selected = PageState.selectedSubjects;
        if (ofSubjects === null || ofSubjects.selected !== selected || ofSubjects.size !== selected.size
            || ofSubjects.total !== courses.length) {
            const shown = selected.size === 0 ? courses : courses.filter(Choices.subjectFilter(selected));
            ofSubjects = { selected, size: selected.size, total: courses.length, shown, names: null };
        }
        return ofSubjects;
    };
    const subjectCourses = () => forSubjects().shown;
    const instructorNames = () => {
        const found = forSubjects();
        found.names ??= Records.distinctInstructors(found.shown);
        return found.names;
    };

    const instructorMenu = InstructorMenu.create({
        prefix: '',
        names: instructorNames,
        selection: () => PageState.selectedInstructors,
        setSelection: (selection) => PageState.setInstructorSelection(selection),
        topic: 'instructorSelection',
    });

    const datesMenu = DatesMenu.create({
        prefix: '',
        records: () => courses,
        chosen: () => PageState.datesFilter,
        choose: (value) => PageState.setDatesFilter(value),
        topic: 'datesFilter',
    });

    PageState.subscribe('levelFilter', () => {
        document.getElementById('levelBtnText').textContent = LEVEL_CAPTIONS[PageState.levelFilter];
        Menu.close('levelDropdown');
    });

    PageState.subscribe('selectedDay', () => showDays(PageState.selectedDay));

    // What redraws with the main grid besides its status text and legend (the class list while shown).
    const appliedListeners = [];

    function whenApplied(listener) {
        appliedListeners.push(listener);
    }

    // The main grid drawn for the filters as they are, its status text, its legend, and what follows them.
    function apply() {
        MainGrid.draw(mainGridCourses());
        updateFilterStatus();
        updateInstructorLegend();
        for (const listener of appliedListeners) listener();
    }

    for (const topic of ['instructorSelection', 'levelFilter', 'datesFilter']) PageState.subscribe(topic, () => apply());
    // Another choice of subjects lists their instructors alone; chosen instructors of other subjects are let
    // go (none left means every instructor again), and the grid follows.
    PageState.subscribe('subjectSelection', () => {
        instructorMenu.populate();
        const kept = Choices.keepListed(PageState.selectedInstructors, instructorNames());
        if (kept !== PageState.selectedInstructors) PageState.setInstructorSelection(kept);
        else apply();
    });
    // Ignoring a room or instructor conflict changes the blocks' marks.
    PageState.subscribe('ignored', (list) => {
        if (list === 'room' || list === 'instructor') apply();
    });

    // The records the subject and instructor choices show, in data order: what the class list and the
    // teaching load count.
    function viewCourses() {
        const selected = PageState.selectedInstructors;
        const shown = subjectCourses();
        return selected.size === 0 ? shown : shown.filter((course) => selected.has(textOf(course.instructor)));
    }

    // The records the main grid draws: those passing the subject, instructor, level and dates filters, in data order.
    function mainGridCourses() {
        const level = PageState.levelFilter;
        const passesDates = DatesMenu.filterFor(PageState.datesFilter);
        return viewCourses().filter((course) => Levels.passesLevel(course, level) && passesDates(course));
    }

    function updateFilterStatus() {
        const day = PageState.selectedDay;
        const dayPart = day ? `${Dom.capitalize(day)} only` : 'all days';
        const instructorPart = InstructorMenu.selectionText(PageState.selectedInstructors, 'all instructors', 'instructors');
        const parts = [dayPart, LEVEL_STATUS[PageState.levelFilter], Choices.subjectStatus(PageState.selectedSubjects),
            instructorPart].filter(Boolean);
        // Dates are named only once a range is chosen.
        if (PageState.datesFilter !== DatesMenu.ALL) parts.push(`dates ${PageState.datesFilter}`);
        document.getElementById('filterStatus').textContent = `Showing: ${parts.join(' | ')}`;
    }

    // What the legend last showed: its names and whether it carried the "+N more" note. A filter that
    // leaves both as they were (a day, a level, dates) leaves a campus's hundreds of names in place.
    let legendShown = null;

    function updateInstructorLegend() {
        const selected = PageState.selectedInstructors;
        const names = selected.size === 0 ? instructorNames() : [...selected].sort(compareCodeUnits);
        const withMoreNote = MainGrid.moreBlocksShown() > 0;
        const legend = document.getElementById('instructorLegend');
        if (legendShown !== null && legendShown.element === legend && legend.childElementCount > 0
            && legendShown.withMoreNote === withMoreNote && legendShown.names.length === names.length
            && legendShown.names.every((name, at) => name === names[at])) return;
        legendShown = { element: legend, names, withMoreNote };
        const grid = Dom.buildElement('div', { className: 'legend-grid' }, names.map((name) =>
            Dom.buildElement('div', { className: 'legend-grid-item' },
                Dom.buildElement('span', { className: 'color-box', style: { background: PageState.instructorColor(name) } }),
                Dom.buildElement('span', { text: name }))));
        // Crowded groups print as "+N more" blocks, which open nothing on paper: the printed legend says
        // where their courses are.
        const moreNote = withMoreNote ? [Dom.buildElement('div', {
            className: 'legend-more-note',
            text: '"+N more" blocks stand for N more courses at that time, listed in the Class List.',
        })] : [];
        legend.replaceChildren(
            Dom.buildElement('div', { className: 'legend-title', text: '👥 Instructor Color Key' }),
            grid,
            ...[PartOfTerm.legendNote()].filter(Boolean),
            ...moreNote);
    }

    // One day's column alone (`day` a weekday word), or all five for null.
    function showDays(day) {
        for (const id of Clock.DAY_IDS) {
            document.getElementById(id).style.display = day === null || id === day ? 'block' : 'none';
        }
        document.querySelectorAll('.day-header[data-day]')
            .forEach((cell) => cell.classList.toggle('active', day !== null && cell.dataset.day === day));
        const template = day === null ? FIVE_DAY_COLUMNS : ONE_DAY_COLUMNS;
        document.querySelector('.calendar-header').style.gridTemplateColumns = template;
        document.querySelector('.calendar-body').style.gridTemplateColumns = template;
        updateFilterStatus();
    }

    function filterDay(day) {
        if (Clock.DAY_IDS.includes(day)) PageState.selectDay(day);
    }

    function showAllDays() {
        PageState.selectDay(null);
    }

    return Object.freeze({
        LEVEL_CAPTIONS,
        LEVEL_STATUS,
        populateInstructorList: () => instructorMenu.populate(),
        populateSubjectList: () => subjectMenu.populate(),
        toggleSubjectSelection: (subject) => subjectMenu.toggle(subject),
        selectAllSubjects: () => subjectMenu.selectAll(),
        clearAllSubjects: () => subjectMenu.clearAll(),
        toggleSubjectDropdown: () => subjectMenu.toggleMenu(),
        toggleInstructorSelection: (name) => instructorMenu.toggle(name),
        selectAllInstructors: () => instructorMenu.selectAll(),
        clearAllInstructors: () => instructorMenu.clearAll(),
        updateInstructorButtonText: () => instructorMenu.updateCaption(),
        toggleInstructorDropdown: () => instructorMenu.toggleMenu(),
        toggleLevelDropdown: () => Menu.toggle('levelDropdown'),
        setLevelFilter: (level) => PageState.setLevelFilter(level),
        populateDatesList: () => datesMenu.populate(),
        toggleDatesDropdown: () => datesMenu.toggleMenu(),
        setDatesFilter: (dates) => PageState.setDatesFilter(dates),
        viewCourses,
        mainGridCourses,
        apply,
        whenApplied,
        updateFilterStatus,
        updateInstructorLegend,
        filterDay,
        showAllDays,
    });
})();

// View filters of the main grid (instructors, level, single day), their status text, and the instructor legend.

const LEVEL_CAPTIONS = { all: 'All Levels', undergrad: 'Undergrad', grad: 'Grad' };
const LEVEL_STATUS = { all: 'all levels', undergrad: 'undergrad only', grad: 'grad only' };
const FIVE_DAY_COLUMNS = '80px repeat(5, minmax(180px, 1fr))';
const ONE_DAY_COLUMNS = '80px 1fr';

// ---- Instructor menu ----

const mainInstructorMenu = createInstructorMenu({
    listId: 'instructorList',
    idPrefix: 'instructor-',
    captionId: 'instructorBtnText',
    names: () => distinctInstructors(courses),
    selection: () => selectedInstructors,
    setSelection: (selection) => { selectedInstructors = selection; },
    onToggle: (name) => toggleInstructorSelection(name),
    onChange: () => applyFilters(),
});

function populateInstructorList() {
    mainInstructorMenu.populate();
}

function toggleInstructorSelection(instructor) {
    mainInstructorMenu.toggle(instructor);
}

function selectAllInstructors() {
    mainInstructorMenu.selectAll();
}

function clearAllInstructors() {
    mainInstructorMenu.clearAll();
}

function updateInstructorButtonText() {
    mainInstructorMenu.updateCaption();
}

function toggleInstructorDropdown() {
    document.getElementById('instructorDropdown').classList.toggle('show');
}

// ---- Level menu ----

function toggleLevelDropdown() {
    document.getElementById('levelDropdown').classList.toggle('show');
}

function setLevelFilter(level) {
    levelFilter = Object.hasOwn(LEVEL_CAPTIONS, level) ? level : 'all';
    document.getElementById('levelBtnText').textContent = LEVEL_CAPTIONS[levelFilter];
    document.getElementById('levelDropdown').classList.remove('show');
    applyFilters();
}

function passesLevel(course, level) {
    if (level === 'undergrad') return !isGraduateCourse(course.course_number);
    if (level === 'grad') return isGraduateCourse(course.course_number);
    return true;
}

// ---- Redraw ----

// The records the main grid draws: those passing the instructor and level filters, in data order.
function mainGridCourses() {
    return courses.filter((course) =>
        (selectedInstructors.size === 0 || selectedInstructors.has(textOf(course.instructor)))
        && passesLevel(course, levelFilter));
}

function applyFilters() {
    renderCoursesFiltered(mainGridCourses());
    updateFilterStatus();
    updateInstructorLegend();
    if (activeTab === 'planning-mode') generatePlanningMode();
}

function updateFilterStatus() {
    const dayPart = selectedDay ? `${capitalize(selectedDay)} only` : 'all days';
    const instructorPart = instructorSelectionText(selectedInstructors, 'all instructors', 'instructors');
    document.getElementById('filterStatus').textContent =
        `Showing: ${[dayPart, LEVEL_STATUS[levelFilter], instructorPart].join(' | ')}`;
}

function capitalize(word) {
    return word.charAt(0).toUpperCase() + word.slice(1);
}

// ---- Legend ----

function updateInstructorLegend() {
    const names = selectedInstructors.size === 0
        ? distinctInstructors(courses)
        : [...selectedInstructors].sort(compareCodeUnits);
    const grid = buildElement('div', { className: 'legend-grid' }, names.map((name) =>
        buildElement('div', { className: 'legend-grid-item' },
            buildElement('span', { className: 'color-box', style: { background: getInstructorColor(name) } }),
            buildElement('span', { text: name }))));
    document.getElementById('instructorLegend').replaceChildren(
        buildElement('div', { className: 'legend-title', text: '👥 Instructor Color Key' }),
        grid);
}

// ---- Single-day and five-day views ----

function mainGridHeaderCells() {
    return document.querySelectorAll('.day-header[data-day]');
}

function setMainGridColumns(template) {
    document.querySelector('.calendar-header').style.gridTemplateColumns = template;
    document.querySelector('.calendar-body').style.gridTemplateColumns = template;
}

function filterDay(day) {
    if (!WEEKDAY_IDS.includes(day)) return;
    selectedDay = day;
    for (const id of WEEKDAY_IDS) {
        document.getElementById(id).style.display = id === day ? 'block' : 'none';
    }
    mainGridHeaderCells().forEach((cell) => cell.classList.toggle('active', cell.dataset.day === day));
    setMainGridColumns(ONE_DAY_COLUMNS);
    updateFilterStatus();
}

function showAllDays() {
    selectedDay = null;
    for (const id of WEEKDAY_IDS) {
        document.getElementById(id).style.display = 'block';
    }
    mainGridHeaderCells().forEach((cell) => cell.classList.remove('active'));
    setMainGridColumns(FIVE_DAY_COLUMNS);
    updateFilterStatus();
}

// View filters of the main grid (instructors, level, single day), their status text, and the instructor legend.

const LEVEL_CAPTIONS = { all: 'All Levels', undergrad: 'Undergrad', grad: 'Grad' };
const LEVEL_STATUS = { all: 'all levels', undergrad: 'undergrad only', grad: 'grad only' };
const FIVE_DAY_COLUMNS = '80px repeat(5, minmax(180px, 1fr))';
const ONE_DAY_COLUMNS = '80px 1fr';

// ---- Instructor menu ----

function populateInstructorList() {
    const list = document.getElementById('instructorList');
    const items = document.createDocumentFragment();
    for (const name of distinctInstructors(courses)) {
        items.appendChild(instructorCheckboxItem(name, 'instructor-', selectedInstructors, toggleInstructorSelection));
    }
    list.replaceChildren(items);
}

// One row of an instructor checkbox list. The box id is built from the name, so two names that
// differ only in their white space share an id; the label therefore toggles its own box directly
// instead of relying on the id lookup of `for`.
function instructorCheckboxItem(name, idPrefix, selection, onToggle) {
    const id = idPrefix + name.replace(/\s+/g, '-');
    const box = buildElement('input', { attrs: { type: 'checkbox', id } });
    box.value = name;
    box.checked = selection.size === 0 || selection.has(name);
    box.addEventListener('change', () => onToggle(name));
    const label = buildElement('label', { attrs: { for: id } },
        buildElement('span', {
            className: 'instructor-color-indicator',
            style: { background: getInstructorColor(name) },
        }),
        name);
    label.addEventListener('click', (event) => {
        if (label.control !== box) {
            event.preventDefault();
            box.click();
        }
    });
    const row = buildElement('div', { className: 'instructor-checkbox-item' }, box, label);
    // The whole row is the click target, also its padding around the box and the label.
    row.addEventListener('click', (event) => {
        if (event.target === row) box.click();
    });
    return row;
}

function instructorBoxes(listId) {
    return [...document.getElementById(listId).querySelectorAll('input[type="checkbox"]')];
}

// Applies one box change to a selection where empty means "every instructor":
// - unticking while everyone is shown selects everyone else (a sole instructor stays shown);
// - unticking the last selected instructor empties the selection, so everyone is shown again;
// - otherwise ticking adds and unticking removes.
// Returns the new selection; the boxes are then ticked to match it.
function nextInstructorSelection(selection, allNames, name, ticked) {
    if (selection.size === 0) {
        if (ticked) return selection;
        return new Set(allNames.filter((other) => other !== name));
    }
    const next = new Set(selection);
    if (ticked) next.add(name);
    else next.delete(name);
    return next;
}

function syncInstructorBoxes(listId, selection) {
    for (const box of instructorBoxes(listId)) {
        box.checked = selection.size === 0 || selection.has(box.value);
    }
}

function toggleInstructorSelection(instructor) {
    const name = textOf(instructor);
    // The boxes always match the selection, so a box change is the opposite of the name's current
    // state; a direct call with the box untouched toggles the same way.
    const shown = selectedInstructors.size === 0 || selectedInstructors.has(name);
    selectedInstructors = nextInstructorSelection(selectedInstructors, distinctInstructors(courses), name, !shown);
    syncInstructorBoxes('instructorList', selectedInstructors);
    updateInstructorButtonText();
    applyFilters();
}

function selectAllInstructors() {
    selectedInstructors = new Set();
    syncInstructorBoxes('instructorList', selectedInstructors);
    updateInstructorButtonText();
    applyFilters();
}

function clearAllInstructors() {
    const boxes = instructorBoxes('instructorList');
    boxes.forEach((box) => { box.checked = false; });
    selectedInstructors = new Set();
    if (boxes.length > 0) {
        boxes[0].checked = true;
        selectedInstructors.add(boxes[0].value);
    } else {
        syncInstructorBoxes('instructorList', selectedInstructors);
    }
    updateInstructorButtonText();
    applyFilters();
}

// Empty selection -> "All Instructors", one -> the name, more -> "3 Instructors".
function instructorSelectionText(selection, allText, pluralWord) {
    if (selection.size === 0) return allText;
    if (selection.size === 1) return [...selection][0];
    return `${selection.size} ${pluralWord}`;
}

function updateInstructorButtonText() {
    document.getElementById('instructorBtnText').textContent =
        instructorSelectionText(selectedInstructors, 'All Instructors', 'Instructors');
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

function applyFilters() {
    clearCalendar();
    const visible = courses.filter((course) =>
        (selectedInstructors.size === 0 || selectedInstructors.has(textOf(course.instructor)))
        && passesLevel(course, levelFilter));
    renderCoursesFiltered(visible);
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

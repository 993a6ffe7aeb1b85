// Main week grid: its hour column and course blocks (through the shared week-grid drawer), counters, course details dialog.

const DAY_NAMES = { M: 'Monday', T: 'Tuesday', W: 'Wednesday', R: 'Thursday', F: 'Friday' };
const BLOCK_TOOLTIP_LABELS = ['Course:', 'Instructor:', 'Time:', 'Location:', 'CRN:'];

const mainWeekGrid = createWeekGrid({
    timeColumnId: 'timeColumn',
    columnPrefix: '',
    hourLines: true,
    renderBlock: (...args) => renderCourseBlock(...args),
    open: (course) => showModal(course),
    blockMarks: (course) => [isMarkedAsConflict(course), isMarkedAsInstructorConflict(course)],
    // The page's own records never change, so a block's record needs no key of its own.
    recordKey: () => '',
});

// The hours follow the page's own courses, which never change, so filtering keeps them.
function createTimeSlots() {
    mainWeekGrid.drawHours(weekGridHours(courses));
}

function renderCourses() {
    document.getElementById('totalCourses').textContent = String(courses.length);
    document.getElementById('totalInstructors').textContent = String(distinctInstructors(courses).length);
    drawMainBlocks(courses);
}

function renderCoursesFiltered(coursesToRender) {
    drawMainBlocks(coursesToRender);
}

// The conflict marks are looked up once per drawing instead of once per block.
function drawMainBlocks(list) {
    conflictMarksOfDrawing = conflictMarks();
    try {
        mainWeekGrid.drawBlocks(list);
    } finally {
        conflictMarksOfDrawing = null;
    }
}

function mainBlockTooltip(course) {
    const time = course.time || {};
    return tooltipElement(BLOCK_TOOLTIP_LABELS, [
        course.course_number,
        course.instructor,
        time.raw,
        `${textOf(course.building)} ${textOf(course.room)}`,
        course.crn,
    ]);
}

function renderCourseBlock(course, fragment, topPosition, height, column, widthPercent) {
    const block = courseBlockElement(course, topPosition, height, column, widthPercent);
    if (isMarkedAsConflict(course)) block.classList.add('conflict-indicator');
    if (isMarkedAsInstructorConflict(course)) block.classList.add('instructor-conflict-indicator');
    appendCourseBlock(fragment, block, course, () => mainBlockTooltip(course));
}

function showModal(course) {
    const status = textOf(course.status);
    const badge = document.getElementById('statusBadge');
    badge.className = `status-badge ${status === 'OPEN' ? 'status-open' : 'status-closed'}`;
    badge.textContent = status;
    const time = course.time || {};
    const fields = {
        modalCourseNumber: course.course_number,
        modalCourseName: course.title,
        modalCRN: course.crn,
        modalInstructor: course.instructor,
        modalTime: time.raw,
        modalDays: expandDays(course.days),
        modalBuilding: course.building,
        modalRoom: course.room,
        modalCredits: course.credits,
        modalDates: course.dates,
    };
    for (const [id, value] of Object.entries(fields)) {
        document.getElementById(id).textContent = textOf(value);
    }
    document.getElementById('modal').style.display = 'block';
}

function closeModal() {
    document.getElementById('modal').style.display = 'none';
}

// "MW" -> "Monday, Wednesday"; a letter outside the five gives an empty item.
function expandDays(days) {
    return [...textOf(days)].map((letter) => (Object.hasOwn(DAY_NAMES, letter) ? DAY_NAMES[letter] : '')).join(', ');
}

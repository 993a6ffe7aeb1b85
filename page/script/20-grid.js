// Main week grid: its hour column and course blocks (through the shared week-grid drawer), counters, course details dialog.

const DAY_NAMES = { M: 'Monday', T: 'Tuesday', W: 'Wednesday', R: 'Thursday', F: 'Friday' };
const BLOCK_TOOLTIP_LABELS = ['Course:', 'Instructor:', 'Time:', 'Location:', 'CRN:'];

const mainWeekGrid = createWeekGrid({
    timeColumnId: 'timeColumn',
    columnPrefix: '',
    hourLines: true,
    renderBlock: (...args) => renderCourseBlock(...args),
});

function createTimeSlots() {
    mainWeekGrid.drawHours();
}

function renderCourses() {
    document.getElementById('totalCourses').textContent = String(courses.length);
    document.getElementById('totalInstructors').textContent = String(distinctInstructors(courses).length);
    mainWeekGrid.drawBlocks(courses);
}

function renderCoursesFiltered(coursesToRender) {
    mainWeekGrid.drawBlocks(coursesToRender);
}

function clearCalendar() {
    mainWeekGrid.clearBlocks();
}

let courseBlockTemplate = null;

// The block's fixed structure, cloned for every block; only its texts differ.
function courseBlockPrototype() {
    if (!courseBlockTemplate) {
        courseBlockTemplate = buildElement('div', { className: 'course-block' },
            buildElement('div', { className: 'course-number' }),
            buildElement('div', { className: 'course-name' }),
            buildElement('div', { className: 'course-time' }),
            buildElement('div', { className: 'tooltip' }, BLOCK_TOOLTIP_LABELS.map((label) =>
                buildElement('div', { className: 'tooltip-row' },
                    buildElement('span', { className: 'tooltip-label', text: label }),
                    ' ',
                    buildElement('span', { className: 'tooltip-value' })))));
    }
    return courseBlockTemplate;
}

// Position, size and instructor colour of a block, in both calendars.
function placeCourseBlock(block, course, topPosition, height, column, widthPercent) {
    const style = block.style;
    style.top = `${topPosition}px`;
    style.height = `${height}px`;
    style.left = `${column * widthPercent}%`;
    style.width = `calc(${widthPercent}% - 4px)`;
    style.background = getInstructorColor(course.instructor);
    return block;
}

function renderCourseBlock(course, dayColumn, topPosition, height, column, widthPercent) {
    const block = placeCourseBlock(courseBlockPrototype().cloneNode(true), course, topPosition, height, column,
        widthPercent);
    if (isMarkedAsConflict(course)) block.classList.add('conflict-indicator');

    const time = course.time || {};
    const [number, name, start, tooltip] = block.children;
    number.textContent = textOf(course.course_number);
    name.textContent = textOf(course.title);
    start.textContent = textOf(time.start);
    const values = [
        course.course_number,
        course.instructor,
        time.raw,
        `${textOf(course.building)} ${textOf(course.room)}`,
        course.crn,
    ];
    [...tooltip.children].forEach((row, i) => {
        row.lastChild.textContent = textOf(values[i]);
    });

    block.addEventListener('click', () => showModal(course));
    dayColumn.appendChild(block);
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

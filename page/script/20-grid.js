// Main week grid: hour column, course blocks laid side by side where they overlap, counters, course details dialog.

const GRID_FIRST_HOUR = 9;
const GRID_LAST_HOUR = 21;
const GRID_FIRST_MINUTE = GRID_FIRST_HOUR * 60;
const WEEKDAY_IDS = ['monday', 'tuesday', 'wednesday', 'thursday', 'friday'];
const DAY_NAMES = { M: 'Monday', T: 'Tuesday', W: 'Wednesday', R: 'Thursday', F: 'Friday' };
const BLOCK_TOOLTIP_LABELS = ['Course:', 'Instructor:', 'Time:', 'Location:', 'CRN:'];

function createTimeSlots() {
    const hours = document.createDocumentFragment();
    for (let hour = GRID_FIRST_HOUR; hour <= GRID_LAST_HOUR; hour++) {
        hours.appendChild(buildElement('div', { className: 'time-slot', text: hourLabel(hour) }));
    }
    document.getElementById('timeColumn').appendChild(hours);

    for (const day of WEEKDAY_IDS) {
        const lines = document.createDocumentFragment();
        for (let hour = GRID_FIRST_HOUR; hour <= GRID_LAST_HOUR; hour++) {
            lines.appendChild(buildElement('div', {
                className: 'hour-line',
                style: { top: `${(hour - GRID_FIRST_HOUR) * 60}px` },
            }));
        }
        document.getElementById(day).appendChild(lines);
    }
}

// 9 -> "9:00 AM", 12 -> "12:00 PM", 13 -> "1:00 PM"
function hourLabel(hour) {
    const clockHour = hour > 12 ? hour - 12 : hour;
    return `${clockHour}:00 ${hour >= 12 ? 'PM' : 'AM'}`;
}

function renderCourses() {
    document.getElementById('totalCourses').textContent = String(courses.length);
    document.getElementById('totalInstructors').textContent = String(distinctInstructors(courses).length);
    drawMainGrid(courses);
}

function renderCoursesFiltered(coursesToRender) {
    drawMainGrid(coursesToRender);
}

// Keeps the hour lines; one replacement per column instead of one removal per block.
function clearCalendar() {
    for (const day of WEEKDAY_IDS) {
        const column = document.getElementById(day);
        column.replaceChildren(...[...column.children].filter((child) => !child.classList.contains('course-block')));
    }
}

// Each column's blocks are built off-document and attached in one step.
function drawMainGrid(list) {
    const days = meetingsByDay(list);
    for (const day of WEEKDAY_IDS) {
        const blocks = document.createDocumentFragment();
        layOutDay(days[day], (meeting, slot, share) => {
            renderCourseBlock(meeting.course, blocks, meeting.start - GRID_FIRST_MINUTE,
                meeting.end - meeting.start, slot, share);
        });
        document.getElementById(day).appendChild(blocks);
    }
}

// Spreads records over the weekday columns in list order; a letter without a weekday is skipped
// and a repeated letter repeats the meeting. Minutes are read once per record.
function meetingsByDay(list) {
    const days = {};
    for (const day of WEEKDAY_IDS) days[day] = [];
    for (const course of list) {
        const letters = textOf(course.days);
        let meeting = null;
        for (const letter of letters) {
            if (!Object.hasOwn(dayMap, letter)) continue;
            if (!meeting) {
                const time = course.time || {};
                meeting = { course, start: timeToMinutes(time.start), end: timeToMinutes(time.end) };
            }
            days[dayMap[letter]].push(meeting);
        }
    }
    return days;
}

// The side-by-side layout of one day. Each not yet placed meeting, in start order, anchors a group
// of the later unplaced meetings that overlap the anchor itself (strictly: touching is not
// overlapping); the group shares the width equally, anchor leftmost. Members are not compared
// with each other, so a meeting overlapping only a member waits for a later anchor.
// draw(meeting, slot, sharePercent) is called for every meeting exactly once.
function layOutDay(meetings, draw) {
    // Array sort is stable: equal starts keep their list order.
    const sorted = meetings.slice().sort((a, b) => a.start - b.start);
    const placed = new Array(sorted.length).fill(false);
    for (let i = 0; i < sorted.length; i++) {
        if (placed[i]) continue;
        const anchor = sorted[i];
        const group = [anchor];
        for (let j = i + 1; j < sorted.length; j++) {
            const other = sorted[j];
            // Later starts only grow, so none from here on can start before the anchor ends.
            if (other.start >= anchor.end) break;
            if (!placed[j] && anchor.start < other.end) {
                group.push(other);
                placed[j] = true;
            }
        }
        placed[i] = true;
        const share = 100 / group.length;
        group.forEach((meeting, slot) => draw(meeting, slot, share));
    }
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

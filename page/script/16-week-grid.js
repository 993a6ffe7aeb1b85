// The week-grid drawer both calendars use: hour column, hour lines, day columns and the side-by-side block layout.

const GRID_FIRST_HOUR = 9;
const GRID_LAST_HOUR = 21;
const WEEKDAY_IDS = ['monday', 'tuesday', 'wednesday', 'thursday', 'friday'];

// One grid over its own elements: the hour column `timeColumnId`, the day columns `columnPrefix` + weekday
// word, hour lines in the day columns when `hourLines` is set, and `renderBlock(course, column, top,
// height, slot, sharePercent)` to build one block.
function createWeekGrid({ timeColumnId, columnPrefix, hourLines, renderBlock }) {
    const column = (day) => document.getElementById(columnPrefix + day);
    return {
        // Hour labels and lines from the first to the last labelled hour, in place of any earlier ones.
        drawHours(firstHour = GRID_FIRST_HOUR, lastHour = GRID_LAST_HOUR) {
            const labels = document.createDocumentFragment();
            for (let hour = firstHour; hour <= lastHour; hour++) {
                labels.appendChild(buildElement('div', { className: 'time-slot', text: hourLabel(hour) }));
            }
            document.getElementById(timeColumnId).replaceChildren(labels);
            if (!hourLines) return;
            for (const day of WEEKDAY_IDS) {
                const lines = document.createDocumentFragment();
                for (let hour = firstHour; hour <= lastHour; hour++) {
                    lines.appendChild(buildElement('div', {
                        className: 'hour-line',
                        style: { top: `${(hour - firstHour) * 60}px` },
                    }));
                }
                const dayColumn = column(day);
                dayColumn.querySelectorAll(':scope > .hour-line').forEach((line) => line.remove());
                dayColumn.prepend(lines);
            }
        },
        // Draws the list's meetings; `replace` empties each day column first, otherwise blocks are added.
        // Each column's blocks are built off-document and attached in one step.
        drawBlocks(list, { replace = false, firstHour = GRID_FIRST_HOUR } = {}) {
            const firstMinute = firstHour * 60;
            const days = meetingsByDay(list);
            for (const day of WEEKDAY_IDS) {
                const blocks = document.createDocumentFragment();
                layOutDay(days[day], (meeting, slot, share) => {
                    renderBlock(meeting.course, blocks, meeting.start - firstMinute, meeting.end - meeting.start,
                        slot, share);
                });
                if (replace) column(day).replaceChildren(blocks);
                else column(day).appendChild(blocks);
            }
        },
        // Removes every course block, keeping the hour lines; one replacement per column.
        clearBlocks() {
            for (const day of WEEKDAY_IDS) {
                const dayColumn = column(day);
                dayColumn.replaceChildren(...[...dayColumn.children]
                    .filter((child) => !child.classList.contains('course-block')));
            }
        },
    };
}

// 9 -> "9:00 AM", 12 -> "12:00 PM", 13 -> "1:00 PM"
function hourLabel(hour) {
    const clockHour = hour > 12 ? hour - 12 : hour;
    return `${clockHour}:00 ${hour >= 12 ? 'PM' : 'AM'}`;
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

// Room use: each room's occupied hours in a week, its share of the standard teaching week, its evening hours, its free stretches, the table's sort order and its CSV.
/* global Clock, Rooms, ScheduleCsv, TableSort, TermDates, Texts */
const RoomUse = (() => {
    const { textOf, compareCodeUnits } = typeof Texts === 'object' ? Texts : require('./text.js');
    const { WEEKDAYS, CLOCK_TIME_PATTERN, courseMinutes, dayMask } = typeof Clock === 'object' ? Clock : require('./clock.js');
    const { bucketCoursesByRoom, hasNoRoom } = typeof Rooms === 'object' ? Rooms : require('./rooms.js');
    const { rangeOf, mainRange } = typeof TermDates === 'object' ? TermDates : require('./term-dates.js');
    const { csvCell } = typeof ScheduleCsv === 'object' ? ScheduleCsv : require('./csv.js');

    // The standard teaching week registrars measure time use against: Monday to Friday, 8 AM to 5 PM.
    const DAY_START = 8 * 60;
    const DAY_END = 17 * 60;
    const STANDARD_WEEK_MINUTES = WEEKDAYS.length * (DAY_END - DAY_START);
    const MIDNIGHT = 24 * 60;
    // A free stretch shorter than one class meeting is no use to a scheduler.
    const MIN_FREE_MINUTES = 50;

    const COLUMNS = Object.freeze(['room', 'sections', 'hours', 'weekdayUse', 'evening']);
    const COLUMN_TITLES = Object.freeze({
        room: 'Room', sections: 'Sections', hours: 'Hours/week', weekdayUse: 'Weekday use', evening: 'Evening hours',
    });
    const DEFAULT_SORT = Object.freeze({ column: 'room', direction: 'ascending' });
    const { knownSort, nextSort, readStoredSort, storedSortText } = (typeof TableSort === 'object' ? TableSort : require('./table-sort.js'))
        .create(COLUMNS, DEFAULT_SORT);

    // A meeting's minutes, or null when it has no readable start before its end.
    function meetingMinutes(course) {
        const time = course.time || {};
        if (!CLOCK_TIME_PATTERN.test(textOf(time.start)) || !CLOCK_TIME_PATTERN.test(textOf(time.end))) return null;
        const { start, end } = courseMinutes(course);
        return end > start ? { start, end } : null;
    }

    // The part of the main date range that a record's own range covers: 1 for the whole term, a record
    // whose dates cannot be read, or a page without readable dates; 0.5 for half of it.
    function termShare(course, main) {
        if (main === null) return 1;
        const range = rangeOf(course);
        if (range === null) return 1;
        const { start, end } = main.range;
        const covered = Math.min(end, range.end) - Math.max(start, range.start) + 1;
        return Math.max(0, covered) / (end - start + 1);
    }

    // The occupied minutes of one day's meetings ({ start, end, weight }) between `from` and `to`: each minute
    // counts once, at the largest weight of the meetings it holds, so a clash or combined sections count
    // once and a whole-term meeting covers a part-of-term one at the same time.
    function occupiedMinutes(meetings, from, to) {
        const clip = (minute) => Math.max(from, Math.min(to, minute));
        const cuts = [...new Set(meetings.flatMap(({ start, end }) => [clip(start), clip(end)]))].sort((a, b) => a - b);
        let total = 0;
        for (let i = 0; i + 1 < cuts.length; i++) {
            let weight = 0;
            for (const meeting of meetings) {
                if (meeting.start <= cuts[i] && meeting.end >= cuts[i + 1] && meeting.weight > weight) weight = meeting.weight;
            }
            total += weight * (cuts[i + 1] - cuts[i]);
        }
        return total;
    }

    // A room's meetings per weekday (an array in WEEKDAYS order), each with its weight in the term.
    function meetingsByDay(list, main) {
        const days = WEEKDAYS.map(() => []);
        for (const course of list) {
            const minutes = meetingMinutes(course);
            if (minutes === null) continue;
            const mask = dayMask(course.days);
            const weight = termShare(course, main);
            WEEKDAYS.forEach((day, index) => {
                if (mask & (1 << index)) days[index].push({ start: minutes.start, end: minutes.end, weight });
            });
        }
        return days;
    }

    // One room's figures, in minutes: all its occupied time, that inside the standard week, and that after 5 PM.
    function roomFigures(list, main) {
        let minutes = 0;
        let weekdayMinutes = 0;
        let eveningMinutes = 0;
        for (const meetings of meetingsByDay(list, main)) {
            if (meetings.length === 0) continue;
            minutes += occupiedMinutes(meetings, 0, MIDNIGHT);
            weekdayMinutes += occupiedMinutes(meetings, DAY_START, DAY_END);
            eveningMinutes += occupiedMinutes(meetings, DAY_END, MIDNIGHT);
        }
        return { sections: list.length, minutes, weekdayMinutes, eveningMinutes };
    }

    // The table of a list: a row per real room ({ key, room, courses, sections, minutes, weekdayMinutes,
    // eveningMinutes }), the total of those rows, and how many records have no room and so no row. The
    // part-of-term shares are taken against `datesOf`'s main range (the page's own records by default).
    function roomUse(list, datesOf = list) {
        const main = mainRange(datesOf);
        const rows = [];
        for (const [key, bucket] of bucketCoursesByRoom(list)) {
            rows.push({ key, room: bucket.displayName, courses: bucket.courses, ...roomFigures(bucket.courses, main) });
        }
        const sum = (field) => rows.reduce((total, row) => total + row[field], 0);
        const total = {
            key: null, room: 'Total', rooms: rows.length, sections: sum('sections'), minutes: sum('minutes'),
            weekdayMinutes: sum('weekdayMinutes'), eveningMinutes: sum('eveningMinutes'),
        };
        return { rows, total, withoutRoom: list.filter(hasNoRoom).length };
    }

    // The weekday use of a row as a percentage of the standard week (of all listed rooms' weeks for the total).
    function weekdayUse(row) {
        const weeks = row.key === null ? row.rooms : 1;
        return weeks === 0 ? 0 : (100 * row.weekdayMinutes) / (weeks * STANDARD_WEEK_MINUTES);
    }

    // Figures to one decimal place: minutes as hours, use as a percentage.
    const formatHours = (minutes) => (minutes / 60).toFixed(1);
    const formatUse = (row) => `${weekdayUse(row).toFixed(1)}%`;

    const CELL_TEXT = {
        room: (row) => row.room,
        sections: (row) => String(row.sections),
        hours: (row) => formatHours(row.minutes),
        weekdayUse: formatUse,
        evening: (row) => formatHours(row.eveningMinutes),
    };

    function cellText(row, column) {
        return CELL_TEXT[column](row);
    }

    // "3 courses without a room are not counted.", or null when every course has one.
    function withoutRoomNote(count) {
        if (count === 0) return null;
        return count === 1 ? '1 course without a room is not counted.' : `${count} courses without a room are not counted.`;
    }

    // ---- Sorting ----

    const VALUE_OF = {
        sections: (row) => row.sections,
        hours: (row) => row.minutes,
        weekdayUse: (row) => row.weekdayMinutes,
        evening: (row) => row.eveningMinutes,
    };

    // Rows in the order of the sort; equal figures keep the room order.
    function sortRows(rows, sort) {
        const { column, direction } = knownSort(sort);
        const sign = direction === 'descending' ? -1 : 1;
        const byRoom = (a, b) => compareCodeUnits(a.room, b.room) || compareCodeUnits(a.key, b.key);
        const byColumn = column === 'room'
            ? (a, b) => sign * byRoom(a, b)
            : (a, b) => sign * (VALUE_OF[column](a) - VALUE_OF[column](b)) || byRoom(a, b);
        return rows.slice().sort(byColumn);
    }

    // The table as CSV: the header, the rows in their order, the total; cells quoted and guarded as the
    // schedule CSV's are.
    function roomUseCsv(rows, total) {
        const line = (row) => COLUMNS.map((column) => csvCell(cellText(row, column))).join(',');
        return [COLUMNS.map((column) => csvCell(COLUMN_TITLES[column])).join(','), ...rows.map(line), line(total)].join('\n');
    }

    // ---- Free stretches ----

    // "8:00 AM", "1:15 PM", "5:00 PM"
    function clockWords(minutes) {
        const hours = Math.floor(minutes / 60);
        const hour12 = hours % 12 === 0 ? 12 : hours % 12;
        return `${hour12}:${String(minutes % 60).padStart(2, '0')} ${hours >= 12 ? 'PM' : 'AM'}`;
    }

    // Per weekday, the stretches of at least 50 minutes between 8 AM and 5 PM in which the room holds no
    // meeting (of any part of the term): [{ day, stretches: [{ start, end }] }].
    function freeStretches(list) {
        return meetingsByDay(list, null).map((meetings, index) => {
            const busy = meetings.map(({ start, end }) => [Math.max(DAY_START, start), Math.min(DAY_END, end)])
                .filter(([start, end]) => end > start)
                .sort((a, b) => a[0] - b[0]);
            const stretches = [];
            let from = DAY_START;
            for (const [start, end] of [...busy, [DAY_END, DAY_END]]) {
                if (start - from >= MIN_FREE_MINUTES) stretches.push({ start: from, end: start });
                from = Math.max(from, end);
            }
            return { day: WEEKDAYS[index].name, stretches };
        });
    }

    // "Monday: 8:00 AM – 9:00 AM, 1:15 PM – 5:00 PM", or "Monday: none".
    function freeDayText({ day, stretches }) {
        const times = stretches.map(({ start, end }) => `${clockWords(start)} – ${clockWords(end)}`);
        return `${day}: ${times.length > 0 ? times.join(', ') : 'none'}`;
    }

    return Object.freeze({
        DAY_START, DAY_END, STANDARD_WEEK_MINUTES, MIN_FREE_MINUTES, COLUMNS, COLUMN_TITLES, DEFAULT_SORT,
        termShare, occupiedMinutes, roomUse, weekdayUse, cellText, withoutRoomNote, sortRows, nextSort, readStoredSort,
        storedSortText, roomUseCsv, clockWords, freeStretches, freeDayText,
    });
})();
if (typeof module === 'object') module.exports = RoomUse;

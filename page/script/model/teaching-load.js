// Teaching load: each instructor's sections, credits and weekly hours, the total, the table's sort order and its CSV.
/* global Clock, Rooms, ScheduleCsv, TableSort, Texts */
const TeachingLoad = (() => {
    const { textOf, compareCodeUnits } = typeof Texts === 'object' ? Texts : require('./text.js');
    const { DAY_LETTERS, CLOCK_TIME_PATTERN, courseMinutes, dayMask } = typeof Clock === 'object' ? Clock : require('./clock.js');
    const { combinedRoomKey, instructorPerson } = typeof Rooms === 'object' ? Rooms : require('./rooms.js');
    const { csvCell } = typeof ScheduleCsv === 'object' ? ScheduleCsv : require('./csv.js');

    // The row of every course whose instructor is a placeholder (TBA, TBD, Staff, no name).
    const UNASSIGNED = 'Unassigned';
    const COLUMNS = Object.freeze(['instructor', 'sections', 'credits', 'hours']);
    const COLUMN_TITLES = Object.freeze({ instructor: 'Instructor', sections: 'Sections', credits: 'Credits', hours: 'Hours/week' });
    const DEFAULT_SORT = Object.freeze({ column: 'instructor', direction: 'ascending' });
    const { knownSort, nextSort, readStoredSort, storedSortText } = (typeof TableSort === 'object' ? TableSort : require('./table-sort.js'))
        .create(COLUMNS, DEFAULT_SORT);

    const NUMBER = String.raw`(\d+(?:\.\d*)?|\.\d+)`;
    const PLAIN_CREDITS = new RegExp(`^${NUMBER}$`);
    // "1.00-3.00", "1 - 3", "1.000 TO 3.000", "1 or 2": counted at the larger end.
    const CREDIT_RANGE = new RegExp(`^${NUMBER}\\s*(?:-|\u2013|\u2014|to|or)\\s*${NUMBER}$`, 'i');

    // Hundredths avoid the drift of summing decimal fractions (0.1 + 0.2).
    const hundredths = (text) => Math.round(Number(text) * 100);

    // A credits field read: `hundredths` counted, whether it is a range, and whether it could be read at
    // all (a blank or unreadable field counts 0).
    function readCredits(value) {
        const text = textOf(value).trim();
        const plain = PLAIN_CREDITS.exec(text);
        if (plain) return { hundredths: hundredths(plain[1]), variable: false, readable: true };
        const range = CREDIT_RANGE.exec(text);
        if (range) return { hundredths: Math.max(hundredths(range[1]), hundredths(range[2])), variable: true, readable: true };
        return { hundredths: 0, variable: false, readable: false };
    }

    // `read(text)` remembered per text: a schedule repeats a few credits, day and name texts thousands of times.
    function remembered(read) {
        const known = new Map();
        return (value) => {
            const text = textOf(value);
            if (known.has(text)) return known.get(text);
            const result = read(text);
            known.set(text, result);
            return result;
        };
    }

    // The readers one table shares among its rows.
    function tableReaders() {
        return { credits: remembered(readCredits), days: remembered(dayMask), roomNumber: roomNumberer() };
    }

    // A course's meeting, or null for one without a readable time, a time that ends before it starts, or
    // no weekday: such a course counts for sections and credits, not hours.
    function weeklyMeeting(course, days = dayMask) {
        const time = course.time || {};
        if (!CLOCK_TIME_PATTERN.test(textOf(time.start)) || !CLOCK_TIME_PATTERN.test(textOf(time.end))) return null;
        const { start, end } = courseMinutes(course);
        const mask = days(course.days);
        if (!(start < end) || mask === 0) return null;
        return { start, end, mask };
    }

    // Gives each course's room a number, equal for the rooms combined sections share (room keys, with 0
    // for no room), normalising each building and room text once however many records repeat it.
    function roomNumberer() {
        const byBuilding = new Map();
        const numberOfKey = new Map();
        return (course) => {
            const building = textOf(course.building);
            const room = textOf(course.room);
            let rooms = byBuilding.get(building);
            if (!rooms) byBuilding.set(building, (rooms = new Map()));
            let number = rooms.get(room);
            if (number === undefined) {
                const key = combinedRoomKey(course);
                if (key === null) {
                    number = 0;
                } else {
                    number = numberOfKey.get(key);
                    if (number === undefined) numberOfKey.set(key, (number = numberOfKey.size + 1));
                }
                rooms.set(room, number);
            }
            return number;
        };
    }

    // Minutes of a clock text stay below 2^13 (at most 111:59), so room, day, start and end make one
    // exact number below 2^53 for any room count a list can hold.
    const MINUTE_SPAN = 8192;
    const meetingCode = (room, day, start, end) => ((room * 8 + day) * MINUTE_SPAN + start) * MINUTE_SPAN + end;

    // Sections, credits and weekly minutes of one person's courses. With `combine`, meetings of the same
    // day, times and room (combined sections, which the instructor conflict check exempts) count once.
    // `readers` (see tableReaders) may be shared by the calls of one table.
    function loadFigures(list, { combine = true, readers = tableReaders() } = {}) {
        let credits = 0;
        let minutes = 0;
        const variableCourses = [];
        const seen = new Set();
        for (const course of list) {
            const read = readers.credits(course.credits);
            credits += read.hundredths;
            if (read.variable) variableCourses.push(course);
            const meeting = weeklyMeeting(course, readers.days);
            if (!meeting) continue;
            const room = combine ? readers.roomNumber(course) : 0;
            for (let day = 0; day < DAY_LETTERS.length; day++) {
                if (!(meeting.mask & (1 << day))) continue;
                if (combine) {
                    const code = meetingCode(room, day, meeting.start, meeting.end);
                    if (seen.has(code)) continue;
                    seen.add(code);
                }
                minutes += meeting.end - meeting.start;
            }
        }
        return { sections: list.length, credits, minutes, variableCourses };
    }

    // One row per person of the list (names compared with white space collapsed, as the instructor
    // conflict check does), the placeholders gathered in one "Unassigned" row, and the total of the rows.
    // Rows come in the default order. Unassigned courses are nobody's combined sections, so each counts.
    function teachingLoad(list) {
        const byPerson = new Map();
        const unassigned = [];
        const personOf = remembered(instructorPerson);
        for (const course of list) {
            const person = personOf(course.instructor);
            if (person === null) {
                unassigned.push(course);
                continue;
            }
            if (!byPerson.has(person)) byPerson.set(person, []);
            byPerson.get(person).push(course);
        }
        const readers = tableReaders();
        const rows = [...byPerson].map(([person, taught]) =>
            ({ instructor: person, unassigned: false, ...loadFigures(taught, { readers }) }));
        if (unassigned.length > 0) {
            rows.push({ instructor: UNASSIGNED, unassigned: true, ...loadFigures(unassigned, { combine: false, readers }) });
        }
        const total = { instructor: 'Total', sections: 0, credits: 0, minutes: 0, variableCourses: [] };
        for (const row of rows) {
            total.sections += row.sections;
            total.credits += row.credits;
            total.minutes += row.minutes;
            total.variableCourses.push(...row.variableCourses);
        }
        return { rows: sortRows(rows, DEFAULT_SORT), total };
    }

    const VALUE_OF = {
        sections: (row) => row.sections,
        credits: (row) => row.credits,
        hours: (row) => row.minutes,
    };

    // The rows in the order asked for; ties go by name, and the Unassigned row stays last in any order,
    // since it is nobody's load.
    function sortRows(rows, sort) {
        const { column, direction } = knownSort(sort);
        const sign = direction === 'descending' ? -1 : 1;
        const byName = (a, b) => compareCodeUnits(a.instructor, b.instructor);
        const byColumn = column === 'instructor'
            ? (a, b) => sign * byName(a, b)
            : (a, b) => sign * (VALUE_OF[column](a) - VALUE_OF[column](b)) || byName(a, b);
        return rows.slice().sort((a, b) => (a.unassigned - b.unassigned) || byColumn(a, b));
    }

    // 1200 -> "12", 150 -> "1.5", 133 -> "1.33"
    function formatCredits(value) {
        return String(value / 100);
    }

    // Minutes as hours with one decimal: 600 -> "10.0", 75 -> "1.3".
    function formatHours(minutes) {
        return (Math.round(minutes / 6) / 10).toFixed(1);
    }

    const counted = (count, word) => `${count} ${word}${count === 1 ? '' : 's'}`;

    // "4 sections · 12 credits · 10.0 h/week"
    function loadLine(figures) {
        const credits = formatCredits(figures.credits);
        return `${counted(figures.sections, 'section')} · ${credits} ${credits === '1' ? 'credit' : 'credits'} · `
            + `${formatHours(figures.minutes)} h/week`;
    }

    // Names the courses of a variable row: "GEOG 1001 (1.00-3.00), …".
    function variableNote(courses) {
        const named = courses.map((course) => `${textOf(course.course_number)} (${textOf(course.credits).trim()})`);
        return `Variable credits, counted at the upper bound: ${named.join(', ')}`;
    }

    // The table as CSV: the header, the rows in the order given, then the total, every cell guarded and
    // quoted as the schedule CSV's are.
    function loadCsv(rows, total) {
        const line = (row) => [row.instructor, String(row.sections), formatCredits(row.credits), formatHours(row.minutes)]
            .map(csvCell).join(',');
        return [COLUMNS.map((column) => COLUMN_TITLES[column]).map(csvCell).join(','), ...rows.map(line), line(total)]
            .join('\n');
    }

    return Object.freeze({
        UNASSIGNED, COLUMNS, COLUMN_TITLES, DEFAULT_SORT, readCredits, loadFigures, teachingLoad, sortRows, nextSort,
        readStoredSort, storedSortText, formatCredits, formatHours, loadLine, variableNote, loadCsv,
    });
})();
if (typeof module === 'object') module.exports = TeachingLoad;

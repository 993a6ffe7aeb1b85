// iCalendar text: courses as weekly recurring events, their file name, and the count of courses left out by reason.
/* global Clock, Rooms, Texts */
const ICalendar = (() => {
    const { textOf, pad2, plural } = typeof Texts === 'object' ? Texts : require('./text.js');
    const { ICS_CODE_OF_LETTER, WEEKDAY_NUMBER_OF_LETTER, readableMinutes } = typeof Clock === 'object'
        ? Clock : require('./clock.js');
    const { locationText } = typeof Rooms === 'object' ? Rooms : require('./rooms.js');

    const ICS_LINE_LIMIT = 75;
    const ICS_REASONS = Object.freeze({
        days: 'no meeting days',
        times: 'no readable times',
        dates: 'no usable semester dates',
    });

    // The term named by a page title ("Corvane Courses - Spring 2026" -> ["spring", "2026"]); none for a
    // page generated without a term.
    function icsTermWords(pageTitle) {
        const title = textOf(pageTitle);
        const dash = title.indexOf(' - ');
        if (dash < 0) return [];
        return title.slice(dash + 3).toLowerCase().split(/[^a-z0-9]+/).filter(Boolean);
    }

    function icsFileName(pageTitle, fileDate) {
        return ['corvane', ...icsTermWords(pageTitle), fileDate].join('_') + '.ics';
    }

    // "MM/DD/YY" or "MM/DD/YYYY" (two-digit years are 20yy) as a UTC date; null for anything that is not a
    // real calendar day.
    function parseCourseDate(text) {
        const match = /^(\d{1,2})\/(\d{1,2})\/(\d{2}|\d{4})$/.exec(text.trim());
        if (!match) return null;
        const year = match[3].length === 2 ? 2000 + Number(match[3]) : Number(match[3]);
        const month = Number(match[1]);
        const day = Number(match[2]);
        const date = new Date(Date.UTC(year, month - 1, day));
        if (date.getUTCFullYear() !== year || date.getUTCMonth() !== month - 1 || date.getUTCDate() !== day) return null;
        return date;
    }

    // "01/12/26 - 04/27/26" -> { first, last }; null unless both ends are dates and the range runs forward.
    function parseCourseDates(text) {
        const parts = textOf(text).split('-');
        if (parts.length !== 2) return null;
        const first = parseCourseDate(parts[0]);
        const last = parseCourseDate(parts[1]);
        if (!first || !last || last < first) return null;
        return { first, last };
    }

    // One course as an event plan, or { reason } when it cannot be placed on a calendar. `onlyLetter`
    // narrows the meetings to one weekday (the main grid's single-day view).
    function icsEventPlan(course, onlyLetter) {
        const letters = [...new Set([...textOf(course.days)].filter((letter) => Object.hasOwn(ICS_CODE_OF_LETTER, letter)))]
            .filter((letter) => !onlyLetter || letter === onlyLetter);
        if (letters.length === 0) return { reason: 'days' };
        const time = course.time || {};
        const start = readableMinutes(time.start);
        const end = readableMinutes(time.end);
        if (start === null || end === null || end <= start || end > 24 * 60) return { reason: 'times' };
        const range = parseCourseDates(course.dates);
        if (!range) return { reason: 'dates' };
        const weekdays = letters.map((letter) => WEEKDAY_NUMBER_OF_LETTER[letter]);
        const firstDay = new Date(range.first);
        while (!weekdays.includes(firstDay.getUTCDay())) firstDay.setUTCDate(firstDay.getUTCDate() + 1);
        if (firstDay > range.last) return { reason: 'dates' };
        return { course, letters, start, end, firstDay, lastDay: range.last };
    }

    function icsDate(date) {
        return `${date.getUTCFullYear()}${pad2(date.getUTCMonth() + 1)}${pad2(date.getUTCDate())}`;
    }

    // Floating local time: no zone, so the event keeps its wall-clock time wherever the calendar is opened.
    function icsLocalDateTime(date, minutes) {
        return `${icsDate(date)}T${pad2(Math.floor(minutes / 60))}${pad2(minutes % 60)}00`;
    }

    function icsUtcStamp(now) {
        return now.toISOString().replace(/[-:]/g, '').replace(/\.\d{3}/, '');
    }

    // TEXT value escaping. Line breaks of any kind become \n; other control characters are not allowed in
    // a TEXT value and are dropped.
    function icsText(value) {
        return textOf(value)
            .replace(/\r\n?/g, '\n')
            // eslint-disable-next-line no-control-regex
            .replace(/[\u0000-\u0008\u000b-\u001f\u007f]/g, '')
            .replace(/\\/g, '\\\\')
            .replace(/;/g, '\\;')
            .replace(/,/g, '\\,')
            .replace(/\n/g, '\\n');
    }

    const icsEncoder = new TextEncoder();

    // Folds a content line into pieces of at most 75 octets, continuation pieces starting with one
    // space, never inside a UTF-8 character (the string is walked by code point).
    function foldIcsLine(line) {
        const pieces = [];
        let piece = '';
        let octets = 0;
        for (const character of line) {
            const size = icsEncoder.encode(character).length;
            if (octets + size > ICS_LINE_LIMIT) {
                pieces.push(piece);
                piece = ' ';
                octets = 1;
            }
            piece += character;
            octets += size;
        }
        pieces.push(piece);
        return pieces.join('\r\n');
    }

    function icsEventLines(plan, uid, stamp) {
        const course = plan.course;
        const lines = [
            'BEGIN:VEVENT',
            `UID:${icsText(uid)}`,
            `DTSTAMP:${stamp}`,
            `DTSTART:${icsLocalDateTime(plan.firstDay, plan.start)}`,
            `DTEND:${icsLocalDateTime(plan.firstDay, plan.end)}`,
            `RRULE:FREQ=WEEKLY;BYDAY=${plan.letters.map((letter) => ICS_CODE_OF_LETTER[letter]).join(',')};`
                + `UNTIL=${icsDate(plan.lastDay)}T235959`,
            `SUMMARY:${icsText(`${textOf(course.course_number)} ${textOf(course.title)}`)}`,
        ];
        const location = locationText(course);
        if (location) lines.push(`LOCATION:${icsText(location)}`);
        lines.push(`DESCRIPTION:${icsText(`CRN: ${textOf(course.crn)}\nInstructor: ${textOf(course.instructor)}\n`
            + `Credits: ${textOf(course.credits)}`)}`);
        lines.push('END:VEVENT');
        return lines;
    }

    // The calendar text for a list of courses and the courses left out, counted by reason. `title` is the
    // page's title, which names the calendar and its term. UIDs are the CRN and the term, so a later
    // export updates the same events; a CRN that repeats in the list gets a counter so that no event
    // replaces another.
    function buildICalendar(list, { onlyLetter = null, now = new Date(), title = '' } = {}) {
        const term = icsTermWords(title).join('-') || 'no-term';
        const stamp = icsUtcStamp(now);
        const lines = [
            'BEGIN:VCALENDAR',
            'VERSION:2.0',
            'PRODID:-//Corvane//Corvane Course Calendar//EN',
            'CALSCALE:GREGORIAN',
            'METHOD:PUBLISH',
            `X-WR-CALNAME:${icsText(title)}`,
        ];
        const leftOut = { days: 0, times: 0, dates: 0 };
        const uidCount = new Map();
        let events = 0;
        for (const course of list) {
            const plan = icsEventPlan(course, onlyLetter);
            if (plan.reason) {
                leftOut[plan.reason]++;
                continue;
            }
            const base = `${textOf(course.crn)}-${term}`;
            const seen = (uidCount.get(base) || 0) + 1;
            uidCount.set(base, seen);
            const uid = `${seen > 1 ? `${base}-${seen}` : base}@corvane-course-calendar`;
            lines.push(...icsEventLines(plan, uid, stamp));
            events++;
        }
        lines.push('END:VCALENDAR');
        return { text: lines.map(foldIcsLine).join('\r\n') + '\r\n', events, leftOut };
    }

    // "2 courses left out: 1 with no meeting days, 1 with no usable semester dates"
    function icsLeftOutText(leftOut) {
        const total = leftOut.days + leftOut.times + leftOut.dates;
        const reasons = Object.keys(ICS_REASONS).filter((key) => leftOut[key] > 0)
            .map((key) => `${leftOut[key]} with ${ICS_REASONS[key]}`);
        return `${total} ${plural(total, 'course')} left out: ${reasons.join(', ')}`;
    }

    return Object.freeze({
        icsTermWords, icsFileName, icsText, foldIcsLine, buildICalendar, icsLeftOutText,
    });
})();
if (typeof module === 'object') module.exports = ICalendar;

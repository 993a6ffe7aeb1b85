// Standard meeting patterns: the list a schedule starts with, the stored list read back, whether a record meets on a pattern, the off-pattern records of a list and the editor's warning.
/* global BucketMemo, Clock, Texts */
const MeetingPatterns = (() => {
    const { textOf, compareCodeUnits } = typeof Texts === 'object' ? Texts : require('./text.js');
    const { perText } = typeof BucketMemo === 'object' ? BucketMemo : require('./bucket-memo.js');
    const { DAY_LETTERS, readableMinutes, dayMask, clockText, spokenClockTime } = typeof Clock === 'object'
        ? Clock : require('./clock.js');

    // A combination of days, start and end becomes a pattern of the first list once this many records use it.
    const FIRST_LIST_THRESHOLD = 3;

    // The day letters of a mask in week order: 0b10101 -> "MWF".
    function daysOfMask(mask) {
        return [...DAY_LETTERS].filter((letter, day) => mask & (1 << day)).join('');
    }

    // A record's meeting as the rule reads it: { mask, start, end } in minutes, with `others` set when its days
    // hold a letter outside Monday to Friday; null for a record without days or a readable time, which is
    // not checked.
    function meetingOf(course) {
        const days = daysOf(textOf(course.days));
        const time = course.time;
        if (days === null || !time) return null;
        const start = readableMinutes(time.start);
        const end = readableMinutes(time.end);
        if (start === null || end === null) return null;
        return { mask: days.mask, start, end, others: days.others };
    }

    // What a days text says to the rule, read once per text (a campus's records share a few dozen): its
    // mask and whether it holds other letters; null for no letters.
    const daysOf = perText((text) => {
        const letters = text.replace(/\s+/g, '');
        if (letters === '') return null;
        return { mask: dayMask(letters), others: [...letters].some((letter) => !DAY_LETTERS.includes(letter)) };
    });

    // Days, start and end as one number, a map key cheaper than a text: any clock text's minutes (at most
    // 99:99PM) fit in 13 bits each, the weekday mask in the bits above them.
    function meetingNumber(mask, start, end) {
        return (mask * 8192 + start) * 8192 + end;
    }

    // A pattern as the page keeps it: { days, start, end }, days in week order, times as minutes.
    function pattern(days, start, end) {
        return { days: daysOfMask(dayMask(days)), start, end };
    }

    function patternKey(item) {
        return `${item.days}/${item.start}/${item.end}`;
    }

    // Patterns in reading order: by start, then end, then days in week order of their first letters.
    function comparePatterns(a, b) {
        return a.start - b.start || a.end - b.end || compareCodeUnits(weekOrder(a.days), weekOrder(b.days));
    }

    // "TR" -> "13": the days as their places in the week, so that code-unit order is week order.
    function weekOrder(days) {
        return [...days].map((letter) => DAY_LETTERS.indexOf(letter)).join('');
    }

    function sortedPatterns(list) {
        return [...list].sort(comparePatterns);
    }

    // Every combination of days, start and end that at least FIRST_LIST_THRESHOLD records of the list use.
    function firstPatterns(list) {
        const counts = new Map();
        for (const course of list) {
            const meeting = meetingOf(course);
            if (meeting === null || meeting.others || meeting.mask === 0) continue;
            const key = meetingNumber(meeting.mask, meeting.start, meeting.end);
            const entry = counts.get(key);
            if (entry) entry.count++;
            else counts.set(key, { item: { days: daysOfMask(meeting.mask), start: meeting.start, end: meeting.end }, count: 1 });
        }
        return sortedPatterns([...counts.values()].filter((entry) => entry.count >= FIRST_LIST_THRESHOLD)
            .map((entry) => entry.item));
    }

    // The check of a list of patterns, built once: whether a record is on pattern (its start and end equal a
    // pattern's, its days a non-empty subset of that pattern's days); true for a record the rule does not check.
    function onPatternTest(patterns) {
        const masksByTime = new Map();
        for (const item of patterns) {
            const key = meetingNumber(0, item.start, item.end);
            if (!masksByTime.has(key)) masksByTime.set(key, []);
            masksByTime.get(key).push(dayMask(item.days));
        }
        return (course) => {
            const meeting = meetingOf(course);
            if (meeting === null) return true;
            if (meeting.others || meeting.mask === 0) return false;
            const masks = masksByTime.get(meetingNumber(0, meeting.start, meeting.end));
            return masks !== undefined && masks.some((mask) => (meeting.mask & ~mask) === 0);
        };
    }

    // The records of the list that meet outside the patterns, in list order. An empty list of patterns
    // checks nothing: with no standard set, no time is out of it.
    function offPatternCourses(list, patterns) {
        if (patterns.length === 0) return [];
        const onPattern = onPatternTest(patterns);
        return list.filter((course) => !onPattern(course));
    }

    function isOffPattern(course, patterns) {
        return patterns.length > 0 && !onPatternTest(patterns)(course);
    }

    // The save's warning for a record meeting outside the patterns, or null.
    function offPatternWarning(course, patterns) {
        if (!isOffPattern(course, patterns)) return null;
        return `⚠️ ${textOf(course.course_number)} meets outside the standard meeting patterns`;
    }

    // "MWF 9:00 AM – 9:50 AM"
    function patternText(item) {
        return `${item.days} ${spokenClockTime(clockText(Math.floor(item.start / 60), item.start % 60))} – `
            + spokenClockTime(clockText(Math.floor(item.end / 60), item.end % 60));
    }

    // Why a pattern the add form describes cannot be added, or null: no day, an end not after the start, or
    // one the list already has.
    function refusal(item, patterns) {
        if (item.days === '') return 'Please select at least one day';
        if (!Number.isInteger(item.start) || !Number.isInteger(item.end)) return 'Please enter a start and an end time';
        if (item.end <= item.start) return 'End time must be after start time';
        if (patterns.some((other) => patternKey(other) === patternKey(item))) return 'That pattern is already in the list';
        return null;
    }

    // The stored text of a list: [{ days, start, end }] with clock times such as "09:00AM".
    function storedText(patterns) {
        return JSON.stringify(patterns.map((item) => ({
            days: item.days,
            start: clockText(Math.floor(item.start / 60), item.start % 60),
            end: clockText(Math.floor(item.end / 60), item.end % 60),
        })));
    }

    // The list a stored text holds, or null when the text is no such list (the caller then starts from the
    // schedule's own). Repeats are kept once.
    function readStored(text) {
        let value;
        try {
            value = JSON.parse(text);
        } catch {
            return null;
        }
        if (!Array.isArray(value)) return null;
        const read = [];
        for (const entry of value) {
            if (entry === null || typeof entry !== 'object') return null;
            const { days, start, end } = entry;
            if (typeof days !== 'string' || !/^[MTWRF]+$/.test(days)) return null;
            const startMinutes = typeof start === 'string' ? readableMinutes(start) : null;
            const endMinutes = typeof end === 'string' ? readableMinutes(end) : null;
            if (startMinutes === null || endMinutes === null || endMinutes <= startMinutes) return null;
            const item = pattern(days, startMinutes, endMinutes);
            if (!read.some((other) => patternKey(other) === patternKey(item))) read.push(item);
        }
        return sortedPatterns(read);
    }

    return Object.freeze({
        FIRST_LIST_THRESHOLD, pattern, patternKey, sortedPatterns, firstPatterns, onPatternTest, offPatternCourses,
        isOffPattern, offPatternWarning, patternText, refusal, storedText, readStored,
    });
})();
if (typeof module === 'object') module.exports = MeetingPatterns;

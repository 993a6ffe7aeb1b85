// Term dates: a record's date range read from its dates text, whether two ranges share a day, the page's main range and the distinct ranges of a list.
/* global BucketMemo, Texts */
const TermDates = (() => {
    const { textOf } = typeof Texts === 'object' ? Texts : require('./text.js');
    const { perText } = typeof BucketMemo === 'object' ? BucketMemo : require('./bucket-memo.js');

    const DAY_MS = 24 * 60 * 60 * 1000;
    // "01/12/26 - 04/27/26", also with four-digit years and any spaces around the dash.
    const RANGE_PATTERN = /^\s*(\d{1,2})\/(\d{1,2})\/(\d{4}|\d{2})\s*-\s*(\d{1,2})\/(\d{1,2})\/(\d{4}|\d{2})\s*$/;

    // Days since 1970-01-01 of a calendar date, or null when there is no such date (02/30, 13/01).
    function dayNumber(month, day, year) {
        const fullYear = year < 100 ? 2000 + year : year;
        const time = Date.UTC(fullYear, month - 1, day);
        const date = new Date(time);
        if (date.getUTCFullYear() !== fullYear || date.getUTCMonth() !== month - 1 || date.getUTCDate() !== day) return null;
        return time / DAY_MS;
    }

    // { start, end } in days, both inclusive, or null for a text that is no range: empty, "TBA", another
    // shape, a date that does not exist, or an end before the start. Such a record counts as meeting on
    // every day, so it keeps every clash it would have without dates.
    function readDateRange(text) {
        const match = RANGE_PATTERN.exec(textOf(text));
        if (!match) return null;
        const [month1, day1, year1, month2, day2, year2] = match.slice(1).map(Number);
        const start = dayNumber(month1, day1, year1);
        const end = dayNumber(month2, day2, year2);
        if (start === null || end === null || end < start) return null;
        return { start, end };
    }

    // A record's range, read once and kept with the text it came from; a record whose dates change is read again.
    const rangesOfRecords = new WeakMap();
    // A campus's records share a handful of date texts: each is read once (the ranges handed out are frozen).
    const rangeOfText = perText((text) => {
        const range = readDateRange(text);
        return range === null ? null : Object.freeze(range);
    });

    function rangeOf(course) {
        const text = course.dates;
        const cached = rangesOfRecords.get(course);
        if (cached && cached.text === text) return cached.range;
        const range = typeof text === 'string' ? rangeOfText(text) : readDateRange(text);
        rangesOfRecords.set(course, { text, range });
        return range;
    }

    // Whether two ranges have a day in common (inclusive); an unreadable range (null) shares every day.
    function rangesShareADay(a, b) {
        return a === null || b === null || (a.start <= b.end && b.start <= a.end);
    }

    function sameRange(a, b) {
        return a !== null && b !== null && a.start === b.start && a.end === b.end;
    }

    // The distinct readable ranges of a list, each with the dates text of its first record and the number of
    // its records, sorted by start, then end: [{ text, range, count }].
    function distinctRanges(list) {
        const byRange = new Map();
        for (const course of list) {
            const range = rangeOf(course);
            if (range === null) continue;
            // A number, cheaper than a text as a key: any two day numbers (years 0 to 9999) lie less than 2^22 apart.
            const key = range.start * 4194304 + range.end;
            const entry = byRange.get(key);
            if (entry) entry.count++;
            else byRange.set(key, { text: textOf(course.dates).trim(), range, count: 1 });
        }
        return [...byRange.values()].sort((a, b) => a.range.start - b.range.start || a.range.end - b.range.end);
    }

    // The page's main range: the one most of its records have, a tie going to the earliest start (then the
    // earliest end); null when no record has a readable range.
    function mainRange(list) {
        let main = null;
        for (const entry of distinctRanges(list)) {
            if (main === null || entry.count > main.count) main = entry;
        }
        return main;
    }

    // Whether a record runs for part of the term only: its range is readable and not the main one.
    function isPartOfTerm(course, main) {
        const range = rangeOf(course);
        return main !== null && range !== null && !sameRange(range, main.range);
    }

    return Object.freeze({
        readDateRange, rangeOf, rangesShareADay, distinctRanges, mainRange, isPartOfTerm,
    });
})();
if (typeof module === 'object') module.exports = TermDates;

// The course record model: copies, comparison, the instructors of a list, the record the editor saves, and a duplicate's CRN and section.
/* global Rooms, Texts */
const Records = (() => {
    const { textOf, compareCodeUnits } = typeof Texts === 'object' ? Texts : require('./text.js');
    const { NOT_SPECIFIED } = typeof Rooms === 'object' ? Rooms : require('./rooms.js');

    // The semester dates a course gets when none are given, in the editor and in the imports.
    const DEFAULT_COURSE_DATES = '01/12/26 - 04/27/26';

    // A JSON round trip: the copy shares no record and no time object with the list, and keeps each
    // record's key order.
    function copyRecords(list) {
        return JSON.parse(JSON.stringify(list));
    }

    // Whether two lists hold the same records, keys in the same order.
    function sameRecords(a, b) {
        return JSON.stringify(a) === JSON.stringify(b);
    }

    // The distinct instructor texts of a list (an empty name is a name), in code-unit order.
    function distinctInstructors(list) {
        const names = new Set();
        for (const course of list) names.add(textOf(course.instructor));
        return [...names].sort(compareCodeUnits);
    }

    // The record a save in the editor writes, from the fields as the form reports them (untrimmed), in
    // the editor's key order; empty building, room and dates take their placeholders. The order differs
    // from the scraper's, which imported records keep (ScheduleCsv.scheduleRecordFromCells) on purpose: the JSON
    // export writes each record in its own key order, so a saved record reads as the editor wrote it and
    // a scraped or imported one as the course file has it.
    function editorRecord({ crn, subject, courseNum, section, title, credits, instructor, days, start, end, building, room, dates }) {
        return {
            crn,
            subject,
            course_num: courseNum,
            section,
            title,
            credits,
            instructor,
            days,
            time: { start, end, raw: start + ' - ' + end },
            building: building || NOT_SPECIFIED,
            room: room || NOT_SPECIFIED,
            dates: dates || DEFAULT_COURSE_DATES,
            course_number: subject + ' ' + courseNum,
            status: 'OPEN',
        };
    }

    // The whole number formed by a text's leading digits; null when it begins with no digit.
    function leadingInteger(text) {
        const digits = /^\d+/.exec(textOf(text));
        return digits ? BigInt(digits[0]) : null;
    }

    // A copy of `source` to append to `list`: CRN one above the list's largest, section ten above the
    // source's (or 20 when it has none or 0), course number rebuilt from subject and course number.
    // Every other field, and the key order, is the source's; the copy's time is its own.
    function duplicateRecord(source, list) {
        let largest = 0n;
        for (const course of list) {
            const value = leadingInteger(course.crn);
            if (value !== null && value > largest) {
                largest = value;
            }
        }
        const section = leadingInteger(source.section);
        const sectionBase = section === null || section === 0n ? 10n : section;
        const copy = JSON.parse(JSON.stringify(source));
        copy.crn = String(largest + 1n);
        copy.section = String(sectionBase + 10n);
        copy.course_number = textOf(source.subject) + ' ' + textOf(source.course_num);
        return copy;
    }

    // A 53-bit hash (cyrb53) of a text, in hexadecimal: names a calendar by its course data.
    function textHash(text) {
        let h1 = 0xdeadbeef;
        let h2 = 0x41c6ce57;
        for (let i = 0; i < text.length; i++) {
            const code = text.charCodeAt(i);
            h1 = Math.imul(h1 ^ code, 2654435761);
            h2 = Math.imul(h2 ^ code, 1597334677);
        }
        h1 = Math.imul(h1 ^ (h1 >>> 16), 2246822507) ^ Math.imul(h2 ^ (h2 >>> 13), 3266489909);
        h2 = Math.imul(h2 ^ (h2 >>> 16), 2246822507) ^ Math.imul(h1 ^ (h1 >>> 13), 3266489909);
        return (4294967296 * (2097151 & h2) + (h1 >>> 0)).toString(16);
    }

    function courseDataHash(list) {
        return textHash(JSON.stringify(list));
    }

    return Object.freeze({
        DEFAULT_COURSE_DATES, copyRecords, sameRecords, distinctInstructors, editorRecord, duplicateRecord, textHash,
        courseDataHash,
    });
})();
if (typeof module === 'object') module.exports = Records;

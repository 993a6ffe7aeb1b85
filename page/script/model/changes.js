// Schedule changes: two course lists matched record by record, each matched pair compared field by field, the summary, the change list CSV, and the readers of a calendar page's data and of a course file.
/* global Clock, ScheduleCsv, Texts, Workbook */
const ScheduleChanges = (() => {
    const { textOf } = typeof Texts === 'object' ? Texts : require('./text.js');
    const { readableMinutes } = typeof Clock === 'object' ? Clock : require('./clock.js');
    const { csvCell, readScheduleCSV } = typeof ScheduleCsv === 'object' ? ScheduleCsv : require('./csv.js');
    const { readFirstSheetRows, scheduleRecordsFromRows } = typeof Workbook === 'object' ? Workbook : require('./workbook.js');

    const trimmed = (value) => textOf(value).trim();

    // Building and room as the page shows a place: "Harlow Hall 204"; a room left unnamed stands alone,
    // so "Not specified" never follows a building.
    function placeText(course) {
        const building = trimmed(course.building);
        const room = trimmed(course.room);
        const names = (text) => text !== '' && text.toLowerCase() !== 'not specified';
        return names(building) && names(room) ? `${building} ${room}` : room;
    }

    // Two clock texts are one time when both are readable and fall on the same minute ("9:05AM" and
    // "09:05AM"); texts without a clock time are compared as trimmed text.
    function sameTime(a, b) {
        if (a === b) return true;
        const first = readableMinutes(a);
        const second = readableMinutes(b);
        if (first !== null && second !== null) return first === second;
        return trimmed(a) === trimmed(b);
    }

    const sameText = (a, b) => a === b || trimmed(a) === trimmed(b);
    const timeOf = (course) => course.time || {};

    // The fields of the course file that a comparison looks at, in the course file's order: `value` reads
    // the record's text, `same` compares two of them, and `shown` is the text a change shows.
    const FIELD = (name, label, value, { same = sameText, shown = (course) => trimmed(value(course)) } = {}) =>
        Object.freeze({ name, label, value, same, shown });
    const COMPARED_FIELDS = Object.freeze([
        FIELD('status', 'Status', (course) => course.status),
        FIELD('crn', 'CRN', (course) => course.crn),
        FIELD('subject', 'Subject', (course) => course.subject),
        FIELD('course_num', 'Number', (course) => course.course_num),
        FIELD('section', 'Section', (course) => course.section),
        FIELD('title', 'Title', (course) => course.title),
        FIELD('credits', 'Credits', (course) => course.credits),
        FIELD('instructor', 'Instructor', (course) => course.instructor),
        FIELD('days', 'Days', (course) => course.days),
        FIELD('start', 'Start', (course) => timeOf(course).start, { same: sameTime }),
        FIELD('end', 'End', (course) => timeOf(course).end, { same: sameTime }),
        FIELD('dates', 'Dates', (course) => course.dates),
        FIELD('building', 'Building', (course) => course.building),
        FIELD('room', 'Room', (course) => course.room, { shown: placeText }),
    ]);

    // ---- Matching ----

    // How many records of the list carry each trimmed, non-empty CRN.
    function crnCounts(list) {
        const counts = new Map();
        for (const course of list) {
            const crn = trimmed(course.crn);
            if (crn !== '') counts.set(crn, (counts.get(crn) || 0) + 1);
        }
        return counts;
    }

    // The text that names a section when its CRN cannot: subject, course number and section.
    function sectionKey(course) {
        return `${trimmed(course.subject)}\u0000${trimmed(course.course_num)}\u0000${trimmed(course.section)}`;
    }

    // Pairs the records of two lists. A record whose CRN is its list's only one of that text is paired
    // with the other list's only record of that CRN. Records left over then pair by subject, course
    // number and section, in list order among equals, as long as one of the two has an empty or repeated
    // CRN: two sections with different CRNs of their own stay apart (a CRN changed in the editor is a
    // removal and an addition). Gives the pairs as [before, after] in the after list's order, and the
    // records of each list that found no partner, in list order.
    function matchRecords(before, after) {
        const beforeCounts = crnCounts(before);
        const afterCounts = crnCounts(after);
        const ownCrn = (course, counts) => {
            const crn = trimmed(course.crn);
            return crn !== '' && counts.get(crn) === 1 ? crn : null;
        };
        const beforeKeyed = before.map((course) => ownCrn(course, beforeCounts));
        const afterKeyed = after.map((course) => ownCrn(course, afterCounts));
        const partnerOfAfter = new Array(after.length).fill(-1);
        const beforePaired = new Array(before.length).fill(false);

        const afterByCrn = new Map();
        afterKeyed.forEach((crn, index) => {
            if (crn !== null) afterByCrn.set(crn, index);
        });
        beforeKeyed.forEach((crn, index) => {
            if (crn === null || !afterByCrn.has(crn)) return;
            partnerOfAfter[afterByCrn.get(crn)] = index;
            beforePaired[index] = true;
        });

        // Leftover after records by section, each group split into those with a CRN of their own and the
        // others, both in list order: a leftover before record takes the earliest one it may pair with.
        const groups = new Map();
        after.forEach((course, index) => {
            if (partnerOfAfter[index] >= 0) return;
            const key = sectionKey(course);
            if (!groups.has(key)) groups.set(key, { keyed: [], open: [], keyedAt: 0, openAt: 0 });
            const group = groups.get(key);
            (afterKeyed[index] !== null ? group.keyed : group.open).push(index);
        });
        before.forEach((course, index) => {
            if (beforePaired[index]) return;
            const group = groups.get(sectionKey(course));
            if (!group) return;
            const nextKeyed = beforeKeyed[index] === null && group.keyedAt < group.keyed.length
                ? group.keyed[group.keyedAt] : Infinity;
            const nextOpen = group.openAt < group.open.length ? group.open[group.openAt] : Infinity;
            if (nextKeyed === Infinity && nextOpen === Infinity) return;
            if (nextKeyed < nextOpen) {
                group.keyedAt++;
                partnerOfAfter[nextKeyed] = index;
            } else {
                group.openAt++;
                partnerOfAfter[nextOpen] = index;
            }
            beforePaired[index] = true;
        });

        const pairs = [];
        const addedRecords = [];
        after.forEach((course, index) => {
            if (partnerOfAfter[index] >= 0) pairs.push([before[partnerOfAfter[index]], course]);
            else addedRecords.push(course);
        });
        const removedRecords = before.filter((course, index) => !beforePaired[index]);
        return { pairs, added: addedRecords, removed: removedRecords };
    }

    // ---- Comparing ----

    // The fields in which a matched pair differs, each as { name, label, before, after } with the texts a
    // change shows. `skip` names fields one side does not hold (a schedule CSV has no status).
    function changedFields(before, after, skip = []) {
        const fields = [];
        for (const field of COMPARED_FIELDS) {
            if (skip.includes(field.name)) continue;
            if (field.same(field.value(before), field.value(after))) continue;
            fields.push({ name: field.name, label: field.label, before: field.shown(before), after: field.shown(after) });
        }
        return fields;
    }

    // What changed from `before` to `after`: the added records (after's order), the removed ones (before's
    // order), the changed pairs { before, after, fields } (after's order) and every matched pair.
    function compareSchedules(before, after, { skip = [] } = {}) {
        const { pairs, added, removed } = matchRecords(before, after);
        const changed = [];
        for (const [old, now] of pairs) {
            const fields = changedFields(old, now, skip);
            if (fields.length > 0) changed.push({ before: old, after: now, fields });
        }
        return { added, removed, changed, pairs };
    }

    function hasChanges(result) {
        return result.added.length + result.removed.length + result.changed.length > 0;
    }

    // "3 added · 1 removed · 5 changed"
    function summaryText(result) {
        return `${result.added.length} added · ${result.removed.length} removed · ${result.changed.length} changed`;
    }

    // "Room: Harlow Hall 204 → Harlow Hall 118"
    function fieldChangeText(field) {
        return `${field.label}: ${field.before} → ${field.after}`;
    }

    // ---- The change list ----

    const CHANGES_CSV_HEADER = Object.freeze(['Change', 'CRN', 'Course', 'Section', 'Title', 'Field', 'Before', 'After']);

    // The change list's rows as cell texts: one per added or removed course (no field), then one per
    // changed field of each changed course, named by its record after the change.
    function changeRows(result) {
        const course = (change, record) => [change, trimmed(record.crn), trimmed(record.course_number),
            trimmed(record.section), trimmed(record.title)];
        return [
            ...result.added.map((record) => [...course('Added', record), '', '', '']),
            ...result.removed.map((record) => [...course('Removed', record), '', '', '']),
            ...result.changed.flatMap(({ after, fields }) =>
                fields.map((field) => [...course('Changed', after), field.label, field.before, field.after])),
        ];
    }

    // The change list as CSV text, quoted and guarded against formulas as the schedule CSV is.
    function buildChangesCSV(result) {
        return [CHANGES_CSV_HEADER, ...changeRows(result)].map((row) => row.map(csvCell).join(',')).join('\n');
    }

    function changesFileName(date) {
        return `schedule_changes_${date}.csv`;
    }

    // ---- Course lists in other files ----

    class ComparisonFileError extends Error {}

    // A list read from a file is one of records: objects with a CRN (a number typed into a file by hand
    // counts as its text) and a time of a start and an end.
    function isRecordList(value) {
        const isText = (field) => typeof field === 'string' || typeof field === 'number';
        return Array.isArray(value) && value.every((item) => item !== null && typeof item === 'object'
            && !Array.isArray(item) && isText(item.crn)
            && item.time !== null && typeof item.time === 'object' && isText(item.time.start) && isText(item.time.end));
    }

    const DATA_LINE = 'const courses = ';

    // The records a calendar page carries: its first data line holds them as one line of JSON, as this
    // tool writes both its own pages and those exported from one.
    function recordsFromPageText(text) {
        const at = text.indexOf(DATA_LINE);
        if (at < 0) throw new ComparisonFileError('it holds no course data of a calendar page');
        const lineEnd = text.indexOf('\n', at);
        const data = text.slice(at + DATA_LINE.length, lineEnd < 0 ? text.length : lineEnd).trim().replace(/;$/, '');
        return recordList(data, "its course data can't be read");
    }

    // The records of a course file, or of the JSON file the page exports.
    function recordsFromCourseFileText(text) {
        return recordList(text.replace(/^\uFEFF/, ''), 'it is no course file');
    }

    function recordList(json, problem) {
        let value;
        try {
            value = JSON.parse(json);
        } catch {
            throw new ComparisonFileError(problem);
        }
        if (!isRecordList(value)) throw new ComparisonFileError(problem);
        return value;
    }

    // What a chosen file holds, by its first bytes: "spreadsheet" (a zip archive), "page" (HTML),
    // "course-file" (a JSON array) or "csv" (any other text).
    function comparisonFileKind(bytes) {
        if (bytes.length >= 4 && bytes[0] === 0x50 && bytes[1] === 0x4b && bytes[2] === 0x03 && bytes[3] === 0x04) {
            return 'spreadsheet';
        }
        const start = new TextDecoder('utf-8').decode(bytes.subarray(0, 512)).replace(/^\uFEFF/, '').trimStart();
        if (start.startsWith('[')) return 'course-file';
        if (/^<(?:!doctype|html|!--)/i.test(start)) return 'page';
        return 'csv';
    }

    const NO_SCHEDULE = 'it is no calendar page, course file, schedule CSV or spreadsheet of this tool';

    // The records of a chosen file by the reader of its kind: { records, skip (fields it does not hold),
    // skipped (rows that could not be read) }. A spreadsheet or a CSV file over `maxBytes` is no schedule
    // (pages carry their own copy, so they may run larger); `parseXml(text)` parses a workbook's parts.
    // Throws ComparisonFileError (or the workbook's error) saying why a file is none.
    async function recordsOfFile(bytes, { parseXml, maxBytes }) {
        const kind = comparisonFileKind(bytes);
        if (kind === 'spreadsheet') {
            if (bytes.length > maxBytes) throw new ComparisonFileError('the spreadsheet is larger than 2 MB');
            const rows = await readFirstSheetRows(bytes, parseXml);
            const records = rows.length === 0 ? [] : scheduleRecordsFromRows(rows, []);
            if (records.length === 0) throw new ComparisonFileError('the spreadsheet holds no courses');
            const dataRows = rows.slice(1).filter((row) => row.cells.some((cell) => textOf(cell).trim() !== '')).length;
            return { records, skip: [], skipped: Math.max(0, dataRows - records.length) };
        }
        const text = new TextDecoder('utf-8').decode(bytes);
        if (kind === 'page') return { records: recordsFromPageText(text), skip: [], skipped: 0 };
        if (kind === 'course-file') return { records: recordsFromCourseFileText(text), skip: [], skipped: 0 };
        if (bytes.length > maxBytes) throw new ComparisonFileError(NO_SCHEDULE);
        const { dataRows, imported } = readScheduleCSV(text);
        if (imported.length === 0) throw new ComparisonFileError(NO_SCHEDULE);
        // The schedule CSV has no status column: every course would read as OPEN.
        return { records: imported, skip: ['status'], skipped: dataRows - imported.length };
    }

    return Object.freeze({
        COMPARED_FIELDS, CHANGES_CSV_HEADER, ComparisonFileError, placeText, sameTime, matchRecords, changedFields,
        compareSchedules, hasChanges, summaryText, fieldChangeText, changeRows, buildChangesCSV, changesFileName,
        isRecordList, recordsFromPageText, recordsFromCourseFileText, comparisonFileKind, recordsOfFile,
    });
})();
if (typeof module === 'object') module.exports = ScheduleChanges;

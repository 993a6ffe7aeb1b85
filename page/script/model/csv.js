// Schedule CSV: the thirteen-column writer with its locale sort, quoting and formula guard, and the import's reading and row rules.
/* global Clock, Records, Rooms, Texts */
const ScheduleCsv = (() => {
    const { textOf } = typeof Texts === 'object' ? Texts : require('./text.js');
    const { CLOCK_TIME_PATTERN, DAY_LETTERS } = typeof Clock === 'object' ? Clock : require('./clock.js');
    const { DEFAULT_COURSE_DATES } = typeof Records === 'object' ? Records : require('./records.js');
    const { NOT_SPECIFIED } = typeof Rooms === 'object' ? Rooms : require('./rooms.js');

    const SCHEDULE_CSV_HEADER = Object.freeze(['CRN', 'Subject', 'CourseNum', 'Section', 'Title', 'Credits',
        'Instructor', 'Days', 'StartTime', 'EndTime', 'Building', 'Room', 'Dates']);

    // A spreadsheet runs a cell that starts with one of = + - @ or a tab or carriage return as a formula,
    // so such a cell is written behind one apostrophe, the spreadsheet's own mark for plain text. Text
    // that already starts with apostrophes before such a character gets one more, so that the import,
    // which removes exactly one, always gives back what was written. A tab or carriage return counts only
    // before further text: a cell of white space alone is emptied by the import's trimming anyway.
    const CSV_FORMULA_START = /^'*(?:[=+\-@]|[\t\r]\s*\S)/;
    const CSV_GUARDED_CELL = /^'+[=+\-@\t\r]/;
    // A days cell of weekday letters only ("MTWRF" as a character class), at least one.
    const DAYS_CELL = new RegExp(`^[${DAY_LETTERS}]+$`);

    function csvCell(value) {
        let text = textOf(value);
        if (CSV_FORMULA_START.test(text)) {
            text = "'" + text;
        }
        if (/[",\n]/.test(text)) {
            text = '"' + text.replace(/"/g, '""') + '"';
        }
        return text;
    }

    function unguardCSVCell(text) {
        return CSV_GUARDED_CELL.test(text) ? text.slice(1) : text;
    }

    function scheduleCSVRow(course) {
        const time = course.time || {};
        return [course.crn, course.subject, course.course_num, course.section, course.title, course.credits,
            course.instructor, course.days, time.start, time.end, course.building, course.room, course.dates]
            .map(csvCell).join(',');
    }

    // The schedule CSV of a course list, sorted by instructor and then course number with the default
    // locale's comparison; the list itself keeps its order.
    function buildScheduleCSV(list) {
        const collator = new Intl.Collator();
        const sorted = list.slice().sort((a, b) =>
            collator.compare(textOf(a.instructor), textOf(b.instructor)) ||
            collator.compare(textOf(a.course_number), textOf(b.course_number)));
        return [SCHEDULE_CSV_HEADER.join(','), ...sorted.map(scheduleCSVRow)].join('\n');
    }

    // Splits the text into records at line feeds, except a line feed inside a quoted cell, which stays in
    // its cell as the writer put it there. A quote opens a quoted cell only at the start of a cell, so a
    // stray quote inside a bare cell cannot swallow the lines after it; a quoted cell still open at the
    // end of the text is divided at every line feed after all, so nothing after it is lost.
    function splitCSVRecords(text) {
        const records = [];
        let recordStart = 0;
        let cellStart = true;
        let inQuotes = false;
        let quotedRecordStart = -1;
        for (let i = 0; i < text.length; i++) {
            const ch = text[i];
            if (inQuotes) {
                if (ch === '"') {
                    if (text[i + 1] === '"') {
                        i++;
                    } else {
                        inQuotes = false;
                    }
                }
            } else if (ch === '\n') {
                records.push(text.slice(recordStart, i));
                recordStart = i + 1;
                cellStart = true;
            } else if (ch === ',') {
                cellStart = true;
            } else if (ch === '"' && cellStart) {
                inQuotes = true;
                quotedRecordStart = recordStart;
            } else if (ch !== ' ' && ch !== '\t' && ch !== '\r') {
                cellStart = false;
            }
        }
        if (inQuotes) {
            records.push(...text.slice(quotedRecordStart).split('\n'));
        } else {
            records.push(text.slice(recordStart));
        }
        return records;
    }

    // The fields of one line: quotes flip the quoted state anywhere, a doubled quote inside quotes is one
    // quote, every field is trimmed, and an unclosed quote runs to the end of the line.
    function parseCSVLine(line) {
        const fields = [];
        let field = '';
        let inQuotes = false;
        for (let i = 0; i < line.length; i++) {
            const ch = line[i];
            if (ch === '"') {
                if (inQuotes && line[i + 1] === '"') {
                    field += '"';
                    i++;
                } else {
                    inQuotes = !inQuotes;
                }
            } else if (ch === ',' && !inQuotes) {
                fields.push(field.trim());
                field = '';
            } else {
                field += ch;
            }
        }
        fields.push(field.trim());
        return fields;
    }

    // One course record from a data line of the schedule CSV, or null when the line fails a check.
    // The field count and the reason for a skip go to `notes`, which the import writes to the console.
    function scheduleRecordFromCSVLine(line, rowNumber, notes = []) {
        const fields = parseCSVLine(line);
        notes.push(`row ${rowNumber}: ${fields.length} fields`);
        if (fields.length < 6) {
            notes.push(`row ${rowNumber} skipped: ${fields.length} fields, at least 6 needed`);
            return null;
        }
        // The file has no status column: only the thirteen schedule columns count.
        const cells = fields.slice(0, SCHEDULE_CSV_HEADER.length).map((field) => unguardCSVCell(textOf(field).trim()));
        return scheduleRecordFromCells(cells, rowNumber, notes);
    }

    // One course record from the cells of a row in the schedule's column order, each already read as text
    // (the CSV's thirteen, or those and the status as the spreadsheet import gives them), or null when the
    // row fails a check. An empty or absent cell takes its column's default.
    function scheduleRecordFromCells(cells, rowNumber, notes = []) {
        const skip = (reason) => {
            notes.push(`row ${rowNumber} skipped: ${reason}`);
            return null;
        };
        const cell = (index, fallback) => {
            const text = textOf(cells[index]);
            return text === '' ? fallback : text;
        };
        const crn = cell(0, '');
        const subject = cell(1, 'GEOG');
        const courseNum = cell(2, '');
        const section = cell(3, '');
        const title = cell(4, '');
        const credits = cell(5, '0.00');
        const instructor = cell(6, 'TBA');
        const days = cell(7, 'MW');
        const start = cell(8, '09:00AM');
        const end = cell(9, '10:00AM');
        const building = cell(10, NOT_SPECIFIED);
        const room = cell(11, NOT_SPECIFIED);
        const dates = cell(12, DEFAULT_COURSE_DATES);
        const status = cell(13, 'OPEN');

        if (crn === '' || title === '') {
            return skip('empty CRN or title');
        }
        if (!CLOCK_TIME_PATTERN.test(start) || !CLOCK_TIME_PATTERN.test(end)) {
            return skip(`unreadable time "${start}" or "${end}"`);
        }
        if (!DAYS_CELL.test(days)) {
            return skip(`days "${days}" are not made of M, T, W, R and F`);
        }
        // The scraper's key order, as the course file has it; the editor's saves use their own (see
        // Records.editorRecord for why the two differ).
        return {
            status,
            crn,
            subject,
            course_num: courseNum,
            section,
            title,
            credits,
            instructor,
            days,
            time: { start, end, raw: `${start} - ${end}` },
            dates,
            building,
            room,
            course_number: `${subject} ${courseNum}`,
        };
    }

    // What the import reads from a file's text: whether it has any non-blank line, the records of its
    // data rows that pass every check (the first line is the header, whatever it holds), how many data
    // rows there were, and the notes on each row.
    function readScheduleCSV(text) {
        const lines = splitCSVRecords(text).filter((line) => line.trim() !== '');
        const imported = [];
        const notes = [];
        for (let i = 1; i < lines.length; i++) {
            const record = scheduleRecordFromCSVLine(lines[i], i + 1, notes);
            if (record) {
                imported.push(record);
            }
        }
        return { empty: lines.length === 0, dataRows: Math.max(0, lines.length - 1), imported, notes };
    }

    return Object.freeze({
        SCHEDULE_CSV_HEADER, csvCell, buildScheduleCSV, parseCSVLine, scheduleRecordFromCells, readScheduleCSV,
    });
})();
if (typeof module === 'object') module.exports = ScheduleCsv;

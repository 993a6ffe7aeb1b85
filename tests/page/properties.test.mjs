// Round trips under generated records: schedule CSV export and import, page re-export, and the core's course file as page data.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import fc from 'fast-check';
import { course, makePage, launchBrowser, openPage, workDir } from './support/browser.mjs';
import { openOnEditTab, openEditTab, answerDialogs, importCSV, exportSchedule, waitForToast, clearToasts } from './support/edit.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// Few runs: each one drives the real page through downloads and file choosers. A failure is reported
// as found, unshrunk: shrinking would drive the browser hundreds of times more.
const RUNS = { csv: 8, reexport: 3, courseFile: 4 };
const settings = (numRuns) => ({ numRuns, endOnFailure: true });

// ---- Generated records ----

// Pieces that break naive writers and readers: CSV syntax, formula starts, script-ending text,
// replacement patterns, JavaScript line terminators, characters beyond the BMP and lone surrogates.
const TRICKY_PIECES = [
  '"', '""', ',', '\r', '\n', '\r\n', '\t', "'", "''", '=', '+', '-', '@', '=SUM(A1)', '+1', '-2', '@x',
  '😀', '🌍', '👩‍🔬', '\u{10FFFF}', '\uD800', '\uDFFF', '\uDBFF', '</script>', '</SCRIPT >', '<!--', '<script>',
  '$&', "$'", '$`', '$$', '$1', '\u2028', '\u2029', '\\', '\\u003c', 'é', '\u00A0', ' ', '\u0000', '\uFEFF',
  '__COURSES_DATA_PLACEHOLDER__', 'const courses = ',
];

const piece = fc.oneof(
  { arbitrary: fc.constantFrom(...TRICKY_PIECES), weight: 3 },
  { arbitrary: fc.string({ unit: 'binary', maxLength: 4 }), weight: 1 },
  { arbitrary: fc.string({ maxLength: 6 }), weight: 1 },
);
const shortText = fc.array(piece, { maxLength: 6 }).map((pieces) => pieces.join(''));
const longText = fc.array(piece, { minLength: 200, maxLength: 400 }).map((pieces) => pieces.join(''));

// Any text, empty and long ones included: what the page's own data and its re-export must carry exactly.
const anyText = fc.oneof(
  { arbitrary: shortText, weight: 8 },
  { arbitrary: fc.constant(''), weight: 2 },
  { arbitrary: longText, weight: 1 },
);

// Text as a spreadsheet cell carries it: the import trims cells, so a field has no white space at
// its ends, except a leading tab or carriage return before further text, which the formula guard
// shields from the trimming. Leading apostrophes and formula characters come in often.
const cellText = fc.tuple(fc.constantFrom('', '', '', "'", "''", '=', '+', '-', '@', "'=", '\t', '\r'), anyText)
  .map(([lead, text]) => {
    const core = text.trim();
    return core === '' && lead.trim() === '' ? '' : lead + core;
  });
const nonEmpty = (text) => text.map((value) => (value === '' ? 'x' : value));

const CLOCK_TIMES = ['08:00AM', '9:30AM', '10:45AM', '12:00PM', '01:15PM', '11:59PM'];
// A clock time, alone or with text around it: the import stores the whole cell when it holds one.
const timeCell = fc.oneof(
  { arbitrary: fc.constantFrom(...CLOCK_TIMES), weight: 3 },
  { arbitrary: fc.tuple(shortText, fc.constantFrom(...CLOCK_TIMES), shortText).map(([a, time, b]) => `${a}${time}${b}`.trim()), weight: 1 },
);
const days = fc.constantFrom('M', 'T', 'W', 'R', 'F', 'MW', 'TR', 'MWF', 'MTWRF', 'RM', 'MM');

// A record with the fourteen fields; `text` makes the free-text fields.
function recordOf(text, { crn = text, title = text, daysText = days, start = timeCell, end = timeCell } = {}) {
  return fc.record({
    status: text, crn, subject: text, course_num: text, section: text, title, credits: text, instructor: text,
    days: daysText, time: fc.record({ start, end, raw: text }), dates: text, building: text, room: text, course_number: text,
  }).map((record) => JSON.parse(JSON.stringify(record)));  // plain objects, as pages and files hold them
}

const csvRecord = recordOf(cellText, {
  crn: nonEmpty(cellText), title: nonEmpty(cellText), daysText: fc.oneof(days, fc.constant('')),
  start: fc.oneof(timeCell, fc.constant('')), end: fc.oneof(timeCell, fc.constant('')),
});
const pageRecord = recordOf(anyText);
// The core holds UTF-8 text, which has no lone surrogates: its records are well-formed strings.
const wellFormedText = anyText.map((text) => text.toWellFormed());
const coreRecord = recordOf(wellFormedText, {
  start: fc.constantFrom(...CLOCK_TIMES), end: fc.constantFrom(...CLOCK_TIMES),
});

// ---- Moving records in and out of a page ----

// Records travel as JSON text: JSON.stringify escapes lone surrogates, which the browser protocol would not carry.
async function setWorkingList(page, records) {
  await page.evaluate((json) => { editedCourses = JSON.parse(json); }, JSON.stringify(records));
}
const globalJSON = (page, name) => page.evaluate((global) => JSON.stringify(window.eval(global)), name);

// Same records, keys in the same order: deepEqual shows the difference, the JSON texts the order.
function assertSameRecords(json, expected) {
  assert.deepEqual(JSON.parse(json), expected);
  assert.equal(json, JSON.stringify(expected), 'same key order');
}

function saveFile(name, bytes) {
  const file = path.join(workDir, `${Date.now()}-${Math.random().toString(36).slice(2)}-${name}`);
  writeFileSync(file, bytes);
  return file;
}

// A spreadsheet's reading of CSV text: quoted cells with doubled quotes, cells split at commas, rows at line feeds.
function spreadsheetCells(text) {
  const rows = [[]];
  let cell = '';
  let quoted = false;
  for (let i = 0; i < text.length; i++) {
    const ch = text[i];
    if (quoted) {
      if (ch === '"' && text[i + 1] === '"') { cell += '"'; i++; } else if (ch === '"') quoted = false; else cell += ch;
    } else if (ch === '"' && cell === '') quoted = true;
    else if (ch === ',') { rows.at(-1).push(cell); cell = ''; }
    else if (ch === '\n') { rows.at(-1).push(cell); cell = ''; rows.push([]); }
    else cell += ch;
  }
  rows.at(-1).push(cell);
  return rows;
}

// ---- CSV: export the working list, import the file, same records back ----

const CSV_DEFAULTS = {
  subject: 'GEOG', credits: '0.00', instructor: 'TBA', days: 'MW', start: '09:00AM', end: '10:00AM',
  building: 'Not specified', room: 'Not specified', dates: '01/12/26 - 04/27/26',
};

// What the import makes of a record: the file is UTF-8, so a lone surrogate arrives as U+FFFD; empty
// cells take their defaults; status, raw time and course number are made afresh.
function importedFrom(record) {
  const cell = (value, fallback = '') => (value.toWellFormed() === '' ? fallback : value.toWellFormed());
  const subject = cell(record.subject, CSV_DEFAULTS.subject);
  const courseNum = cell(record.course_num);
  const start = cell(record.time.start, CSV_DEFAULTS.start);
  const end = cell(record.time.end, CSV_DEFAULTS.end);
  return {
    status: 'OPEN', crn: cell(record.crn), subject, course_num: courseNum, section: cell(record.section),
    title: cell(record.title), credits: cell(record.credits, CSV_DEFAULTS.credits),
    instructor: cell(record.instructor, CSV_DEFAULTS.instructor), days: cell(record.days, CSV_DEFAULTS.days),
    time: { start, end, raw: `${start} - ${end}` }, dates: cell(record.dates, CSV_DEFAULTS.dates),
    building: cell(record.building, CSV_DEFAULTS.building), room: cell(record.room, CSV_DEFAULTS.room),
    course_number: `${subject} ${courseNum}`,
  };
}

// The file's order: by instructor, then course number, with the browser's locale comparison, stable.
async function scheduleOrder(page, records) {
  return JSON.parse(await page.evaluate((json) => {
    const collator = new Intl.Collator();
    const list = JSON.parse(json);
    return JSON.stringify(list.slice().sort((a, b) =>
      collator.compare(a.instructor, b.instructor) || collator.compare(a.course_number, b.course_number)));
  }, JSON.stringify(records)));
}

test('CSV: exporting the working list and importing the file gives the same records back', async (t) => {
  const { page, errors, dialogs } = await openOnEditTab(t, browser, makePage([course({ crn: '1' })]));
  let run = 0;
  await fc.assert(fc.asyncProperty(fc.array(csvRecord, { minLength: 1, maxLength: 6 }), async (records) => {
    run += 1;
    await setWorkingList(page, records);
    const files = await exportSchedule(page, dialogs, `round-${run}`);
    const csv = files.find((file) => file.name.endsWith('.csv'));

    // What a spreadsheet sees: every row whole, and no cell it would run as a formula.
    const rows = spreadsheetCells(csv.text);
    assert.equal(rows.length, records.length + 1);
    for (const cells of rows.slice(1)) {
      assert.equal(cells.length, 13, JSON.stringify(cells));
      for (const cell of cells) assert.doesNotMatch(cell, /^[=+\-@\t\r]/, 'a formula start is guarded');
    }

    dialogs.next(true);
    await importCSV(page, csv.bytes, `round-${run}.csv`);
    await waitForToast(page, `Imported ${records.length} courses successfully!`);
    await clearToasts(page);
    const expected = (await scheduleOrder(page, records)).map(importedFrom);
    assertSameRecords(await globalJSON(page, 'editedCourses'), expected);
  }), settings(RUNS.csv));
  assert.deepEqual(errors.map((error) => error.message), []);
});

// ---- Page re-export: the exported page holds the same courses, and exports itself byte for byte ----

test('re-export: the exported page holds the same courses, and its own export is the same files', async (t) => {
  const { page, errors, dialogs } = await openOnEditTab(t, browser, makePage([course({ crn: '1' })]));
  let run = 0;
  await fc.assert(fc.asyncProperty(fc.array(pageRecord, { maxLength: 6 }), async (records) => {
    run += 1;
    await setWorkingList(page, records);
    const first = await exportSchedule(page, dialogs, `first-${run}`);
    assertSameRecords(JSON.stringify(JSON.parse(first[2].text)), records);

    const opened = await openPage(browser, saveFile('export.html', first[0].bytes));
    try {
      assertSameRecords(await globalJSON(opened.page, 'courses'), records);
      const openedDialogs = answerDialogs(opened.page);
      await openEditTab(opened.page);
      const second = await exportSchedule(opened.page, openedDialogs, `first-${run}`);
      assert.deepEqual(second.map((file) => file.name), first.map((file) => file.name));
      second.forEach((file, i) => assert.ok(file.bytes.equals(first[i].bytes), `${file.name} is byte-identical`));
      assert.deepEqual(opened.errors.map((error) => error.message), []);
    } finally {
      await opened.context.close();
    }
  }), settings(RUNS.reexport));
  assert.deepEqual(errors.map((error) => error.message), []);
});

// ---- Course file: the core's course file, given to the page as its data, shows the same records ----

test('course file: the course file written by the core, as the page data, gives the same records', async () => {
  const courseFileTool = process.env.CORVANE_TEST_COURSE_FILE_TOOL;
  assert.ok(courseFileTool, 'CORVANE_TEST_COURSE_FILE_TOOL is set by ctest');
  let run = 0;
  await fc.assert(fc.asyncProperty(fc.array(coreRecord, { minLength: 1, maxLength: 8 }), async (records) => {
    run += 1;
    const input = saveFile('records.json', JSON.stringify(records));
    const courseFile = path.join(workDir, `course-file-${run}.json`);
    execFileSync(courseFileTool, [input, courseFile]);
    const bytes = readFileSync(courseFile);
    assert.ok(bytes.every((byte) => byte < 0x80), 'the course file is ASCII');
    assertSameRecords(JSON.stringify(JSON.parse(bytes.toString('utf8'))), records);

    const html = path.join(workDir, `course-file-${run}.html`);
    execFileSync(process.env.CORVANE_TEST_PAGE_TOOL, [courseFile, html]);
    const opened = await openPage(browser, html);
    try {
      assertSameRecords(await globalJSON(opened.page, 'courses'), records);
      assert.deepEqual(opened.errors.map((error) => error.message), []);
    } finally {
      await opened.context.close();
    }
  }), settings(RUNS.courseFile));
});

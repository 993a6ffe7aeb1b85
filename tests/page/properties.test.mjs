// Round trips under generated records through the browser: page re-export, and the core's course file as page data.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import fc from 'fast-check';
import { CLOCK_TIMES, anyText, days, timeCell } from '../model/support/arbitraries.mjs';
import { course, makePage, launchBrowser, openPage, workDir } from './support/browser.mjs';
import { openOnEditTab, openEditTab, answerDialogs, exportSchedule } from './support/edit.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// Few runs: each one drives the real page through downloads and page loads. A failure is reported
// as found, unshrunk: shrinking would drive the browser hundreds of times more.
const RUNS = { reexport: 3, courseFile: 4 };
const settings = (numRuns) => ({ numRuns, endOnFailure: true });

// ---- Generated records ----

// A record with the fourteen fields; `text` makes the free-text fields.
function recordOf(text, { crn = text, title = text, daysText = days, start = timeCell, end = timeCell } = {}) {
  return fc.record({
    status: text, crn, subject: text, course_num: text, section: text, title, credits: text, instructor: text,
    days: daysText, time: fc.record({ start, end, raw: text }), dates: text, building: text, room: text, course_number: text,
  }).map((record) => JSON.parse(JSON.stringify(record)));  // plain objects, as pages and files hold them
}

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

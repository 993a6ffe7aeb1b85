// The edit tab under random sequences of real clicks (the editor, its duplicate and delete buttons, the
// import file choosers, the export downloads, the conflict cards' ignore buttons, the reset buttons and a
// reload with its Restore), checked against the plain model of the Node suite after every step.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import fc from 'fast-check';
import { model } from '../model/support/model.mjs';
import { parseXml } from '../model/support/xml.mjs';
import {
  ScheduleModel, csvExportOrder, editorFields, importRows, importedRecord, originalCourses, rowRecords, scheduleCsv,
} from '../model/support/schedule-model.mjs';
import { launchBrowser, makePage, openPage, reloadAfterStorage } from './support/browser.mjs';
import {
  answerDialogs, exportSchedule, fillEditor, importCSV, openEditTab, saveEditor, untilPageSays, waitForToast,
} from './support/edit.mjs';

const ScheduleCsv = model('csv');
const Workbook = model('workbook');
const ScheduleChanges = model('changes');

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// Few short runs: each step is real clicks on a real page. .ci/run sets CORVANE_PAGE_MODEL_RUNS for more. A
// failure is reported as found, unshrunk: shrinking would drive the browser hundreds of times more.
const RUNS = Number(process.env.CORVANE_PAGE_MODEL_RUNS) || 3;
const MAX_COMMANDS = 8;

const courses = originalCourses();
const json = (value) => JSON.stringify(value);
const sorted = (items) => [...items].sort();
const escapeRegExp = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

// ---- What the page shows must agree with the model ----

// The edit calendar's blocks as { crn, edited }, the conflict cards of both lists as { signature, hidden },
// and the ignore lists as stored.
const shownState = (page) => page.evaluate(() => {
  const crnOf = (block) => [...block.querySelectorAll('.tooltip-row')]
    .find((row) => row.querySelector('.tooltip-label')?.textContent === 'CRN:')?.querySelector('.tooltip-value').textContent;
  const cards = (selector) => [...document.querySelectorAll(`#editConflictsContent ${selector}`)]
    .map((card) => ({ signature: card.dataset.signature, hidden: card.classList.contains('conflict-hidden') }));
  const stored = (key) => JSON.parse(localStorage.getItem(key) ?? '[]');
  return {
    list: JSON.stringify(editedCourses),
    marks: [...editedCRNs],
    count: document.getElementById('editCount').textContent,
    blocks: [...document.querySelectorAll('#editCalendarBody .course-block:not(.more-block)')]
      .map((block) => ({ crn: crnOf(block), edited: block.classList.contains('edited') })),
    rooms: cards('.conflict-group'),
    people: cards('.instructor-conflict'),
    ignored: { edit: stored('editIgnoredConflicts'), editInstructor: stored('editIgnoredInstructorConflicts') },
  };
});

async function assertAgrees(expected, { page, errors }) {
  const shown = await shownState(page);
  assert.equal(shown.list, json(expected.records), 'working list');
  assert.deepEqual(sorted(shown.marks), sorted(expected.changed), 'change marks');
  assert.equal(shown.count, String(expected.changed.size), 'unsaved changes count');
  assert.deepEqual(sorted(new Set(shown.blocks.map((block) => block.crn))), sorted(new Set(expected.records.map((record) => record.crn))),
    'a block for every course');
  for (const block of shown.blocks) assert.equal(block.edited, expected.changed.has(block.crn), `block of ${block.crn} marked as edited`);
  const cardsOf = (groups, list) => groups.map((group) => ({ signature: group.signature, hidden: expected.ignored[list].has(group.signature) }));
  assert.deepEqual(shown.rooms, cardsOf(expected.roomGroups(), 'edit'), 'room conflict cards');
  assert.deepEqual(shown.people, cardsOf(expected.instructorGroups(), 'editInstructor'), 'instructor conflict cards');
  for (const list of ['edit', 'editInstructor']) {
    assert.deepEqual(sorted(shown.ignored[list]), sorted(expected.ignored[list]), `${list} ignore list as stored`);
  }
  assert.deepEqual(errors.map((error) => error.message), [], 'no page errors');
}

// ---- The user's actions ----

const crnAt = (expected, pick) => expected.records[pick % expected.records.length].crn;
const hasCourses = (expected) => expected.records.length > 0;

// Opens the editor on a block of the course with this CRN (the editor then works on the first course
// with it, whichever of them was clicked).
async function openCourse(page, crn) {
  await page.locator('#editCalendarBody .course-block', {
    has: page.locator('.tooltip-row', { hasText: new RegExp(`^CRN: ${escapeRegExp(crn)}$`) }),
  }).first().click();
  await page.waitForSelector('#editModal', { state: 'visible' });
}

// Every field typed, so that what is saved does not depend on which block opened the editor.
async function fillAll(page, fields) {
  const { crn, subject, course_num: courseNum, section, title, credits, instructor, days, start, end, building, room, dates } = fields;
  await fillEditor(page, { crn, subject, course_num: courseNum, section, title, credits, instructor, days, start, end, building, room, dates });
}

// A step that has not ended by then has hung (a word the page never says, a download that never comes).
const STEP_LIMIT_MS = 60000;

// A step whose action ends with the toast it waits for (or the page's own word), then the check.
const command = (name, check, act) => ({
  check,
  async run(expected, real) {
    let timer;
    const hung = new Promise((resolve, reject) => {
      timer = setTimeout(() => reject(new Error(`the step "${name}" did not end within ${STEP_LIMIT_MS / 1000} s`)), STEP_LIMIT_MS);
    });
    try {
      await Promise.race([act(expected, real), hung]);
    } finally {
      clearTimeout(timer);
    }
    await assertAgrees(expected, real);
  },
  toString: () => name,
});

// Imports a file through its button and file chooser, confirming the replacement when there is one.
async function importFile(expected, { page, dialogs }, rows, kind) {
  const records = rowRecords(expected, rows);
  expected.import(records.map((record) => importedRecord(record, kind === 'csv' ? {} : { status: record.status })));
  if (records.length > 0) dialogs.next(true);
  const outcome = await untilPageSays(page, 'schedule-import-done', async () => {
    if (kind === 'csv') {
      await importCSV(page, scheduleCsv(records));
      return;
    }
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#importXlsxBtn')]);
    await chooser.setFiles({ name: 'schedule.xlsx', mimeType: Workbook.SPREADSHEET_MIME, buffer: Buffer.from(Workbook.buildScheduleWorkbook(records)) });
  });
  assert.equal(outcome, records.length > 0 ? 'imported' : 'no courses');
}

let exports = 0;
// The models of the runs that have exported within their sequence.
const exported = new WeakSet();

// Export Schedule and Export Spreadsheet, each download read back.
async function exportAll(expected, { page, dialogs }) {
  exports += 1;
  const [html, csv, jsonFile] = await exportSchedule(page, dialogs, `sequence-${exports}`);
  assert.equal(json(ScheduleChanges.recordsFromPageText(html.text)), json(expected.records), 'exported page');
  assert.equal(json(JSON.parse(jsonFile.text)), json(expected.records), 'exported JSON');
  assert.equal(json(ScheduleCsv.readScheduleCSV(csv.text).imported),
    json(csvExportOrder(expected.records).map((record) => importedRecord(record))), 'exported CSV');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#exportXlsxBtn')]);
  const rows = await Workbook.readFirstSheetRows(new Uint8Array(readFileSync(await download.path())), parseXml);
  assert.equal(json(Workbook.scheduleRecordsFromRows(rows, [])),
    json(expected.records.map((record) => importedRecord(record, { status: record.status }))), 'exported spreadsheet');
}

// A reload past the leave-page question (asked while there are marks), then Restore when a list is kept
// (always, unless the page is back where it started).
async function reload(expected, { page, dialogs }) {
  if (expected.changed.size > 0) dialogs.next(true);
  await reloadAfterStorage(page);
  await openEditTab(page);
  const unchanged = expected.changed.size === 0 && json(expected.records) === json(courses);
  if (!unchanged) await page.click('#restoreEditsBanner button:has-text("Restore")');
  assert.equal(await page.isVisible('#restoreEditsBanner'), false);
}

const LABELS = {
  edit: { reveal: '👁 Show ignored conflicts (', reset: '↶ Reset All Ignored Conflicts (', card: '.conflict-group' },
  editInstructor: {
    reveal: '👁 Show ignored instructor conflicts (', reset: '↶ Reset All Ignored Instructor Conflicts (', card: '.instructor-conflict',
  },
};
const groupsOf = (expected, list) => (list === 'edit' ? expected.roomGroups() : expected.instructorGroups());

// Ignores a shown card, or shows an ignored one again (after revealing the ignored cards if they are hidden).
async function toggleCard(expected, { page }, list, pick) {
  const signatures = groupsOf(expected, list).map((group) => group.signature);
  const signature = signatures[pick % signatures.length];
  const card = page.locator(`#editConflictsContent ${LABELS[list].card}[data-signature=${json(signature)}]`).first();
  if (!(await card.isVisible())) await page.click(`#editConflictsContent .conflict-reveal-btn:has-text(${json(LABELS[list].reveal)})`);
  const ignoring = !expected.ignored[list].has(signature);
  expected.toggleIgnored(list, signature);
  await card.locator('.conflict-ignore-btn').click();
  await page.waitForFunction(([selector, hidden]) => document.querySelector(selector)?.classList.contains('conflict-hidden') === hidden,
    [`#editConflictsContent ${LABELS[list].card}[data-signature=${json(signature)}]`, ignoring]);
}

const commands = [
  editorFields.map((fields) => command(`add ${json(fields)}`, () => true, async (expected, { page }) => {
    expected.add(fields);
    await page.click('text=➕ Add New Course');
    await fillAll(page, fields);
    await saveEditor(page);
    await waitForToast(page, '✅ Course saved successfully!');
  })),
  fc.tuple(fc.nat(), editorFields).map(([pick, fields]) => command(`change #${pick} to ${json(fields)}`, hasCourses, async (expected, { page }) => {
    const crn = crnAt(expected, pick);
    expected.change(crn, fields);
    await openCourse(page, crn);
    await fillAll(page, fields);
    await saveEditor(page);
    await waitForToast(page, '✅ Course saved successfully!');
  })),
  fc.nat().map((pick) => command(`duplicate #${pick}`, hasCourses, async (expected, { page }) => {
    const crn = crnAt(expected, pick);
    expected.duplicate(crn);
    await openCourse(page, crn);
    await page.click('#duplicateCourseBtn');
    await waitForToast(page, '📋 Course duplicated successfully!');
  })),
  fc.nat().map((pick) => command(`delete #${pick}`, hasCourses, async (expected, { page, dialogs }) => {
    const crn = crnAt(expected, pick);
    expected.delete(crn);
    await openCourse(page, crn);
    dialogs.next(true);
    await page.click('#deleteCourseBtn');
    await waitForToast(page, '🗑️ Course deleted');
  })),
  importRows.map((rows) => command(`import CSV ${json(rows)}`, () => true, (expected, real) => importFile(expected, real, rows, 'csv'))),
  importRows.map((rows) => command(`import spreadsheet ${json(rows)}`, () => true, (expected, real) => importFile(expected, real, rows, 'xlsx'))),
  // Chromium takes at most ten downloads from one page: one export within the sequence (four files) and
  // the closing one stay below that.
  fc.constant(command('export', (expected) => !exported.has(expected), (expected, real) => {
    exported.add(expected);
    return exportAll(expected, real);
  })),
  fc.tuple(fc.constantFrom('edit', 'editInstructor'), fc.nat()).map(([list, pick]) => command(`toggle ${list} #${pick}`,
    (expected) => groupsOf(expected, list).length > 0, (expected, real) => toggleCard(expected, real, list, pick))),
  // The reset button stands under a list with cards while anything is ignored.
  fc.constantFrom('edit', 'editInstructor').map((list) => command(`reset ${list}`,
    (expected) => expected.ignored[list].size > 0 && groupsOf(expected, list).length > 0, async (expected, { page, dialogs }) => {
      expected.resetIgnored(list);
      dialogs.next(true);
      await page.click(`#editConflictsContent button:has-text(${json(LABELS[list].reset)})`);
      await page.waitForFunction((key) => localStorage.getItem(key) === null,
        list === 'edit' ? 'editIgnoredConflicts' : 'editIgnoredInstructorConflicts');
    })),
  fc.constant(command('reload', () => true, reload)),
];

test('random click sequences on the edit tab agree with the model, then export and reload', async () => {
  const file = makePage(courses);
  await fc.assert(fc.asyncProperty(fc.commands(commands, { maxCommands: MAX_COMMANDS }), async (sequence) => {
    const { context, page, errors } = await openPage(browser, file);
    try {
      const dialogs = answerDialogs(page);
      await openEditTab(page);
      const real = { page, dialogs, errors };
      const expected = new ScheduleModel(courses);
      await assertAgrees(expected, real);
      await fc.asyncModelRun(() => ({ model: expected, real }), sequence);
      // Every sequence ends with its work exported and read back, and a reload that restores it.
      for (const last of [command('export', () => true, exportAll), command('reload', () => true, reload)]) await last.run(expected, real);
    } finally {
      await context.close();
    }
  }), { numRuns: RUNS, endOnFailure: true, includeErrorInReport: true });
});

// The edit tab's state under random sequences of edits, imports, exports, ignores, resets and reloads,
// checked against a plain model after every step: the working list, its change marks, the conflict lists,
// the ignore lists, what an export reads back as, and what a reload restores.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { model } from './support/model.mjs';
import { loadPageState, memoryStorage } from './support/page-state.mjs';
import { parseXml } from './support/xml.mjs';
import {
  ScheduleModel, csvExportOrder, editorFields, importRows, importedRecord, originalCourses, rowRecords, scheduleCsv,
} from './support/schedule-model.mjs';

const KeptList = model('kept-list');
const Records = model('records');
const RoomClashes = model('room-clashes');
const InstructorClashes = model('instructor-clashes');
const ScheduleCsv = model('csv');
const Workbook = model('workbook');
const PageExport = model('page-export');
const ScheduleChanges = model('changes');

// Runs of the sequences: a few seconds here; .ci/run sets CORVANE_MODEL_RUNS for a longer search.
const RUNS = Number(process.env.CORVANE_MODEL_RUNS) || 150;
const MAX_COMMANDS = 30;

const courses = originalCourses();
const KEPT_KEY = 'keptEdits:test';
// The export template's one part that matters here: where the data go.
const TEMPLATE = Buffer.from('<script>\n        const courses = __COURSES_DATA_PLACEHOLDER__;\n</script>').toString('base64');

// ---- The page, as the state layer and the kept list run it ----

// A loaded page over `storage`: its state, and its kept list, which follows each edit and import as the
// page keeps it (nothing when the list is back where the page started). `restore` answers the page's
// offer of a kept list.
function loadPage(storage, { restore = true } = {}) {
  const state = loadPageState(courses, storage).PageState;
  const keptList = KeptList.create(courses);
  keptList.noteCopies(state.editedCourses);
  const kept = storage.getItem(KEPT_KEY) === null ? null : keptList.readKept(storage.getItem(KEPT_KEY));
  if (kept && restore) state.replaceWorkingList(kept.courses, new Set(kept.changedCRNs), { reason: 'restore' });
  state.subscribe('workingList', ({ reason }) => {
    if (reason !== 'edit' && reason !== 'import') return;
    if (state.editedCRNs.size === 0 && Records.sameRecords(state.editedCourses, courses)) storage.removeItem(KEPT_KEY);
    else storage.setItem(KEPT_KEY, keptList.keptText(new Date().toISOString(), state.editedCRNs, state.editedCourses));
  });
  return { storage, state };
}

// The editor's form fields as the record model takes them.
const editorRecord = (fields) => Records.editorRecord({ ...fields, courseNum: fields.course_num });

// The end of an import: the working list replaced by the file's courses, each marked, unless it has none.
function importRecords(state, imported) {
  if (imported.length > 0) state.replaceWorkingList(imported, new Set(imported.map((course) => course.crn)), { reason: 'import' });
}

// ---- What must hold after every step ----

const json = (value) => JSON.stringify(value);
const sorted = (items) => [...items].sort();

function assertSameState(expected, state, what) {
  assert.equal(json(state.editedCourses), json(expected.records), `${what}: working list`);
  assert.deepEqual(sorted(state.editedCRNs), sorted(expected.changed), `${what}: change marks`);
  for (const list of ['edit', 'editInstructor']) {
    assert.deepEqual(sorted(state.ignoreLists[list].signatures), sorted(expected.ignored[list]), `${what}: ${list} ignore list`);
  }
}

async function assertAgrees(expected, page) {
  const { state } = page;
  assertSameState(expected, state, 'the page');
  const list = state.editedCourses;

  // The conflict lists, courses by their places in the working list.
  const rooms = RoomClashes.findEditRoomConflicts(list).map((group) => ({
    room: group.room, sharedDays: [...group.sharedDays], overlapStart: group.overlapStart, overlapEnd: group.overlapEnd,
    courses: group.courses.map((course) => list.indexOf(course)), signature: RoomClashes.getEditConflictSignature(group),
  }));
  assert.deepEqual(rooms, expected.roomGroups(), 'room conflicts');
  const people = InstructorClashes.findInstructorConflicts(list).map((group) => ({
    instructor: group.instructor, days: group.days, courses: group.courses.map((course) => list.indexOf(course)),
    signature: InstructorClashes.getInstructorConflictSignature(group),
  }));
  assert.deepEqual(people, expected.instructorGroups(), 'instructor conflicts');

  // Every export reads back as the same records: the page and the JSON whole, the CSV and the workbook as
  // an import reads them.
  assert.equal(json(ScheduleChanges.recordsFromPageText(PageExport.buildExportedPage(TEMPLATE, list))), json(expected.records), 'page export');
  assert.equal(json(JSON.parse(PageExport.scheduleJson(list))), json(expected.records), 'JSON export');
  assert.equal(json(ScheduleCsv.readScheduleCSV(ScheduleCsv.buildScheduleCSV(list)).imported),
    json(csvExportOrder(expected.records).map((record) => importedRecord(record))), 'CSV export');
  const rows = await Workbook.readFirstSheetRows(Workbook.buildScheduleWorkbook(list), parseXml);
  assert.equal(json(Workbook.scheduleRecordsFromRows(rows, [])),
    json(expected.records.map((record) => importedRecord(record, { status: record.status }))), 'spreadsheet export');

  // A reload gives exactly this state again.
  assertSameState(expected, loadPage(page.storage).state, 'after a reload');
}

// ---- The commands ----

// A course of the working list, picked by a number.
const crnAt = (expected, pick) => expected.records[pick % expected.records.length].crn;
const hasCourses = (expected) => expected.records.length > 0;

const command = (name, check, act) => ({
  check,
  async run(expected, page) {
    act(expected, page);
    await assertAgrees(expected, page);
  },
  toString: () => name,
});

const commands = [
  editorFields.map((fields) => command(`add ${json(fields)}`, () => true, (expected, { state }) => {
    expected.add(fields);
    state.saveCourse(-1, editorRecord(fields), '');
  })),
  fc.tuple(fc.nat(), editorFields).map(([pick, fields]) => command(`change #${pick} to ${json(fields)}`, hasCourses, (expected, { state }) => {
    const crn = crnAt(expected, pick);
    expected.change(crn, fields);
    state.saveCourse(state.editedCourses.findIndex((course) => course.crn === crn), editorRecord(fields), crn);
  })),
  fc.nat().map((pick) => command(`duplicate #${pick}`, hasCourses, (expected, { state }) => {
    const crn = crnAt(expected, pick);
    expected.duplicate(crn);
    const source = state.editedCourses.find((course) => course.crn === crn);
    state.addCourse(Records.duplicateRecord(source, state.editedCourses));
  })),
  fc.nat().map((pick) => command(`delete #${pick}`, hasCourses, (expected, { state }) => {
    const crn = crnAt(expected, pick);
    expected.delete(crn);
    assert.equal(state.deleteCourse(crn), true);
  })),
  importRows.map((rows) => command(`import CSV ${json(rows)}`, () => true, (expected, { state }) => {
    const records = rowRecords(expected, rows);
    expected.import(records.map((record) => importedRecord(record)));
    importRecords(state, ScheduleCsv.readScheduleCSV(scheduleCsv(records)).imported);
  })),
  importRows.map((rows) => ({
    check: () => true,
    async run(expected, page) {
      const records = rowRecords(expected, rows);
      expected.import(records.map((record) => importedRecord(record, { status: record.status })));
      const sheet = await Workbook.readFirstSheetRows(Workbook.buildScheduleWorkbook(records), parseXml);
      importRecords(page.state, Workbook.scheduleRecordsFromRows(sheet, []));
      await assertAgrees(expected, page);
    },
    toString: () => `import spreadsheet ${json(rows)}`,
  })),
  // The exported page, opened, starts from the exported records with nothing marked.
  fc.constant(command('export and open the exported page', () => true, (expected, { state }) => {
    const exported = ScheduleChanges.recordsFromPageText(PageExport.buildExportedPage(TEMPLATE, state.editedCourses));
    const opened = loadPageState(exported, memoryStorage()).PageState;
    assert.equal(json(opened.editedCourses), json(expected.records));
    assert.equal(opened.editedCRNs.size, 0);
  })),
  fc.tuple(fc.constantFrom('edit', 'editInstructor'), fc.nat()).map(([list, pick]) => command(`toggle ${list} #${pick}`,
    (expected) => expected.signatures(list).length > 0, (expected, { state }) => {
      const signatures = expected.signatures(list);
      const signature = signatures[pick % signatures.length];
      expected.toggleIgnored(list, signature);
      state.toggleIgnoredConflict(list, signature);
    })),
  fc.constantFrom('edit', 'editInstructor').map((list) => command(`reset ${list}`, () => true, (expected, { state }) => {
    expected.resetIgnored(list);
    state.resetIgnoredConflicts(list);
  })),
  fc.constant({
    check: () => true,
    async run(expected, page) {
      page.state = loadPage(page.storage).state;
      await assertAgrees(expected, page);
    },
    toString: () => 'reload',
  }),
];

test('random edit sequences agree with the model after every step', async () => {
  await fc.assert(fc.asyncProperty(fc.commands(commands, { maxCommands: MAX_COMMANDS }), async (sequence) => {
    const storage = memoryStorage();
    const page = loadPage(storage);
    const expected = new ScheduleModel(courses);
    await assertAgrees(expected, page);
    await fc.asyncModelRun(() => ({ model: expected, real: page }), sequence);
  }), { numRuns: RUNS, includeErrorInReport: true });
});

// Edit-tab benchmark of the calendar page at 300 and 3,000 courses (30 instructors, 44 rooms), in one
// headless Chromium run: switching to Edit Schedule and back, opening the course editor, saving one course,
// ignoring one edit-mode conflict and opening a "+N more" list of the edit calendar, each from the click
// event to the next frame; importing a 3,000-row CSV (script and layout, leaving out the import's fixed
// pause); the 3,000/300 ratios; the JavaScript heap with the edit tab open and the element count after load
// and with the edit tab open; then the .xlsx export and import of 3,000 courses against the CSV's; and the
// Changes tab with a tenth of the courses changed (at 3,000: 300 changes), opened, and reopened after one
// save with its marks on the calendars. Medians of the runs.
// usage: node bench/page_edit_bench.mjs [runs, at least 5; default 7]   (after ./test.sh has built the tools)
import {
  SIZES, INSTRUCTORS, ROOMS, runsFromArguments, schedule, launchBrowser, makePage, openBenchPage,
  timedClick, plainClick, memory, median, settle, printTable,
} from './page_bench_support.mjs';

const RUNS = runsFromArguments();

const findTab = (name) => document.querySelector(`.tab-btn[data-tab="${name}"]`);
const findEditBlock = (index) => document.querySelectorAll('#edit-wednesday .course-block:not(.more-block)')[index];
const findEditMoreBlock = () => document.querySelector('#edit-wednesday .more-block');
const findCloseMore = () => document.querySelector('#moreModal .close-btn');
const findSave = () => document.querySelector('#editCourseForm button[type="submit"]');
const findIgnoreButton = () => [...document.querySelectorAll('#editConflictsContent .conflict-group')]
  .find((card) => !card.classList.contains('conflict-hidden'))?.querySelector('.conflict-ignore-btn');

function csvOf(courses) {
  const cell = (text) => (/[",\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text);
  const header = 'CRN,Subject,CourseNum,Section,Title,Credits,Instructor,Days,StartTime,EndTime,Building,Room,Dates';
  return [header, ...courses.map((c) => [c.crn, c.subject, c.course_num, c.section, c.title, c.credits, c.instructor,
    c.days, c.time.start, c.time.end, c.building, c.room, c.dates].map(cell).join(','))].join('\n');
}

// The import from its start to the edit tab drawn again with its layout: the parse up to the confirmation,
// the working list replaced and the tab redrawn at once. `which` is "csv" or "xlsx"; `text` the file, or the
// page's prepared one.
async function timeImport({ which, text }) {
  window.confirm = () => true;
  const start = performance.now();
  if (which === 'xlsx') await importScheduleSpreadsheet(text ?? benchWorkbook);
  else importScheduleCSV(text ?? benchCSV);
  void document.body.offsetHeight;
  return performance.now() - start;
}

async function measure(browser, size, csv) {
  const { context, page, errors, cdp } = await openBenchPage(browser, makePage(schedule(size)));
  const afterLoad = await memory(page, cdp);
  const samples = {};
  const sample = async (name, time) => { (samples[name] ??= []).push(await time); };
  for (let run = 0; run < RUNS; run++) {
    await sample('switching to Edit Schedule', timedClick(page, findTab, 'edit-schedule'));
    await sample('back to All Courses', timedClick(page, findTab, 'all-courses'));
  }
  await plainClick(page, '.tab-btn[data-tab="edit-schedule"]');
  await settle(page);
  const withEditTab = await memory(page, cdp);
  for (let run = 0; run < RUNS; run++) {
    await sample('opening the course editor', timedClick(page, findEditBlock, run));
    await page.fill('#editTitle', `Saved in run ${run}`);
    await sample('saving one course', timedClick(page, findSave));
    await sample('ignoring one edit-mode conflict', timedClick(page, findIgnoreButton));
    await page.evaluate(() => resetEditIgnoredConflicts());
    await settle(page);
    if (await page.evaluate(() => document.querySelector('#edit-wednesday .more-block') !== null)) {
      await sample('opening a "+N more" list', timedClick(page, findEditMoreBlock));
      await sample('closing a "+N more" list', timedClick(page, findCloseMore));
    }
  }
  const groups = await page.evaluate(() => detectEditModeConflicts().length);
  for (let run = 0; run < RUNS; run++) {
    (samples['import a 3,000-row CSV (in script)'] ??= []).push(await page.evaluate(timeImport, { which: 'csv', text: csv }));
    await settle(page);
  }
  await context.close();
  if (errors.length > 0) throw errors[0];
  const times = Object.fromEntries(Object.entries(samples).map(([name, values]) => [name, median(values)]));
  return { times, afterLoad, withEditTab, groups };
}

// A working list a tenth of whose courses differ from the page's own: a third of those moved to another
// room, a third deleted, a third new copies, as a restore of kept edits would bring it.
function changeTenth() {
  const list = JSON.parse(JSON.stringify(courses));
  const share = Math.floor(list.length / 30);
  for (let i = 0; i < share; i++) list[i * 10].room = `${list[i * 10].room}A`;
  const removed = new Set(Array.from({ length: share }, (_, i) => list[i * 10 + 5].crn));
  const kept = list.filter((course) => !removed.has(course.crn));
  for (let i = 0; i < share; i++) kept.push({ ...list[i * 10 + 3], crn: String(90000 + i), section: '99' });
  PageState.replaceWorkingList(kept, new Set(kept.slice(-share).map((course) => course.crn)), { reason: 'restore' });
  return ScheduleChanges.summaryText(ScheduleChanges.compareSchedules(courses, kept));
}

// The Changes tab of a list with a tenth of its courses changed: opening it, and after one save in the
// editor with the marks shown on both calendars (the comparison, the main grid's marks and the edit
// calendar follow the save), reopening it.
async function measureChanges(browser, size) {
  const { context, page, errors } = await openBenchPage(browser, makePage(schedule(size)));
  const summary = await page.evaluate(changeTenth);
  const samples = {};
  const sample = async (name, time) => { (samples[name] ??= []).push(await time); };
  for (let run = 0; run < RUNS; run++) {
    await sample('opening the Changes tab', timedClick(page, findTab, 'changes'));
    await plainClick(page, '.tab-btn[data-tab="all-courses"]');
    await settle(page);
  }
  await plainClick(page, '.tab-btn[data-tab="changes"]');
  await page.check('#showChangesToggle');
  await plainClick(page, '.tab-btn[data-tab="edit-schedule"]');
  await settle(page);
  for (let run = 0; run < RUNS; run++) {
    await page.evaluate((index) => document.querySelectorAll('#edit-wednesday .course-block')[index].click(), run);
    await page.fill('#editTitle', `Saved in run ${run}`);
    await sample('saving one course, changes marked', timedClick(page, findSave));
    await sample('reopening Changes after one save', timedClick(page, findTab, 'changes'));
    await plainClick(page, '.tab-btn[data-tab="edit-schedule"]');
    await settle(page);
  }
  await context.close();
  if (errors.length > 0) throw errors[0];
  return { summary, times: Object.fromEntries(Object.entries(samples).map(([name, values]) => [name, median(values)])) };
}

// Spreadsheet exchange of 3,000 courses: the .xlsx export (workbook and download), the file read into
// records, and the whole import (read, records, and the edit tab rebuilt), each against the schedule CSV
// of the same list in the same page.
// The import is timed up to its confirmation and from the rebuild on, leaving out the 100 ms pause.
async function measureSpreadsheet(browser, size) {
  const { context, page, errors } = await openBenchPage(browser, makePage(schedule(size)));
  await page.evaluate(() => {
    window.benchWorkbook = Workbook.buildScheduleWorkbook(editedCourses);
    window.benchCSV = ScheduleCsv.buildScheduleCSV(editedCourses);
  });
  const times = { xlsxExport: [], csvExport: [], xlsxRead: [], csvRead: [], xlsxImport: [], csvImport: [] };
  for (let run = 0; run < RUNS; run++) {
    for (const kind of ['xlsx', 'csv']) {
      times[`${kind}Export`].push(await page.evaluate((which) => {
        const start = performance.now();
        if (which === 'xlsx') exportScheduleSpreadsheet();
        else downloadFile(ScheduleCsv.buildScheduleCSV(editedCourses), 'bench.csv', 'text/csv');
        return performance.now() - start;
      }, kind));
      // The file read into records alone: the rest of an import is the edit tab's rebuild, the same for both.
      times[`${kind}Read`].push(await page.evaluate(async (which) => {
        const start = performance.now();
        if (which === 'xlsx') {
          Workbook.scheduleRecordsFromRows(await Workbook.readFirstSheetRows(benchWorkbook, ImportFlow.parseXmlDocument), []);
        } else {
          ScheduleCsv.readScheduleCSV(benchCSV);
        }
        return performance.now() - start;
      }, kind));
      times[`${kind}Import`].push(await page.evaluate(timeImport, { which: kind }));
    }
  }
  const workbookBytes = await page.evaluate(() => benchWorkbook.length);
  await context.close();
  if (errors.length > 0) throw errors[0];
  console.log(`\nSpreadsheet exchange of ${size.toLocaleString('en-US')} courses (workbook ${(workbookBytes / 1024).toFixed(0)} KB), median of ${RUNS} runs (ms)`);
  console.log(`${'operation'.padEnd(34)}${'.xlsx'.padStart(10)}${'CSV'.padStart(10)}${'ratio'.padStart(8)}`);
  for (const [label, key] of [['export', 'Export'], ['read into records', 'Read'], ['import (edit tab rebuilt)', 'Import']]) {
    const xlsx = median(times[`xlsx${key}`]);
    const csv = median(times[`csv${key}`]);
    console.log(`${label.padEnd(34)}${xlsx.toFixed(1).padStart(10)}${csv.toFixed(1).padStart(10)}${(xlsx / csv).toFixed(1).padStart(8)}`);
  }
}

const browser = await launchBrowser();
const results = {};
try {
  const csv = csvOf(schedule(3000));
  for (const size of SIZES) {
    results[size] = await measure(browser, size, csv);
    const changes = await measureChanges(browser, size);
    Object.assign(results[size].times, changes.times);
    results[size].changes = changes.summary;
  }
  await measureSpreadsheet(browser, 3000);
} finally {
  await browser.close();
}

const bySize = (pick) => Object.fromEntries(SIZES.map((size) => [size, pick(results[size])]));
console.log(`Edit tab of the calendar page: ${INSTRUCTORS} instructors, ${ROOMS} rooms; median of ${RUNS} runs`);
for (const size of SIZES) {
  console.log(`  ${size} courses: ${results[size].groups} edit-mode conflict groups; changes: ${results[size].changes}`);
}
console.log();
printTable('Interactions, from the click event to the next frame (target at 3,000: <= 100 ms)',
  Object.keys(results[3000].times).map((name) => [name, bySize((r) => r.times[name]),
    name.startsWith('import') ? '' : '<= 4x']));
console.log();
printTable('JavaScript heap with the edit tab open', [['heap in use', bySize((r) => r.withEditTab.heap)]], { unit: 'MB' });
printTable('Elements in the document (target at 3,000: <= 3x the figure at 300)', [
  ['after load', bySize((r) => r.afterLoad.elements), '<= 3x'],
  ['with the edit tab open', bySize((r) => r.withEditTab.elements), '<= 3x'],
], { unit: '', digits: 0 });

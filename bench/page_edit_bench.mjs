// Edit-tab timings of the calendar page at 300 and 3,000 courses: opening the edit tab, saving one course
// (the full refresh), importing a 3,000-row CSV. Prints the median of several runs and the 3,000-to-300 ratio.
// Then the .xlsx export and import of 3,000 courses against the CSV's.
//
//   CORVANE_TEST_PAGE_TOOL=build/tests/corvane_test_page node bench/page_edit_bench.mjs [runs]
//
// Times are taken inside the page around the script work and a forced layout, so they leave out the
// browser's round trips with the test driver; the import leaves out its fixed 100 ms pause.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
process.env.CORVANE_TEST_PAGE_TOOL ??= path.join(root, 'build', 'tests', 'corvane_test_page');
const { course, makePage, launchBrowser, openPage } = await import('../tests/page/support/browser.mjs');

const RUNS = Number(process.argv[2] ?? 7);
const SIZES = [300, 3000];
const DAY_PATTERNS = ['MW', 'TR', 'MWF', 'F', 'W', 'TR'];

function clock(minutes) {
  const hour = Math.floor(minutes / 60);
  const hour12 = hour > 12 ? hour - 12 : hour;
  return `${String(hour12).padStart(2, '0')}:${String(minutes % 60).padStart(2, '0')}${hour >= 12 ? 'PM' : 'AM'}`;
}

// A department-sized schedule: about ten courses per instructor and six per room, with some clashes.
function schedule(size) {
  return Array.from({ length: size }, (_, i) => {
    const start = 9 * 60 + ((i * 35) % (12 * 60));
    return course({
      crn: String(20000 + i), course_num: String(1000 + (i % 7000)), course_number: `GEOG ${1000 + (i % 7000)}`,
      title: `Course ${i}`, instructor: `Instructor ${String(i % Math.ceil(size / 10)).padStart(4, '0')}`,
      days: DAY_PATTERNS[i % DAY_PATTERNS.length], start: clock(start), end: clock(start + 50 + (i % 3) * 25),
      building: `Hall ${i % 9}`, room: String(100 + (i % Math.ceil(size / 6))),
    });
  });
}

function csvOf(courses) {
  const cell = (text) => (/[",\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text);
  const header = 'CRN,Subject,CourseNum,Section,Title,Credits,Instructor,Days,StartTime,EndTime,Building,Room,Dates';
  return [header, ...courses.map((c) => [c.crn, c.subject, c.course_num, c.section, c.title, c.credits, c.instructor,
    c.days, c.time.start, c.time.end, c.building, c.room, c.dates].map(cell).join(','))].join('\n');
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

async function measure(browser, size, csv) {
  const { context, page, errors } = await openPage(browser, makePage(schedule(size)));
  await page.evaluate(() => {
    window.confirm = () => true;
  });
  const openTab = [];
  const save = [];
  const importing = [];
  for (let run = 0; run < RUNS; run++) {
    openTab.push(await page.evaluate(() => {
      switchTab('all-courses');
      const start = performance.now();
      switchTab('edit-schedule');
      void document.body.offsetHeight;
      return performance.now() - start;
    }));
  }
  for (let run = 0; run < RUNS; run++) {
    save.push(await page.evaluate((index) => {
      openEditCourseModal(editedCourses[index]);
      document.getElementById('editTitle').value = `Saved ${index}`;
      const start = performance.now();
      document.getElementById('editCourseForm').requestSubmit();
      void document.body.offsetHeight;
      return performance.now() - start;
    }, (run * 37) % size));
  }
  for (let run = 0; run < RUNS; run++) {
    importing.push(await page.evaluate((text) => new Promise((resolve) => {
      const original = switchTab;
      let parsed = 0;
      const start = performance.now();
      window.switchTab = (name) => {
        if (name !== 'edit-schedule') {
          original(name);
          return;
        }
        const rebuild = performance.now();
        original(name);
        void document.body.offsetHeight;
        window.switchTab = original;
        resolve(parsed + (performance.now() - rebuild));
      };
      importScheduleCSV(text);
      parsed = performance.now() - start;
    }), csv));
  }
  await context.close();
  if (errors.length > 0) throw errors[0];
  return { openTab: median(openTab), save: median(save), importing: median(importing) };
}

// Spreadsheet exchange of 3,000 courses: the .xlsx export (workbook and download) and import (read,
// records, and the edit tab rebuilt), each against the schedule CSV of the same list in the same page.
// The import is timed up to its confirmation and from the rebuild on, leaving out the 100 ms pause.
async function measureSpreadsheet(browser, size) {
  const { context, page, errors } = await openPage(browser, makePage(schedule(size)));
  await page.evaluate(() => {
    window.benchWorkbook = buildScheduleWorkbook(editedCourses);
    window.benchCSV = buildScheduleCSV(editedCourses);
  });
  const times = { xlsxExport: [], csvExport: [], xlsxImport: [], csvImport: [] };
  for (let run = 0; run < RUNS; run++) {
    for (const kind of ['xlsx', 'csv']) {
      times[`${kind}Export`].push(await page.evaluate((which) => {
        const start = performance.now();
        if (which === 'xlsx') exportScheduleSpreadsheet();
        else downloadFile(buildScheduleCSV(editedCourses), 'bench.csv', 'text/csv');
        return performance.now() - start;
      }, kind));
      times[`${kind}Import`].push(await page.evaluate((which) => new Promise((resolve) => {
        const original = switchTab;
        let parsed = 0;
        const start = performance.now();
        window.confirm = () => {
          parsed = performance.now() - start;
          return true;
        };
        window.switchTab = (name) => {
          if (name !== 'edit-schedule') {
            original(name);
            return;
          }
          const rebuild = performance.now();
          original(name);
          void document.body.offsetHeight;
          window.switchTab = original;
          resolve(parsed + (performance.now() - rebuild));
        };
        if (which === 'xlsx') importScheduleSpreadsheet(benchWorkbook);
        else importScheduleCSV(benchCSV);
      }), kind));
    }
  }
  const workbookBytes = await page.evaluate(() => benchWorkbook.length);
  await context.close();
  if (errors.length > 0) throw errors[0];
  console.log(`\nSpreadsheet exchange of ${size.toLocaleString('en-US')} courses (workbook ${(workbookBytes / 1024).toFixed(0)} KB), median of ${RUNS} runs (ms)`);
  console.log(`${'operation'.padEnd(34)}${'.xlsx'.padStart(10)}${'CSV'.padStart(10)}${'ratio'.padStart(8)}`);
  for (const [label, key] of [['export', 'Export'], ['import (edit tab rebuilt)', 'Import']]) {
    const xlsx = median(times[`xlsx${key}`]);
    const csv = median(times[`csv${key}`]);
    console.log(`${label.padEnd(34)}${xlsx.toFixed(1).padStart(10)}${csv.toFixed(1).padStart(10)}${(xlsx / csv).toFixed(1).padStart(8)}`);
  }
}

const browser = await launchBrowser();
try {
  const csv = csvOf(schedule(3000));
  const results = {};
  for (const size of SIZES) results[size] = await measure(browser, size, csv);
  const rows = [
    ['open the edit tab', 'openTab'],
    ['save one course (full refresh)', 'save'],
    ['import a 3,000-row CSV', 'importing'],
  ];
  console.log(`Edit tab of the calendar page, median of ${RUNS} runs (ms)`);
  console.log(`${'operation'.padEnd(34)}${'300'.padStart(10)}${'3,000'.padStart(10)}${'ratio'.padStart(8)}`);
  for (const [label, key] of rows) {
    const small = results[300][key];
    const large = results[3000][key];
    console.log(`${label.padEnd(34)}${small.toFixed(1).padStart(10)}${large.toFixed(1).padStart(10)}${(large / small).toFixed(1).padStart(8)}`);
  }
  await measureSpreadsheet(browser, 3000);
} finally {
  await browser.close();
}

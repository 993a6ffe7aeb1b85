// View benchmark of the calendar page: for 300 and 3,000 courses (40 rooms, 30 instructors) prints the median
// time from script start to the first full drawing, of one filter change, and of the room conflict report.
// usage: CORVANE_TEST_PAGE_TOOL=build/tests/corvane_test_page node bench/page_view_bench.mjs [runs]
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
process.env.CORVANE_TEST_PAGE_TOOL ??= path.join(root, 'build/tests/corvane_test_page');
const { course, makePage, launchBrowser, openPage } = await import('../tests/page/support/browser.mjs');

const RUNS = Number(process.argv[2] ?? 7);
const SIZES = [300, 3000];
const ROOMS = 40;
const INSTRUCTORS = 30;
const PATTERNS = ['MWF', 'MW', 'TR', 'M', 'T', 'W', 'R', 'F'];
const LENGTHS = [50, 75, 110, 165];

// Deterministic pseudo-random numbers, so every run measures the same schedule.
function generator(seed) {
  let state = seed >>> 0;
  return (limit) => {
    state = (state + 0x6d2b79f5) >>> 0;
    let mixed = Math.imul(state ^ (state >>> 15), state | 1);
    mixed ^= mixed + Math.imul(mixed ^ (mixed >>> 7), mixed | 61);
    return Math.floor((((mixed ^ (mixed >>> 14)) >>> 0) / 4294967296) * limit);
  };
}

function clock(minutes) {
  const hours = Math.floor(minutes / 60);
  const hour12 = hours % 12 === 0 ? 12 : hours % 12;
  return `${String(hour12).padStart(2, '0')}:${String(minutes % 60).padStart(2, '0')}${hours >= 12 ? 'PM' : 'AM'}`;
}

function schedule(size) {
  const next = generator(size);
  return Array.from({ length: size }, (_, i) => {
    const start = 8 * 60 + 5 * next(12 * 12);
    const level = next(4) === 0 ? 6000 : 1000;
    return course({
      crn: String(20000 + i),
      course_number: `GEOG ${level + next(900)}`,
      title: `Course ${i}`,
      instructor: `Instructor ${String(next(INSTRUCTORS)).padStart(2, '0')}, A`,
      days: PATTERNS[next(PATTERNS.length)],
      start: clock(start),
      end: clock(start + LENGTHS[next(LENGTHS.length)]),
      building: `Hall ${next(4)}`,
      room: String(100 + next(ROOMS / 4)),
      status: next(5) === 0 ? 'CLOSED' : 'OPEN',
    });
  });
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Marks the moment the page script begins (the parser hands the script element to observers just
// before running it) and the moment its drawing is laid out once the script has finished.
function installProbe() {
  const observer = new MutationObserver((records) => {
    for (const record of records) {
      for (const node of record.addedNodes) {
        if (node.nodeName === 'SCRIPT' && !window.__scriptStart) window.__scriptStart = performance.now();
      }
    }
  });
  observer.observe(document, { childList: true, subtree: true });
  document.addEventListener('DOMContentLoaded', () => {
    document.getElementById('friday').getBoundingClientRect();
    window.__drawn = performance.now();
    observer.disconnect();
  });
}

async function measure(browser, size) {
  const records = schedule(size);
  const file = makePage(records);
  const { page, context } = await openPage(browser, file);
  await context.addInitScript(installProbe);

  const firstDrawing = [];
  for (let run = 0; run < RUNS; run++) {
    await page.reload();
    firstDrawing.push(await page.evaluate(() => window.__drawn - window.__scriptStart));
  }

  const filterChange = [];
  for (let run = 0; run < RUNS; run++) {
    filterChange.push(await page.evaluate((level) => {
      const start = performance.now();
      setLevelFilter(level);
      document.getElementById('friday').getBoundingClientRect();
      return performance.now() - start;
    }, run % 2 === 0 ? 'undergrad' : 'all'));
  }

  await page.evaluate(() => switchTab('room-conflicts'));
  const report = [];
  for (let run = 0; run < RUNS; run++) {
    report.push(await page.evaluate(() => {
      const start = performance.now();
      detectAndDisplayRoomConflicts();
      document.getElementById('conflictsContent').getBoundingClientRect();
      return performance.now() - start;
    }));
  }

  const shape = await page.evaluate(() => ({
    blocks: document.querySelectorAll('.course-block').length,
    groups: roomConflicts.length,
  }));
  await context.close();
  return { size, shape, firstDrawing: median(firstDrawing), filterChange: median(filterChange), report: median(report) };
}

const browser = await launchBrowser();
const results = [];
for (const size of SIZES) results.push(await measure(browser, size));
await browser.close();

const ms = (value) => `${value.toFixed(1)} ms`.padStart(10);
console.log(`Calendar page views, median of ${RUNS} runs (${ROOMS} rooms, ${INSTRUCTORS} instructors)`);
console.log('courses  blocks  groups   first drawing  filter change  conflict report');
for (const { size, shape, firstDrawing, filterChange, report } of results) {
  console.log(`${String(size).padStart(7)}  ${String(shape.blocks).padStart(6)}  ${String(shape.groups).padStart(6)}  `
    + `${ms(firstDrawing).padStart(14)}  ${ms(filterChange).padStart(13)}  ${ms(report).padStart(15)}`);
}
const [small, large] = results;
console.log(`ratio 3000/300: first drawing ${(large.firstDrawing / small.firstDrawing).toFixed(1)}x, `
  + `filter change ${(large.filterChange / small.filterChange).toFixed(1)}x, `
  + `conflict report ${(large.report / small.report).toFixed(1)}x`);

// ---- Instructor double-booking: the sorted pass against comparing every pair of an instructor's meetings ----

// The view schedule with a department's staffing: four sections per instructor, and every
// twentieth section under one shared name, whose many meetings the all-pairs way compares in full.
function departmentSchedule(size) {
  return schedule(size).map((record, i) => ({
    ...record,
    instructor: i % 20 === 0 ? 'Department, Shared' : `Instructor ${String(Math.floor(i / 4)).padStart(4, '0')}, A`,
  }));
}

// Median times of findInstructorConflicts and, as the baseline of the same run, of an all-pairs
// comparison per instructor applying the same rule.
async function measureInstructorClashes(browser, size) {
  const context = await browser.newContext();
  const page = await context.newPage();
  // A page of 3,000 courses can take long to open on a busy machine; only the detection is timed.
  await page.goto(pathToFileURL(makePage(departmentSchedule(size))).href, { timeout: 300000 });
  const timings = await page.evaluate((runs) => {
    function allPairs(list) {
      const byPerson = new Map();
      for (const course of list) {
        const person = instructorPerson(course.instructor);
        if (person === null) continue;
        const time = course.time || {};
        const meeting = {
          course, start: timeToMinutes(time.start), end: timeToMinutes(time.end), room: combinedRoomKey(course),
        };
        if (!byPerson.has(person)) byPerson.set(person, []);
        byPerson.get(person).push(meeting);
      }
      let clashes = 0;
      for (const meetings of byPerson.values()) {
        for (let i = 0; i < meetings.length; i++) {
          for (let j = i + 1; j < meetings.length; j++) {
            const a = meetings[i];
            const b = meetings[j];
            if (a.start < b.end && a.end > b.start && sharedDayLetters(a.course.days, b.course.days).length > 0
              && !isSameClass(a, b)) clashes++;
          }
        }
      }
      return clashes;
    }
    const time = (work) => {
      const values = [];
      for (let run = 0; run < runs; run++) {
        const start = performance.now();
        work();
        values.push(performance.now() - start);
      }
      return values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
    };
    return {
      groups: findInstructorConflicts(courses).length,
      sorted: time(() => findInstructorConflicts(courses)),
      allPairs: time(() => allPairs(courses)),
    };
  }, RUNS);
  await context.close();
  return { size, ...timings };
}

{
  const clashBrowser = await launchBrowser();
  const clashResults = [];
  for (const size of SIZES) clashResults.push(await measureInstructorClashes(clashBrowser, size));
  await clashBrowser.close();
  console.log(`\nInstructor conflicts, median of ${RUNS} runs (four sections per instructor, 5% under one shared name)`);
  console.log('courses  groups   sorted pass   all pairs (baseline)  baseline/sorted');
  for (const { size, groups, sorted, allPairs } of clashResults) {
    console.log(`${String(size).padStart(7)}  ${String(groups).padStart(6)}  ${ms(sorted).padStart(12)}  `
      + `${ms(allPairs).padStart(20)}  ${(allPairs / sorted).toFixed(1).padStart(14)}x`);
  }
  const [few, many] = clashResults;
  console.log(`ratio 3000/300: sorted pass ${(many.sorted / few.sorted).toFixed(1)}x, `
    + `all pairs ${(many.allPairs / few.allPairs).toFixed(1)}x (10x the courses)`);
}

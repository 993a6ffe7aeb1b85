// View benchmark of the calendar page at 300 and 3,000 courses (30 instructors, 44 rooms), in one headless
// Chromium run: the first frame from navigation start next to the bare-block floor page (bench/floor_page.html)
// drawing every meeting as a block, and that page's redraw when every block moves; every view interaction
// from the click event to the next frame (opening and closing a "+N more" list among them), the 3,000/300
// ratios; the level filter and the first switch to Edit Schedule from fresh loads (once the page has settled,
// and at the first frame) with the time the edit tab takes to be drawn ahead; the JavaScript heap and element
// count after load, and the element count with each list tab open;
// then the instructor conflict detection against an all-pairs comparison, and the teaching load and the
// free rooms of one course. Medians of the runs.
// usage: node bench/page_view_bench.mjs [runs, at least 5; default 7]   (after ./test.sh has built the tools)
import {
  SIZES, INSTRUCTORS, ROOMS, runsFromArguments, schedule, launchBrowser, makePage, openBenchPage,
  firstFrameAfterReload, timedClick, plainClick, memory, writeFloorPage, floorRedraw, median, medianOf, settle,
  printTable, measureEachSize,
} from './page_bench_support.mjs';
import { pathToFileURL } from 'node:url';

const RUNS = runsFromArguments();

const findDayHeader = () => document.querySelector('.day-header[data-day="wednesday"]');
const findShowAllDays = () => document.querySelector('#mainCalendarFilters > .filter-btn');
const findLevelItem = (index) => document.querySelectorAll('#levelDropdown .instructor-checkbox-item')[index];
const findInstructorBox = () => document.querySelectorAll('#instructorList input[type="checkbox"]')[1];
const findSelectAll = () => document.querySelector('#instructorDropdown .dropdown-action-btn');
const findTab = (name) => document.querySelector(`.tab-btn[data-tab="${name}"]`);
const findBlock = () => document.querySelectorAll('#tuesday .course-block:not(.more-block)')[7];
const findCloseDetails = () => document.querySelector('#modal .close-btn');
const findMoreBlock = () => document.querySelector('#tuesday .more-block');
const findCloseMore = () => document.querySelector('#moreModal .close-btn');
const findIgnoreButton = () => [...document.querySelectorAll('#conflictsContent .conflict-group')]
  .find((card) => !card.classList.contains('conflict-hidden'))?.querySelector('.conflict-ignore-btn');

async function measure(browser, size) {
  const file = makePage(schedule(size));
  const { context, page, errors, cdp } = await openBenchPage(browser, file);
  const floor = await writeFloorPage(page, `floor-${size}`);
  const floorView = await openBenchPage(browser, floor.file);
  const shape = await page.evaluate(() => ({
    blocks: document.querySelectorAll('#all-courses-tab .course-block').length,
    more: document.querySelectorAll('#all-courses-tab .more-block').length,
  }));
  const afterLoad = await memory(page, cdp);

  const pageFrames = [];
  const floorFrames = [];
  for (let run = 0; run < RUNS; run++) {
    pageFrames.push(await firstFrameAfterReload(page));
    floorFrames.push(await firstFrameAfterReload(floorView.page));
  }
  const floorMoves = await medianOf(RUNS, async (run) => {
    await settle(floorView.page);
    return floorRedraw(floorView.page, run);
  });
  await floorView.context.close();
  await settle(page);

  // Each run takes one sample of every interaction; several are measured in one pass because each
  // undoes the one before it (a day and Show All Days, a tick and Select All, the tabs in turn).
  const samples = {};
  const sample = async (name, time) => {
    if (process.env.BENCH_PROGRESS) console.error(`${size}: ${name}`);
    (samples[name] ??= []).push(await time);
  };
  for (let run = 0; run < RUNS; run++) {
    await sample('day filter (Wednesday only)', timedClick(page, findDayHeader));
    await sample('Show All Days', timedClick(page, findShowAllDays));
    await plainClick(page, '#levelDropdownBtn');
    await sample('level filter', timedClick(page, findLevelItem, run % 2 === 0 ? 1 : 0));
    await plainClick(page, '#instructorDropdownBtn');
    await sample('one instructor tick', timedClick(page, findInstructorBox));
    await sample('Select All', timedClick(page, findSelectAll));
    await plainClick(page, '#instructorDropdownBtn');
    await sample('switching to Class List', timedClick(page, findTab, 'planning-mode'));
    await sample('switching to Room Conflicts', timedClick(page, findTab, 'room-conflicts'));
    await sample('ignoring one conflict', timedClick(page, findIgnoreButton));
    await page.evaluate(() => resetIgnoredConflicts());
    await settle(page);
    await sample('back to All Courses', timedClick(page, findTab, 'all-courses'));
    await sample('opening the details dialog', timedClick(page, findBlock));
    await sample('closing the details dialog', timedClick(page, findCloseDetails));
    if (shape.more > 0) {
      await sample('opening a "+N more" list', timedClick(page, findMoreBlock));
      await sample('closing a "+N more" list', timedClick(page, findCloseMore));
    }
  }
  // What each list tab holds in the document once open, and the grid after coming back.
  const elements = { afterLoad: afterLoad.elements };
  for (const [tab, name] of [['planning-mode', 'classList'], ['room-conflicts', 'roomConflicts'], ['all-courses', 'back']]) {
    await plainClick(page, `.tab-btn[data-tab="${tab}"]`);
    elements[name] = (await memory(page, cdp)).elements;
  }
  const times = Object.fromEntries(Object.entries(samples).map(([name, values]) => [name, median(values)]));
  const fresh = await fromFreshLoads(page);
  const groups = await page.evaluate(() => roomConflicts.length);

  await context.close();
  if (errors.length > 0) throw errors[0];
  return {
    shape: { ...shape, groups, floorBlocks: floor.blocks },
    elements,
    firstFrame: median(pageFrames),
    floor: median(floorFrames),
    floorMoves,
    times,
    afterLoad,
    fresh,
  };
}

// The interactions whose first time does one-time work, each from a fresh load as a reader meets them: once
// the page has settled after loading (its idle work done), and at once after the first frame. Also how long
// after the first frame the edit tab stands drawn ahead.
async function fromFreshLoads(page) {
  const samples = {};
  const sample = async (name, time) => (samples[name] ??= []).push(await time);
  const reload = async (settled) => {
    const first = await firstFrameAfterReload(page);
    if (settled) await settle(page);
    return first;
  };
  for (let run = 0; run < RUNS; run++) {
    for (const settled of [true, false]) {
      const when = settled ? 'once settled' : 'at the first frame';
      await reload(settled);
      await plainClick(page, '#levelDropdownBtn');
      await sample(`level filter, ${when}`, timedClick(page, findLevelItem, 1));
      await reload(settled);
      await sample(`first switch to Edit Schedule, ${when}`, timedClick(page, findTab, 'edit-schedule'));
    }
    const first = await reload(false);
    await page.waitForFunction(() => EditTabDrawing.isDrawnAhead(), null, { polling: 5 });
    await sample('edit tab drawn ahead, after the first frame', page.evaluate(() => performance.now()).then((now) => now - first));
  }
  return Object.fromEntries(Object.entries(samples).map(([name, values]) => [name, median(values)]));
}

const results = await measureEachSize(SIZES, measure);

const bySize = (pick) => Object.fromEntries(SIZES.map((size) => [size, pick(results[size])]));
console.log(`Calendar page views: ${INSTRUCTORS} instructors, ${ROOMS} rooms; median of ${RUNS} runs`);
for (const size of SIZES) {
  const { blocks, more, groups, floorBlocks } = results[size].shape;
  console.log(`  ${size} courses: ${blocks} blocks of which ${more} "+N more" (floor page ${floorBlocks} meetings), `
    + `${groups} room conflict groups`);
}
console.log();
printTable('First frame after load, from navigation start', [
  ['calendar page', bySize((r) => r.firstFrame), '<= 4x'],
  ['bare-block floor page', bySize((r) => r.floor)],
]);
for (const size of SIZES) {
  const ratio = results[size].firstFrame / results[size].floor;
  console.log(`  calendar/floor at ${size}: ${ratio.toFixed(2)}x${size === 3000 ? ' (target <= 1.0x)' : ''}`);
}
console.log();
printTable('Interactions, from the click event to the next frame (target at 3,000: <= 100 ms)',
  Object.keys(results[3000].times).map((name) => [name, bySize((r) => r.times[name]), '<= 4x']));
printTable('From a fresh load, each run reloading the page (target at 3,000: <= 100 ms)',
  Object.keys(results[3000].fresh).map((name) => [name, bySize((r) => r.fresh[name])]));
// What the browser needs to lay out and paint the same blocks once all of them have moved, as they do
// when a filter shifts the side-by-side slots: the least any such redraw can cost.
printTable('Bare-block floor page, from the change to the next frame', [
  ['every block moved', bySize((r) => r.floorMoves)],
]);
console.log();
printTable('JavaScript heap after load', [['heap in use', bySize((r) => r.afterLoad.heap)]], { unit: 'MB' });
printTable('Elements in the document (target at 3,000: <= 3x the figure at 300)', [
  ['after load', bySize((r) => r.elements.afterLoad), '<= 3x'],
  ['with the Class List open', bySize((r) => r.elements.classList), '<= 3x'],
  ['with Room Conflicts open', bySize((r) => r.elements.roomConflicts), '<= 3x'],
  ['back on All Courses', bySize((r) => r.elements.back), '<= 3x'],
], { unit: '', digits: 0 });

const ms = (value) => `${value.toFixed(1)} ms`.padStart(10);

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
    const sharesDay = (days, otherDays) => [...String(days ?? '')].some((letter) => String(otherDays ?? '').includes(letter));
    function allPairs(list) {
      const byPerson = new Map();
      for (const course of list) {
        const person = Rooms.instructorPerson(course.instructor);
        if (person === null) continue;
        const time = course.time || {};
        const meeting = {
          course, start: Clock.timeToMinutes(time.start), end: Clock.timeToMinutes(time.end), room: Rooms.combinedRoomKey(course),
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
            if (a.start < b.end && a.end > b.start && sharesDay(a.course.days, b.course.days)
              && !InstructorClashes.isSameClass(a, b)) clashes++;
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
      groups: InstructorClashes.findInstructorConflicts(courses).length,
      sorted: time(() => InstructorClashes.findInstructorConflicts(courses)),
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

// ---- Teaching load and free rooms: one pass each over the courses ----

// Median times of the whole load table's figures (rows, total, default order) and of the free rooms for
// one course's meetings, on the view schedule.
async function measureLoadAndRooms(browser, size) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(pathToFileURL(makePage(schedule(size))).href, { timeout: 300000 });
  const timings = await page.evaluate((runs) => {
    const time = (work) => {
      const values = [];
      for (let run = 0; run < runs; run++) {
        const start = performance.now();
        work();
        values.push(performance.now() - start);
      }
      return values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
    };
    const moving = courses[Math.floor(courses.length / 2)];
    return {
      rows: TeachingLoad.teachingLoad(courses).rows.length,
      rooms: FreeRooms.knownRooms(courses).length,
      load: time(() => TeachingLoad.teachingLoad(courses)),
      table: time(() => TeachingLoadView.renderMain()),
      free: time(() => FreeRooms.freeRoomsForCourse(courses, moving)),
    };
  }, Math.max(RUNS, 15));
  await context.close();
  return { size, ...timings };
}

{
  const loadBrowser = await launchBrowser();
  const loadResults = [];
  for (const size of SIZES) loadResults.push(await measureLoadAndRooms(loadBrowser, size));
  await loadBrowser.close();
  console.log(`\nTeaching load and free rooms, median of ${Math.max(RUNS, 15)} runs (target at 3,000: a few ms each)`);
  console.log('courses  rows  rooms   load figures   load table drawn   free rooms of one course');
  for (const { size, rows, rooms, load, table, free } of loadResults) {
    console.log(`${String(size).padStart(7)}  ${String(rows).padStart(4)}  ${String(rooms).padStart(5)}  `
      + `${ms(load).padStart(13)}  ${ms(table).padStart(17)}  ${ms(free).padStart(25)}`);
  }
}

// Campus-scale benchmark of the calendar page: generated pages of 1,000 and 10,000 courses over twelve subjects,
// in one whole-Chromium run. Each run starts from a fresh load: the first frame from navigation start, then every
// filter and tab a reader reaches for, each from the click event to the frame after it; the first switch to Edit
// Schedule from a load of its own, once the page has settled and at once after the first frame. Also the
// JavaScript heap after load and with every tab opened. Medians of the runs; the 10,000/1,000 ratios.
// With --profile DIR, the first run at the larger size also records a CPU profile of the load and of every
// interaction into DIR (open them in the browser's developer tools) and prints where each one's time goes.
// usage: node bench/campus_bench.mjs [runs, at least 5; default 5] [--profile DIR]   (after ./test.sh has built the tools)
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import {
  CAMPUS_SUBJECTS, campusSchedule, schedule, makePage, openBenchPage, firstFrameAfterReload, median, settle, pointOf,
  clickToFrame, memory, measureEachSize,
} from './page_bench_support.mjs';

const SIZES = [1000, 10000];
const options = process.argv.slice(2);
const profileAt = options.indexOf('--profile');
const PROFILE_DIR = profileAt >= 0 ? options.splice(profileAt, 2)[1] : null;
const crowdedAt = options.indexOf('--crowded');
const CROWDED = crowdedAt >= 0;
if (CROWDED) options.splice(crowdedAt, 1);
const RUNS = Number(options[0] ?? 5);
if (!Number.isInteger(RUNS) || RUNS < 5 || (profileAt >= 0 && !PROFILE_DIR)) {
  throw new Error('usage: node bench/campus_bench.mjs [runs, at least 5] [--profile DIR] [--crowded]');
}
// --crowded: the view benchmark's own generator at these sizes instead (one subject, 30 instructors and 44
// rooms for any number of courses), as the first campus figures were taken; the subject steps then have
// no second subject to untick and are left out.
const scheduleOf = (size) => (CROWDED ? schedule(size) : campusSchedule(size));

// The script part of each timed click, in order (see the frame probe).
const scripts = [];

// A real click, timed from its event to the frame after it; recorded as a CPU profile when `profile` names one.
async function timedClick(page, cdp, selector, index, profile) {
  const time = await clickToFrame(page, await pointOf(page, selector, index), profile ? {
    beforeClick: () => cdp.send('Profiler.start'),
    afterFrame: () => saveProfile(cdp, profile),
  } : {});
  scripts.push(await page.evaluate(() => window.__benchScript));
  await settle(page);
  return time;
}

async function plainClick(page, selector, index = 0) {
  const point = await pointOf(page, selector, index);
  await page.mouse.click(point.x, point.y);
  await settle(page);
}

// Where a profile's time went: self time per function, the largest first.
const hotspots = new Map();
async function saveProfile(cdp, name) {
  const { profile } = await cdp.send('Profiler.stop');
  writeFileSync(path.join(PROFILE_DIR, `${name.replace(/[^a-z0-9]+/gi, '-')}.cpuprofile`), JSON.stringify(profile));
  const selfTime = new Map();
  const nodes = new Map(profile.nodes.map((node) => [node.id, node]));
  for (let i = 0; i < profile.samples.length; i++) {
    const { callFrame } = nodes.get(profile.samples[i]);
    const key = `${callFrame.functionName || '(anonymous)'}:${callFrame.lineNumber + 1}`;
    selfTime.set(key, (selfTime.get(key) ?? 0) + (profile.timeDeltas[i] ?? 0) / 1000);
  }
  hotspots.set(name, [...selfTime].filter(([key]) => !/^\(idle\)/.test(key)).sort((a, b) => b[1] - a[1]).slice(0, 8));
}

const TAB = (name) => `.tab-btn[data-tab="${name}"]`;
const STEPS = [
  ['day filter (Wednesday only)', '.day-header[data-day="wednesday"]'],
  ['Show All Days', '#mainCalendarFilters > .filter-btn'],
  ['level filter', '#levelDropdown .instructor-checkbox-item', 1, '#levelDropdownBtn'],
  ['level filter back to all', '#levelDropdown .instructor-checkbox-item', 0, '#levelDropdownBtn'],
  ['subject untick', '#subjectList input[type="checkbox"]', 1, '#subjectDropdownBtn'],
  ['subject Select All', '#subjectDropdown .dropdown-action-btn', 0, null, true],
  ['instructor untick', '#instructorList input[type="checkbox"]', 1, '#instructorDropdownBtn'],
  ['instructor Select All', '#instructorDropdown .dropdown-action-btn', 0, null, true],
  ['Class List', TAB('planning-mode')],
  ['Room Conflicts', TAB('room-conflicts')],
  ['back to All Courses', TAB('all-courses')],
  ['details open', '#tuesday .course-block:not(.more-block)', 7],
  ['details close', '#modal .close-btn'],
];

// The same page with its script cut after the data line: the first frame of receiving and parsing the data
// alone, with nothing drawn, the floor under the calendar's own first frame.
function dataOnlyPage(file) {
  const text = readFileSync(file, 'utf8');
  const dataLineEnd = text.indexOf('\n', text.indexOf('const courses = '));
  const scriptEnd = text.indexOf('\n    </script>', dataLineEnd);
  const floor = file.replace(/\.html$/, '-data-only.html');
  writeFileSync(floor, text.slice(0, dataLineEnd) + text.slice(scriptEnd));
  return floor;
}

async function firstFrameOfDataOnly(browser, file) {
  const { context, page } = await openBenchPage(browser, dataOnlyPage(file));
  const frames = [];
  for (let run = 0; run < RUNS; run++) frames.push(await firstFrameAfterReload(page));
  await context.close();
  return median(frames);
}

async function measure(browser, size) {
  const file = makePage(scheduleOf(size));
  const dataOnly = await firstFrameOfDataOnly(browser, file);
  const { context, page, errors, cdp } = await openBenchPage(browser, file);
  const shape = await page.evaluate(() => ({
    blocks: document.querySelectorAll('#all-courses-tab .course-block').length,
    more: document.querySelectorAll('#all-courses-tab .more-block').length,
    rooms: Rooms.uniqueRoomKeys ? Rooms.uniqueRoomKeys(courses).length : undefined,
    roomGroups: roomConflicts.length,
  }));
  const samples = {};
  const sample = (name, value) => {
    (samples[name] ??= []).push(value);
    if (!/^(first frame|edit tab drawn)/.test(name)) (samples[`${name}|script`] ??= []).push(scripts[scripts.length - 1]);
  };
  const profiling = (run) => PROFILE_DIR && run === 0 && size === SIZES[SIZES.length - 1];
  if (PROFILE_DIR) await cdp.send('Profiler.enable');
  let heap;
  for (let run = 0; run < RUNS; run++) {
    const profile = profiling(run);
    if (profile) await cdp.send('Profiler.start');
    sample('first frame', await firstFrameAfterReload(page));
    if (profile) await saveProfile(cdp, 'first frame');
    await settle(page);
    for (const [name, selector, index = 0, opener = null, closeAfter = false] of STEPS) {
      if (CROWDED && name.startsWith('subject')) continue;
      if (opener) await plainClick(page, opener);
      sample(name, await timedClick(page, cdp, selector, index, profile && name));
      if (closeAfter) await page.keyboard.press('Escape');
    }
    if (run === 0) {
      const afterLoad = await memory(page, cdp);
      for (const tab of ['planning-mode', 'room-conflicts', 'edit-schedule', 'changes', 'rooms', 'all-courses']) {
        await plainClick(page, TAB(tab));
      }
      heap = { afterLoad, everyTab: await memory(page, cdp) };
    }
    // The first switch to Edit Schedule, from a load of its own: once settled (the tab drawn ahead in idle
    // moments), and at the first frame.
    const loaded = await firstFrameAfterReload(page);
    await page.waitForFunction(() => EditTabDrawing.isDrawnAhead(), null, { polling: 10, timeout: 60000 });
    sample('edit tab drawn ahead, after the first frame', await page.evaluate(() => performance.now()) - loaded);
    await settle(page);
    sample('Edit Schedule, first switch once settled', await timedClick(page, cdp, TAB('edit-schedule'), 0,
      profile && 'Edit Schedule once settled'));
    await firstFrameAfterReload(page);
    sample('Edit Schedule, first switch at the first frame', await timedClick(page, cdp, TAB('edit-schedule'), 0,
      profile && 'Edit Schedule at the first frame'));
  }
  await context.close();
  if (errors.length > 0) throw errors[0];
  return { shape, heap, dataOnly, times: Object.fromEntries(Object.entries(samples).map(([name, values]) => [name, median(values)])) };
}

if (PROFILE_DIR) mkdirSync(PROFILE_DIR, { recursive: true });
const results = await measureEachSize(SIZES, measure);

const [small, large] = SIZES;
const cell = (text, width) => String(text).padStart(width);
console.log(`Calendar page at campus scale: ${CROWDED ? 'one subject, 30 instructors, 44 rooms' : `${CAMPUS_SUBJECTS.length} subjects`}; `
  + `each run from a fresh load; median of ${RUNS} runs`);
for (const size of SIZES) {
  const { blocks, more, roomGroups } = results[size].shape;
  console.log(`  ${size} courses: ${blocks} blocks of which ${more} "+N more", ${roomGroups} room conflict groups`);
}
console.log(`\n${'from the click event to the next frame'.padEnd(50)}${cell('1,000', 10)}${cell('10,000', 10)}${cell('ratio', 8)}`
  + `${cell('script at 1,000 / 10,000', 28)}`);
for (const name of Object.keys(results[large].times).filter((key) => !key.endsWith('|script'))) {
  const a = results[small].times[name];
  const b = results[large].times[name];
  const script = results[large].times[`${name}|script`];
  const scriptCell = script === undefined ? '' : `${results[small].times[`${name}|script`].toFixed(0)} / ${script.toFixed(0)} ms`;
  console.log(`${name.padEnd(50)}${cell(`${a.toFixed(0)} ms`, 10)}${cell(`${b.toFixed(0)} ms`, 10)}${cell(`${(b / a).toFixed(2)}x`, 8)}`
    + `${cell(scriptCell, 28)}`);
}
console.log('  (targets: every interaction within 100 ms at 10,000; first frame at 10,000 within 1.5x that at 1,000)');
const { dataOnly: floorSmall } = results[small];
const { dataOnly: floorLarge } = results[large];
console.log(`${'first frame of the data alone (script cut after it)'.padEnd(50)}${cell(`${floorSmall.toFixed(0)} ms`, 10)}`
  + `${cell(`${floorLarge.toFixed(0)} ms`, 10)}${cell(`${(floorLarge / floorSmall).toFixed(2)}x`, 8)}`);
console.log(`${'first frame above the data alone'.padEnd(50)}${cell(`${(results[small].times['first frame'] - floorSmall).toFixed(0)} ms`, 10)}`
  + `${cell(`${(results[large].times['first frame'] - floorLarge).toFixed(0)} ms`, 10)}`);
const mb = (bytes) => `${(bytes / 1048576).toFixed(1)} MB`;
console.log(`\n${'JavaScript heap after a collection'.padEnd(50)}${cell('1,000', 10)}${cell('10,000', 10)}`);
console.log(`${'after load'.padEnd(50)}${cell(mb(results[small].heap.afterLoad.heap), 10)}${cell(mb(results[large].heap.afterLoad.heap), 10)}`);
console.log(`${'with every tab opened'.padEnd(50)}${cell(mb(results[small].heap.everyTab.heap), 10)}${cell(mb(results[large].heap.everyTab.heap), 10)}`);
console.log(`${'elements after load / with every tab opened'.padEnd(50)}`
  + `${cell(`${results[small].heap.afterLoad.elements}/${results[small].heap.everyTab.elements}`, 14)}`
  + `${cell(`${results[large].heap.afterLoad.elements}/${results[large].heap.everyTab.elements}`, 14)}`);
if (PROFILE_DIR) {
  console.log(`\nWhere the time goes at ${large.toLocaleString('en-US')} courses (self time, first run; profiles in ${PROFILE_DIR})`);
  for (const [name, spots] of hotspots) {
    console.log(`  ${name}`);
    for (const [where, ms] of spots) console.log(`    ${ms.toFixed(1).padStart(8)} ms  ${where}`);
  }
}

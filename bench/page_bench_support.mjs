// Shared parts of the page benchmarks: the generated campus schedule, the frame probes installed in every
// page, real clicks timed from the input event to the next frame, the bare-block floor page, heap and
// element counts, medians and the printed tables.
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
process.env.CORVANE_TEST_PAGE_TOOL ??= path.join(here, '..', 'build', 'tests', 'corvane_test_page');
const support = await import('../tests/page/support/browser.mjs');
export const { makePage, workDir } = support;

// The figures are a reader's: the whole browser, not the headless shell the test suite runs in.
export const launchBrowser = () => support.launchBrowser({ executablePath: support.WHOLE_BROWSER });

export const SIZES = [300, 3000];
export const INSTRUCTORS = 30;
export const ROOMS = 44;
// About two meetings per course, as on a real campus (3,000 courses give about 6,000 blocks).
const PATTERNS = ['MW', 'TR', 'MWF', 'TR', 'MW', 'F', 'MWF', 'R'];
const LENGTHS = [50, 75, 75, 110, 165];

export function runsFromArguments() {
  const runs = Number(process.argv[2] ?? 7);
  if (!Number.isInteger(runs) || runs < 5) throw new Error('usage: node bench/<name>.mjs [runs, at least 5]');
  return runs;
}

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

// A campus-sized schedule of `size` courses: 30 instructors, 44 rooms in four halls, starts from
// 9:00 AM on the 5-minute grid, a quarter of them graduate courses, some rooms without a number.
export function schedule(size) {
  const next = generator(size);
  return Array.from({ length: size }, (_, i) => {
    const start = 9 * 60 + 5 * next(11 * 12);
    const end = start + LENGTHS[next(LENGTHS.length)];
    const level = next(4) === 0 ? 6000 : 1000;
    const number = String(level + next(900));
    const roomless = next(60) === 0;
    return support.course({
      crn: String(20000 + i),
      subject: 'GEOG',
      course_num: number,
      course_number: `GEOG ${number}`,
      section: String(10 + next(5) * 10),
      title: `Course ${i} of the generated campus`,
      instructor: `Instructor ${String(next(INSTRUCTORS)).padStart(2, '0')}, A`,
      days: PATTERNS[next(PATTERNS.length)],
      start: clock(start),
      end: clock(end),
      building: `Hall ${next(4)}`,
      room: roomless ? 'TBA' : String(100 + next(ROOMS / 4)),
      status: next(5) === 0 ? 'CLOSED' : 'OPEN',
    });
  });
}

// A campus of `size` courses over twelve subjects, as a college or a whole campus puts into one page: each
// subject has 30 instructors of its own, the rooms (one per 15 courses, at least 44) stand in twelve halls
// that every subject shares, the times and levels are those of `schedule`.
export const CAMPUS_SUBJECTS = ['ARTS', 'BIOL', 'CHEM', 'ECON', 'ENGL', 'ENVS', 'GEOG', 'HIST', 'MATH', 'PHYS',
  'PSYC', 'SOCI'];
export function campusSchedule(size) {
  const next = generator(size * 7 + 1);
  const rooms = Math.max(ROOMS, Math.round(size / 15));
  const halls = CAMPUS_SUBJECTS.length;
  return Array.from({ length: size }, (_, i) => {
    const subject = CAMPUS_SUBJECTS[next(CAMPUS_SUBJECTS.length)];
    const start = 9 * 60 + 5 * next(11 * 12);
    const end = start + LENGTHS[next(LENGTHS.length)];
    const level = next(4) === 0 ? 6000 : 1000;
    const number = String(level + next(900));
    const room = next(rooms);
    return support.course({
      crn: String(20000 + i),
      subject,
      course_num: number,
      course_number: `${subject} ${number}`,
      section: String(10 + next(5) * 10),
      title: `Course ${i} of the generated campus`,
      instructor: `${subject} Instructor ${String(next(INSTRUCTORS)).padStart(2, '0')}, A`,
      days: PATTERNS[next(PATTERNS.length)],
      start: clock(start),
      end: clock(end),
      building: `Hall ${room % halls}`,
      room: next(60) === 0 ? 'TBA' : String(100 + Math.floor(room / halls)),
      status: next(5) === 0 ? 'CLOSED' : 'OPEN',
    });
  });
}

// Installed before any page script runs. The first frame after load is stamped after that frame's
// paint (a task posted from the frame's animation callback runs once the frame is done). A click
// marked by the benchmark is stamped the same way, from the click event's own time stamp; the stamp is
// also left to the benchmarks as `__benchAfterNextFrame`.
function frameProbe() {
  const afterNextFrame = (done) => requestAnimationFrame(() => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => done(performance.now());
    channel.port2.postMessage(null);
  });
  window.__benchAfterNextFrame = afterNextFrame;
  window.__benchFrames = [];
  window.__benchMeasureNext = false;
  window.addEventListener('load', () => afterNextFrame((now) => { window.__benchFirstFrame = now; }));
  window.addEventListener('click', (event) => {
    if (!window.__benchMeasureNext) return;
    window.__benchMeasureNext = false;
    const inputTime = event.timeStamp;
    afterNextFrame((now) => window.__benchFrames.push(now - inputTime));
    // The click's own script: from its event to the end of its handlers (a listener on the window's
    // bubbling phase runs after those of the target and its ancestors).
    window.__benchScript = NaN;
    const handled = performance.now();
    window.addEventListener('click', () => { window.__benchScript = performance.now() - handled; }, { once: true });
  }, true);
}

export async function openBenchPage(browser, file) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 1000 } });
  await context.addInitScript(frameProbe);
  // A loaded machine may take far longer than the usual time-outs; the figures show it anyway.
  context.setDefaultTimeout(600000);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
  page.on('dialog', (dialog) => dialog.accept());
  await page.goto(pathToFileURL(file).href);
  await page.waitForFunction(() => window.__benchFirstFrame !== undefined);
  const cdp = await context.newCDPSession(page);
  return { context, page, errors, cdp };
}

// Navigation start to the first frame after load, in milliseconds.
export async function firstFrameAfterReload(page) {
  await page.reload();
  return page.evaluate(() => new Promise((resolve) => {
    const wait = () => (window.__benchFirstFrame === undefined ? setTimeout(wait, 5) : resolve(window.__benchFirstFrame));
    wait();
  }));
}

// Waits until the page has had a quiet moment (three idle periods in a row with time to spare), so idle work
// of the last action does not land in the next one; gives up after `limit` ms, as a page busy for that long
// is what the next figure should show.
export async function settle(page, limit = 20000) {
  await page.evaluate((cap) => new Promise((resolve) => {
    const giveUp = performance.now() + cap;
    let quiet = 0;
    const check = (deadline) => {
      quiet = deadline.timeRemaining() > 40 ? quiet + 1 : 0;
      if (quiet >= 3 || performance.now() > giveUp) resolve();
      else requestIdleCallback(check, { timeout: 500 });
    };
    requestIdleCallback(check, { timeout: 500 });
  }), limit);
}

// Where a real click on an element lands: its centre (near the top of a tall one), once it is scrolled into
// the middle of the view. `locate` (run in the page with `argument`) gives the element, or a CSS selector
// names it (`argument` then picks among its matches, the first by default).
export async function pointOf(page, locate, argument) {
  const point = await page.evaluate(({ source, css, arg }) => {
    // eslint-disable-next-line no-new-func
    const element = css ? document.querySelectorAll(css)[arg ?? 0] : new Function('arg', `return (${source})(arg);`)(arg);
    if (!element) return null;
    element.scrollIntoView({ block: 'center', inline: 'center' });
    const box = element.getBoundingClientRect();
    return { x: box.left + box.width / 2, y: box.top + Math.min(box.height / 2, 12) };
  }, typeof locate === 'string' ? { css: locate, arg: argument } : { source: locate.toString(), arg: argument });
  if (!point) throw new Error(`nothing to click: ${locate}${argument === undefined ? '' : ` [${argument}]`}`);
  return point;
}

// Clicks `point` with the real mouse and gives the time from the click event to the frame after it.
// `beforeClick` and `afterFrame` (optional) run just around the timed span, as a profiler's start and stop.
export async function clickToFrame(page, point, { beforeClick = async () => {}, afterFrame = async () => {} } = {}) {
  const before = await page.evaluate(() => window.__benchFrames.length);
  await page.evaluate(() => { window.__benchMeasureNext = true; });
  await beforeClick();
  await page.mouse.click(point.x, point.y);
  await page.waitForFunction((count) => window.__benchFrames.length > count, before, { polling: 'raf' });
  await afterFrame();
  return page.evaluate(() => window.__benchFrames[window.__benchFrames.length - 1]);
}

// Clicks the centre of what `locate` finds (see pointOf) and gives the time from the click event to the
// frame after it, once the page has settled again.
export async function timedClick(page, locate, argument) {
  const time = await clickToFrame(page, await pointOf(page, locate, argument));
  await settle(page);
  return time;
}

// Launches the browser, runs `measure(browser, size)` for each size in turn and gives the results by size.
export async function measureEachSize(sizes, measure) {
  const browser = await launchBrowser();
  const results = {};
  try {
    for (const size of sizes) results[size] = await measure(browser, size);
  } finally {
    await browser.close();
  }
  return results;
}

// A click that is not measured (opening a menu before choosing in it, setting up the next run).
export async function plainClick(page, selector) {
  await page.locator(selector).first().click();
}

// Heap in use after a collection, and the number of elements in the document.
export async function memory(page, cdp) {
  await settle(page);
  await cdp.send('HeapProfiler.collectGarbage');
  const { usedSize } = await cdp.send('Runtime.getHeapUsage');
  const elements = await page.evaluate(() => document.getElementsByTagName('*').length);
  return { heap: usedSize, elements };
}

// The floor: a bare page that draws every meeting the calendar shows as a block of its own (place, colour
// and three lines of text each), as the grid lays them out but with no "+N more": each meeting of a cluster
// of C columns in its own column at 1/C of the day. Nothing else. Returns its path and block count.
export async function writeFloorPage(page, name) {
  const blocks = await page.evaluate(() => {
    const { textOf } = Texts;
    const firstMinute = WeekLayout.hoursFor(courses).first * 60;
    const days = WeekLayout.meetingsByDay(Filters.mainGridCourses());
    return Clock.DAY_IDS.map((day) => WeekLayout.clustersOfDay(days[day]).flatMap(({ columns, placed }) =>
      placed.map(({ meeting, column }) => {
        const share = 100 / columns;
        const { course } = meeting;
        return [`${meeting.start - firstMinute}px`, `${meeting.end - meeting.start}px`, `${column * share}%`,
          `calc(${share}% - 4px)`, PageState.instructorColor(course.instructor), textOf(course.course_number),
          textOf(course.title), textOf((course.time || {}).start)];
      })));
  });
  const template = readFileSync(path.join(here, 'floor_page.html'), 'utf8');
  const file = path.join(workDir, `${name}.html`);
  writeFileSync(file, template.replace('/*BLOCKS*/[]', () => JSON.stringify(blocks).replace(/</g, '\\u003c')));
  return { file, blocks: blocks.reduce((sum, column) => sum + column.length, 0) };
}

// The floor of a redraw: every block of the floor page gets a new left and width, as one filter that
// shifts the side-by-side slots of a whole day does to the calendar's blocks. Returns the time from the
// change to the frame after it; runs alternate between the drawn places and narrower ones.
export async function floorRedraw(page, run) {
  return page.evaluate((narrow) => new Promise((resolve) => {
    const start = performance.now();
    for (const block of document.querySelectorAll('.block')) {
      block.dataset.place ??= JSON.stringify([block.style.left, block.style.width]);
      const [left, width] = JSON.parse(block.dataset.place);
      block.style.left = narrow ? `calc(${left} * 0.9)` : left;
      block.style.width = narrow ? `calc(${width} * 0.9)` : width;
    }
    window.__benchAfterNextFrame((now) => resolve(now - start));
  }), run % 2 === 0);
}

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Runs `action` `runs` times and keeps the median.
export async function medianOf(runs, action) {
  const times = [];
  for (let run = 0; run < runs; run++) times.push(await action(run));
  return median(times);
}

const cell = (text, width) => String(text).padStart(width);

// rows: [label, { 300: value, 3000: value }, limit]; prints the two sizes, their ratio and the targets.
export function printTable(title, rows, { unit = 'ms', digits = 1 } = {}) {
  console.log(title);
  console.log(`${'measure'.padEnd(40)}${cell('300', 11)}${cell('3,000', 11)}${cell('3000/300', 10)}`
    + `${cell('target', 10)}`);
  for (const [label, values, target] of rows) {
    const small = values[300];
    const large = values[3000];
    // A figure a size does not have (no "+N more" block among 300 courses) prints as n/a.
    const known = (value) => typeof value === 'number' && Number.isFinite(value);
    const format = (value) => {
      if (!known(value)) return 'n/a';
      return `${unit === 'MB' ? (value / 1048576).toFixed(digits) : value.toFixed(digits)} ${unit}`;
    };
    const ratio = known(small) && known(large) ? `${(large / small).toFixed(1)}x` : 'n/a';
    console.log(`${label.padEnd(40)}${cell(format(small), 11)}${cell(format(large), 11)}`
      + `${cell(ratio, 10)}${cell(target ?? '', 10)}`);
  }
}

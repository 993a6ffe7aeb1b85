// Rooms tab benchmark at 300 and 3,000 courses, in one whole-Chromium run: from a fresh load, the tab's first
// showing, one sort of its table (by Hours/week) and the choice of one room's week, each from the click event
// to the next frame. Medians of the runs.
// usage: node bench/rooms_tab_bench.mjs [runs, at least 5; default 7]   (after ./test.sh has built the tools)
import {
  SIZES, runsFromArguments, schedule, launchBrowser, makePage, openBenchPage, firstFrameAfterReload, median, pointOf, clickToFrame,
} from './page_bench_support.mjs';

const RUNS = runsFromArguments();
// The page draws the edit tab ahead in idle moments after loading; the runs wait that long before clicking,
// and as long after each click, so one click's idle work never lands in the next.
const QUIET_AFTER_LOAD_MS = 4000;
const QUIET_AFTER_CLICK_MS = 1500;
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The time from a real click on what `selector` finds to the frame after it; then the fixed pause.
async function clickToFrameAndPause(page, selector) {
  const time = await clickToFrame(page, await pointOf(page, selector));
  await pause(QUIET_AFTER_CLICK_MS);
  return time;
}

const browser = await launchBrowser();
try {
  console.log(`Rooms tab, from a fresh load each run, median of ${RUNS} runs (target at 3,000: <= 100 ms)`);
  console.log('courses  rooms   first showing   one sort   one room\'s week');
  for (const size of SIZES) {
    const { context, page } = await openBenchPage(browser, makePage(schedule(size)));
    const samples = { tab: [], sort: [], week: [] };
    for (let run = 0; run < RUNS; run++) {
      await firstFrameAfterReload(page);
      await pause(QUIET_AFTER_LOAD_MS);
      samples.tab.push(await clickToFrameAndPause(page, '.tab-btn[data-tab="rooms"]'));
      samples.sort.push(await clickToFrameAndPause(page, '#roomUseTable th[data-column="hours"]'));
      samples.week.push(await clickToFrameAndPause(page, '#roomUseTable tr[data-room]:nth-child(4)'));
    }
    const rooms = await page.evaluate(() => document.querySelectorAll('#roomUseTable tr[data-room]').length);
    await context.close();
    const ms = (values) => `${median(values).toFixed(1)} ms`;
    console.log(`${String(size).padStart(7)}  ${String(rooms).padStart(5)}  ${ms(samples.tab).padStart(14)}  `
      + `${ms(samples.sort).padStart(9)}  ${ms(samples.week).padStart(16)}`);
  }
} finally {
  await browser.close();
}

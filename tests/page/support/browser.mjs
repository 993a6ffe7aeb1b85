// Shared helpers of the browser suite: pages from the real generator, opened in Debian's chromium.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { createRequire } from 'node:module';
import { logToasts } from './toasts.mjs';

// Loaded as the CommonJS package it is: an ESM import makes Node scan its bundles for export names first,
// a fifth of a second of each test file's start.
const { chromium } = createRequire(import.meta.url)('playwright-core');

// Records come from the model suite's builder, so both suites make the same ones.
export { course } from '../../model/support/model.mjs';

// The suite drives Debian's Chromium in its headless-shell build (package chromium-headless-shell): the same
// engine, without the desktop browser around it, which takes a fifth off the suite's processor time. The
// benchmarks time what a reader's browser does, so they start the whole browser. A machine set up without
// the shell runs the suite in the whole browser too.
export const HEADLESS_SHELL = '/usr/lib/chromium/chromium-headless-shell';
export const WHOLE_BROWSER = '/usr/bin/chromium';

// The whole browser, headless too, opens a window per context that also loads the address bar's suggestion
// popups, pages of their own in a renderer of their own, and a spare renderer waits for the next tab. No
// test types into an address bar and few open tabs, so both are switched off; in the whole browser that
// takes about a third off the processor time of a new context. Chromium keeps the last
// --disable-features it is given, so the list repeats the one Playwright passes itself.
const PLAYWRIGHT_DISABLED_FEATURES = [
  'AvoidUnnecessaryBeforeUnloadCheckSync', 'DestroyProfileOnBrowserClose', 'HttpsUpgrades',
  'HttpsFirstBalancedModeAutoEnable', 'LensOverlay', 'MediaRouter', 'PaintHolding', 'SuppressFullscreenFromUnfocusedView',
  'ThirdPartyStoragePartitioning', 'AvoidCorsURLLoaderRestartOnRedirect', 'TcpPortRandomizationWin', 'OptimizationHints',
  'NetworkTimeServiceQuerying', 'AimEnabled', 'PreconnectToSearch',
];
const UNUSED_BROWSER_PARTS = [
  'WebUIOmniboxPopup', 'WebUIOmniboxAimPopup', 'WebUIOmniboxFullPopup', 'OmniboxPopupWebUIContent',
  'OmniboxAimPopupWebUIContent', 'OmniboxFullPopupWebUIContent', 'WebUIContentsPreloadManager',
  'SpareRendererForSitePerProcess',
];
const CHROMIUM_ARGS = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  `--disable-features=${[...PLAYWRIGHT_DISABLED_FEATURES, ...UNUSED_BROWSER_PARTS].join(',')}`,
];

const tool = process.env.CORVANE_TEST_PAGE_TOOL;
if (!tool) {
  throw new Error('CORVANE_TEST_PAGE_TOOL is not set: run the browser suite through ctest');
}

export const workDir = mkdtempSync(path.join(tmpdir(), 'corvane-page-'));
process.on('exit', () => rmSync(workDir, { recursive: true, force: true }));

let counter = 0;

// Writes a page for the records with the real generator; returns its path.
export function makePage(courses, { year = '2026', semester = '01' } = {}) {
  const name = `page-${process.pid}-${counter++}`;
  const json = path.join(workDir, `${name}.json`);
  const html = path.join(workDir, `${name}.html`);
  writeFileSync(json, JSON.stringify(courses));
  const args = [json, html];
  if (year !== null && semester !== null) args.push(year, semester);
  execFileSync(tool, args);
  return html;
}

export async function launchBrowser({ executablePath = existsSync(HEADLESS_SHELL) ? HEADLESS_SHELL : WHOLE_BROWSER } = {}) {
  return chromium.launch({ executablePath, headless: true, args: CHROMIUM_ARGS });
}

// A new context costs about a second of CPU (a renderer process starts), more than most tests here take
// in all. So openPage lends a context and page that an earlier test of the file gave back, reset to what
// a new context shows: storage cleared, no listeners, default time-outs, the viewport asked for, the
// mouse outside the page. A test that changes them in a way no reset undoes (an init script, a clock,
// routes, media emulation, a second page, anything done through the context) has its pair closed for
// real when it gives it back, so it never reaches a later test.
//
// A lent page's CSS animations and transitions run 20 times as fast: every one still starts and ends as
// the page says, and is there to be seen by document.getAnimations(), but a fifth of a second of hover
// lift or sliding dialog costs a frame or two to draw instead of a dozen. This takes a quarter off the
// suite's processor time; tests wait for the state an animation ends in, never for its length.
const ANIMATION_RATE = 20;
const spare = new WeakMap();
const LASTING = new Set([
  'addInitScript', 'clock', 'route', 'routeFromHAR', 'routeWebSocket', 'unroute', 'unrouteAll', 'exposeFunction',
  'exposeBinding', 'emulateMedia', 'setExtraHTTPHeaders', 'pause',
]);
const DEFAULT_TIMEOUT = 30000;

// `target` as the test sees it: a use that `isLasting` names marks the lease, and `replaced` members
// stand in for the target's own.
function watched(target, isLasting, lease, replaced = {}) {
  return new Proxy(target, {
    get(object, name) {
      if (isLasting(name)) lease.lasting = true;
      if (Object.hasOwn(replaced, name)) return replaced[name];
      const value = Reflect.get(object, name, object);
      return typeof value === 'function' ? value.bind(object) : value;
    },
  });
}

async function giveBack(lease) {
  if (lease.given) return;
  lease.given = true;
  const { context, page } = lease;
  if (lease.lasting || page.isClosed() || context.pages().length !== 1) {
    await context.close();
    return;
  }
  try {
    await page.removeAllListeners();
    // Unsaved edits make the page ask before it is left; the next test starts over anyway.
    page.on('dialog', (dialog) => (dialog.type() === 'beforeunload' ? dialog.accept() : dialog.dismiss()));
    await page.goto('about:blank');
    await page.removeAllListeners();
    await lease.session.send('Storage.clearDataForOrigin', { origin: 'file://', storageTypes: 'all' });
    await page.mouse.move(-1, -1);
  } catch {
    await context.close();
    return;
  }
  spare.get(lease.browser).push({ context, page, session: lease.session });
}

// A new page of `context` drawn at the suite's pace, with the CDP session that holds it there (it stays
// open while the page lives: the settings last as long as it does).
// - Animations run ANIMATION_RATE times as fast.
// - The page is told the system asks for reduced transparency, which it answers by dropping the 2px blur
//   behind its dialogs: Chromium without a GPU blurs the whole window again for every frame drawn while
//   a dialog is open, which took a quarter of the editor tests' processor time. Nothing but the blur
//   depends on it.
async function quickPage(context) {
  const page = await context.newPage();
  const session = await context.newCDPSession(page);
  await session.send('Animation.enable');
  await session.send('Animation.setPlaybackRate', { playbackRate: ANIMATION_RATE });
  await session.send('Emulation.setEmulatedMedia', { features: [{ name: 'prefers-reduced-transparency', value: 'reduce' }] });
  return { page, session };
}

// A page in a context the test made itself (to share storage between pages, or with options of its
// own), drawn as the lent pages are.
export async function newQuickPage(context) {
  return (await quickPage(context)).page;
}

async function lend(browser, viewport) {
  if (!spare.has(browser)) spare.set(browser, []);
  const pair = spare.get(browser).pop();
  if (pair) {
    pair.page.setDefaultTimeout(DEFAULT_TIMEOUT);
    pair.page.setDefaultNavigationTimeout(DEFAULT_TIMEOUT);
    await pair.page.setViewportSize(viewport);
    return pair;
  }
  const context = await browser.newContext({ viewport, acceptDownloads: true });
  const { page, session } = await quickPage(context);
  return { context, page, session };
}

// Opens a page file in a context of its own (own localStorage); collects page errors for assertions.
// Closing the returned context gives it back for a later test.
export async function openPage(browser, file, { viewport = { width: 1400, height: 1000 } } = {}) {
  const lease = { browser, ...(await lend(browser, viewport)) };
  const context = watched(lease.context, (name) => name !== 'close', lease, { close: () => giveBack(lease) });
  const page = watched(lease.page, (name) => LASTING.has(name), lease);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
  await page.goto(pathToFileURL(file).href);
  await logToasts(page);
  return { context, page, errors };
}

// Reloads a page after its storage writes. The page writes at once, but the writes travel to the browser on
// their own, so a reload in the same instant could start before they land. Another document of the page's
// origin reads storage through the browser: once it sees what the page sees, the reload will too.
export async function reloadAfterStorage(page) {
  const held = await page.evaluate(() => JSON.stringify(Object.entries(localStorage).sort()));
  const witness = await page.context().newPage();
  try {
    await witness.goto(pathToFileURL(blankPage()).href);
    await witness.waitForFunction((expected) => JSON.stringify(Object.entries(localStorage).sort()) === expected, held);
  } finally {
    await witness.close();
  }
  await page.reload();
}

let blank = null;

// An empty document of the pages' own origin (file://).
function blankPage() {
  if (!blank) {
    blank = path.join(workDir, 'blank.html');
    writeFileSync(blank, '<!DOCTYPE html><title>blank</title>');
  }
  return blank;
}

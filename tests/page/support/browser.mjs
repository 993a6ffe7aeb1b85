// Shared helpers of the browser suite: pages from the real generator, opened in Debian's chromium.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const CHROMIUM_ARGS = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

const tool = process.env.CORVANE_TEST_PAGE_TOOL;
if (!tool) {
  throw new Error('CORVANE_TEST_PAGE_TOOL is not set: run the browser suite through ctest');
}

export const workDir = mkdtempSync(path.join(tmpdir(), 'corvane-page-'));
process.on('exit', () => rmSync(workDir, { recursive: true, force: true }));

let counter = 0;

// A complete course record; `fields` overrides any of its values.
export function course(fields = {}) {
  const start = fields.start ?? '09:00AM';
  const end = fields.end ?? '09:50AM';
  const subject = fields.subject ?? 'GEOG';
  const courseNum = fields.course_num ?? '1001';
  const record = {
    status: 'OPEN', crn: String(10000 + counter++), subject, course_num: courseNum, section: '01',
    title: 'Introduction to Geography', credits: '3.00', instructor: 'Halvorsen, M', days: 'MW',
    time: { start, end, raw: `${start} - ${end}` }, dates: '01/12/26 - 04/27/26',
    building: 'Harlow Hall', room: '204', course_number: `${subject} ${courseNum}`,
  };
  for (const [key, value] of Object.entries(fields)) {
    if (key !== 'start' && key !== 'end') record[key] = value;
  }
  return record;
}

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

export async function launchBrowser() {
  return chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: CHROMIUM_ARGS });
}

// Opens a page file in a fresh context (own localStorage); collects page errors for assertions.
export async function openPage(browser, file, { viewport = { width: 1400, height: 1000 } } = {}) {
  const context = await browser.newContext({ viewport, acceptDownloads: true });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
  await page.goto(pathToFileURL(file).href);
  return { context, page, errors };
}

// Reloads a page after its storage writes. The writes travel from the page to the browser on their
// own, so a reload in the same instant could start before they land: give them a moment first.
export async function reloadAfterStorage(page) {
  await page.waitForTimeout(250);
  await page.reload();
}

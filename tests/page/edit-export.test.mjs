// Export Schedule: the prompt and its date, the three downloads, the exported page built from the template, and exporting again.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { course, makePage, launchBrowser, openPage, newQuickPage, workDir } from './support/browser.mjs';
import {
  openOnEditTab, openEditTab, answerDialogs, workingList, editCount, exportSchedule, fillEditor, saveEditor, openCourse,
  waitForToast, toastTexts, injectedElements, untilPageSays,
} from './support/edit.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const editPage = (t, file) => openOnEditTab(t, browser, file);

const PROMPT = 'Enter base filename (will create .html, .csv, and .json files):';
const templateOf = (html) => /const EXPORT_TEMPLATE_B64 = "([A-Za-z0-9+/=]*)";\n {8}const courses = /.exec(html)?.[1];
const occurrences = (text, part) => text.split(part).length - 1;

function saveDownload(file) {
  const target = path.join(workDir, `exported-${Date.now()}-${file.name}`);
  writeFileSync(target, file.bytes);
  return target;
}

test('the prompt proposes the UTC date; the page, CSV and JSON download in that order', async (t) => {
  // 22:30 in Los Angeles is already the next day in UTC.
  const context = await browser.newContext({ acceptDownloads: true, timezoneId: 'America/Los_Angeles' });
  t.after(() => context.close());
  await context.clock.setFixedTime(new Date('2026-01-13T06:30:00Z'));
  const page = await newQuickPage(context);
  const dialogs = answerDialogs(page);
  await page.goto(pathToFileURL(makePage([course({ crn: '1' })])).href);
  await openEditTab(page);
  const before = await workingList(page);

  const files = await exportSchedule(page, dialogs, 'spring_plan');
  assert.deepEqual(dialogs.seen, [{ type: 'prompt', message: PROMPT, proposed: 'schedule_2026-01-13' }]);
  assert.deepEqual(files.map((file) => file.name), ['spring_plan.html', 'spring_plan.csv', 'spring_plan.json']);
  await waitForToast(page, '📦 Exported: spring_plan.html, .csv, .json');
  assert.deepEqual(await workingList(page), before, 'exporting changes nothing');
  assert.equal(await editCount(page), '0');

  // The name is used as typed: a typed suffix gets one more.
  const again = await exportSchedule(page, dialogs, 'plan.html');
  assert.deepEqual(again.map((file) => file.name), ['plan.html.html', 'plan.html.csv', 'plan.html.json']);
});

test('a cancelled prompt or an empty answer downloads nothing and says nothing', async (t) => {
  const { page, dialogs } = await editPage(t, makePage([course()]));
  const downloads = [];
  page.on('download', (download) => downloads.push(download));
  for (const answer of [false, '']) {
    dialogs.next(answer);
    assert.equal(await untilPageSays(page, 'schedule-export-done', () => page.click('text=📦 Export Schedule')), 'cancelled');
  }
  assert.equal(dialogs.seen.length, 2);
  assert.deepEqual(downloads, []);
  assert.deepEqual(await toastTexts(page), []);
});

test('the exported page holds the edited records literally, keeps the template, and exports again', async (t) => {
  const tricky = 'Costs $& and $\' and $$ </script><script>alert(1)</script> Ünïcødé';
  const original = makePage([
    course({ crn: '412', title: tricky }),
    course({ crn: '413', title: 'Second', days: 'TR', instructor: 'Baker, B' }),
  ], { year: '2026', semester: '03' });
  const originalHtml = readFileSync(original, 'utf8');
  const { page, dialogs, errors } = await editPage(t, original);

  await openCourse(page, '413');
  await fillEditor(page, { title: "Edited $' and $& <!--" });
  await saveEditor(page);
  const edited = await workingList(page);

  const [html] = await exportSchedule(page, dialogs, 'first');
  const template = templateOf(originalHtml);
  assert.ok(template, 'the generated page carries its template line');
  assert.equal(templateOf(html.text), template, 'the exported page carries the same template');

  // The exported page is the template with the compact data in place of the first marker.
  const data = JSON.stringify(edited).replace(/</g, '\\u003c');
  const decoded = Buffer.from(template, 'base64').toString('utf8');
  const withoutLine = html.text.replace(`const EXPORT_TEMPLATE_B64 = "${template}";\n        `, '');
  assert.equal(withoutLine, decoded.replace('__COURSES_DATA_PLACEHOLDER__', () => data));
  assert.ok(html.text.includes(`const courses = ${data};`));
  for (const part of ['__COURSES_DATA_PLACEHOLDER__', 'const courses = ', '</script>']) {
    assert.equal(occurrences(html.text, part), occurrences(originalHtml, part), part);
  }

  // The exported page loads, shows its own records, and starts edit mode afresh.
  const first = await openPage(browser, saveDownload(html));
  t.after(() => first.context.close());
  const firstDialogs = answerDialogs(first.page);
  assert.deepEqual(await first.page.evaluate(() => courses), edited);
  assert.equal(await first.page.title(), await page.title());
  assert.equal(await first.page.textContent('.header p'), await page.textContent('.header p'));
  assert.equal(await first.page.textContent('.rtd-footer-attribution'), await page.textContent('.rtd-footer-attribution'));
  const titles = await first.page.$$eval('#all-courses-tab .course-name', (cells) => cells.map((cell) => cell.textContent));
  assert.ok(titles.includes(tricky));
  assert.ok(titles.includes("Edited $' and $& <!--"));
  await openEditTab(first.page);
  assert.equal(await editCount(first.page), '0');
  assert.equal(await first.page.locator('#editCalendarBody .course-block.edited').count(), 0);

  // And again from the exported page.
  const [second] = await exportSchedule(first.page, firstDialogs, 'second');
  assert.equal(templateOf(second.text), template);
  assert.equal(second.text, html.text, 'nothing changed, so the same page');
  const reopened = await openPage(browser, saveDownload(second));
  t.after(() => reopened.context.close());
  assert.deepEqual(await reopened.page.evaluate(() => courses), edited);
  assert.equal(await injectedElements(reopened.page), 0);
  assert.deepEqual([...errors, ...first.errors, ...reopened.errors], []);
  assert.equal(firstDialogs.seen.filter((box) => box.type === 'alert').length, 0);
});

test('the JSON download: two-space indentation, stored key order, characters as themselves, no final line feed', async (t) => {
  const { page, dialogs } = await editPage(t, makePage([
    course({ crn: '1', title: 'Géographie', room: '1' }),
    course({ crn: '2', title: 'Second', room: '2' }),
  ]));
  await openCourse(page, '2');
  await saveEditor(page);
  const files = await exportSchedule(page, dialogs, 'plan');
  const json = files[2].text;
  const scraped = Object.keys(JSON.parse(json)[0]);
  const saved = Object.keys(JSON.parse(json)[1]);
  assert.deepEqual(scraped, ['status', 'crn', 'subject', 'course_num', 'section', 'title', 'credits', 'instructor',
    'days', 'time', 'dates', 'building', 'room', 'course_number']);
  assert.deepEqual(saved, ['crn', 'subject', 'course_num', 'section', 'title', 'credits', 'instructor', 'days',
    'time', 'building', 'room', 'dates', 'course_number', 'status']);
  assert.ok(json.startsWith('[\n  {\n    "status": "OPEN",\n    "crn": "1",'));
  assert.ok(json.includes('\n    "time": {\n      "start": "09:00AM",\n      "end": "09:50AM",\n      "raw": "09:00AM - 09:50AM"\n    },'));
  assert.ok(json.includes('"title": "Géographie"'));
  assert.ok(json.endsWith('\n  }\n]'));
  assert.equal(files[2].bytes[0], 0x5b, 'no byte-order mark');
});

test('an empty working list exports an empty page, the header row alone and an empty array', async (t) => {
  const { page, dialogs } = await editPage(t, makePage([course({ crn: '1' })]));
  dialogs.next(true);
  await openCourse(page, '1');
  await page.click('#deleteCourseBtn');
  // Picked by name: the order of arrival is the first test's subject, not this one's.
  const files = await exportSchedule(page, dialogs, 'empty');
  const [html, csv, json] = ['.html', '.csv', '.json'].map((ending) => files.find((f) => f.name.endsWith(ending)));
  assert.equal(await page.textContent('#editCount'), '0');
  assert.ok(html.text.includes('const courses = [];'), html.text.slice(0, 200));
  assert.equal(csv.text, 'CRN,Subject,CourseNum,Section,Title,Credits,Instructor,Days,StartTime,EndTime,Building,Room,Dates');
  assert.equal(json.text, '[]');

  const opened = await openPage(browser, saveDownload(html));
  t.after(() => opened.context.close());
  assert.equal(await opened.page.textContent('#totalCourses'), '0');
  await openEditTab(opened.page);
  assert.deepEqual(opened.errors, []);
});

// iCalendar export in the page: the downloads of the main grid's and an instructor's courses, read back with a real iCalendar reader, and their toasts.
import { before, after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import ICAL from 'ical.js';
import { course, launchBrowser } from './support/browser.mjs';
import { openCourses, assertNoPageErrors, clickInstructorBox, chooseLevel } from './support/view.mjs';
import { toastTexts, waitForToast } from './support/edit.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

const today = () => new Date().toISOString().slice(0, 10);

// Clicks an export button and returns the download's proposed name, raw text and parsed events.
async function download(page, selector) {
  const [file] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
  const text = readFileSync(await file.path(), 'utf8');
  const calendar = new ICAL.Component(ICAL.parse(text));
  return { name: file.suggestedFilename(), text, calendar, events: calendar.getAllSubcomponents('vevent') };
}

const summaries = (events) => events.map((event) => event.getFirstPropertyValue('summary'));

const mwf = course({
  crn: '30001', course_number: 'GEOG 1001', title: 'Physical Geography', instructor: 'Adams, J', days: 'MWF',
  start: '09:05AM', end: '09:55AM', dates: '01/12/26 - 04/27/26', building: 'Main Hall', room: '101', credits: '4.00',
});
const tr = course({
  crn: '30002', course_number: 'GEOG 6100', title: 'Seminar', instructor: 'Baker, K', days: 'TR',
  start: '02:20PM', end: '03:35PM', dates: '03/16/26 - 04/27/26', building: 'Not specified', room: 'Not specified',
});

describe('calendar file', () => {
  test('a VCALENDAR with one VEVENT per course, CRLF lines of at most 75 octets, named by term and date', async (t) => {
    const { page, errors } = await openCourses(t, browser, [mwf, tr]);
    const { name, text, calendar, events } = await download(page, '#exportIcsBtn');
    assert.equal(name, `corvane_spring_2026_${today()}.ics`);
    assert.equal(calendar.getFirstPropertyValue('version'), '2.0');
    assert.equal(calendar.getFirstPropertyValue('calscale'), 'GREGORIAN');
    assert.ok(calendar.getFirstPropertyValue('prodid'));
    assert.deepEqual(summaries(events), ['GEOG 1001 Physical Geography', 'GEOG 6100 Seminar']);

    assert.ok(text.endsWith('\r\n'));
    const lines = text.slice(0, -2).split('\r\n');
    assert.ok(lines.every((line) => !line.includes('\n') && !line.includes('\r')), 'a bare line break');
    assert.ok(lines.every((line) => Buffer.byteLength(line) <= 75), 'a line over 75 octets');

    const [first, second] = events;
    assert.equal(first.getFirstPropertyValue('uid'), '30001-spring-2026@corvane-course-calendar');
    assert.equal(first.getFirstPropertyValue('location'), 'Main Hall 101');
    assert.equal(first.getFirstPropertyValue('description'), 'CRN: 30001\nInstructor: Adams, J\nCredits: 4.00');
    assert.ok(first.getFirstPropertyValue('dtstamp').isDate === false);
    assert.equal(second.getFirstPropertyValue('location'), null, 'an unspecified location is left out');
    // The Monday 03/16/26 start of a TR course moves to the Tuesday after it; times are floating.
    const start = second.getFirstPropertyValue('dtstart');
    assert.equal(start.toString(), '2026-03-17T14:20:00');
    assert.equal(start.zone, ICAL.Timezone.localTimezone);
    assert.equal(second.getFirstPropertyValue('dtend').toString(), '2026-03-17T15:35:00');
    const rule = second.getFirstPropertyValue('rrule');
    assert.equal(rule.freq, 'WEEKLY');
    assert.deepEqual(rule.parts.BYDAY, ['TU', 'TH']);
    assert.equal(rule.until.toString(), '2026-04-27T23:59:59');

    const again = await download(page, '#exportIcsBtn');
    assert.deepEqual(again.events.map((e) => e.getFirstPropertyValue('uid')), events.map((e) => e.getFirstPropertyValue('uid')),
      'UIDs are stable across exports');
    assertNoPageErrors(errors);
  });

  test('courses that cannot be placed are left out with a toast saying how many and why', async (t) => {
    const { page } = await openCourses(t, browser, [
      mwf,
      course({ crn: '2', course_number: 'NODAYS', days: '' }),
      course({ crn: '3', course_number: 'WEEKEND', days: 'SU' }),
      course({ crn: '4', course_number: 'TBA', start: 'TBA', end: 'TBA' }),
      course({ crn: '5', course_number: 'NODATES', dates: 'TBA' }),
      course({ crn: '6', course_number: 'BADDATE', dates: '02/30/26 - 04/27/26' }),
    ]);
    const { events } = await download(page, '#exportIcsBtn');
    assert.deepEqual(summaries(events), ['GEOG 1001 Physical Geography']);
    await waitForToast(page, `📅 Exported 1 course to corvane_spring_2026_${today()}.ics; `
      + '5 courses left out: 2 with no meeting days, 1 with no readable times, 2 with no usable semester dates');
  });

  test('nothing to export gives an error toast and no file', async (t) => {
    const { page } = await openCourses(t, browser, [course({ crn: '9', days: '' })]);
    let downloaded = false;
    page.on('download', () => { downloaded = true; });
    await page.click('#exportIcsBtn');
    await waitForToast(page, '📅 Nothing to export: 1 course left out: 1 with no meeting days');
    assert.equal(downloaded, false);
  });

  test('a page without a term names the file by date alone', async (t) => {
    const { page } = await openCourses(t, browser, [mwf], { year: null, semester: null });
    const { name, events } = await download(page, '#exportIcsBtn');
    assert.equal(name, `corvane_${today()}.ics`);
    assert.equal(events[0].getFirstPropertyValue('uid'), '30001-no-term@corvane-course-calendar');
  });
});

describe('what is exported', () => {
  const records = [
    mwf,
    tr,
    course({ crn: '30003', course_number: 'GEOG 2000', title: 'Rivers', instructor: 'Adams, J', days: 'TR' }),
    course({ crn: '30004', course_number: 'GEOG 3000', title: 'Cities', instructor: 'Cole, L', days: 'W' }),
  ];

  test('the main grid exports what it shows: instructor and level filters, the single-day view', async (t) => {
    const { page } = await openCourses(t, browser, records);
    await clickInstructorBox(page, 'Baker, K');
    await clickInstructorBox(page, 'Cole, L');
    await page.click('#instructorDropdownBtn');
    assert.deepEqual(summaries((await download(page, '#exportIcsBtn')).events),
      ['GEOG 1001 Physical Geography', 'GEOG 2000 Rivers']);

    await page.click('#instructorDropdownBtn');
    await page.click('#instructorDropdown >> text=Select All');
    await page.click('#instructorDropdownBtn');
    await chooseLevel(page, 'Grad (>= 6000)');
    assert.deepEqual(summaries((await download(page, '#exportIcsBtn')).events), ['GEOG 6100 Seminar']);

    await chooseLevel(page, 'All Levels');
    await page.click('.day-header[data-day="wednesday"]');
    const wednesday = (await download(page, '#exportIcsBtn')).events;
    assert.deepEqual(summaries(wednesday), ['GEOG 1001 Physical Geography', 'GEOG 3000 Cities']);
    assert.deepEqual(wednesday.map((event) => event.getFirstPropertyValue('rrule').parts.BYDAY), [['WE'], ['WE']]);
    assert.equal(wednesday[0].getFirstPropertyValue('dtstart').toString(), '2026-01-14T09:05:00');
  });

  test("each class list card's .ics button exports that instructor's classes", async (t) => {
    const { page } = await openCourses(t, browser, records);
    await page.click('.tab-btn[data-tab="planning-mode"]');
    const card = page.locator('.instructor-schedule', { hasText: 'Adams, J (2 courses)' });
    assert.equal((await card.locator('button').textContent()).trim(), '📅 .ics');
    const { name, events } = await download(page, '.instructor-schedule:has-text("Adams, J") button');
    assert.equal(name, `corvane_spring_2026_${today()}.ics`);
    assert.deepEqual(summaries(events), ['GEOG 1001 Physical Geography', 'GEOG 2000 Rivers']);
    assert.deepEqual(await page.$$eval('.instructor-schedule-header', (list) => list.map((h) => h.textContent)),
      ['Adams, J (2 courses)', 'Baker, K (1 course)', 'Cole, L (1 course)']);
  });
});

test('toasts of the export are announced to screen readers', async (t) => {
  const { page } = await openCourses(t, browser, [mwf]);
  await download(page, '#exportIcsBtn');
  assert.equal((await toastTexts(page)).length, 1);
  assert.equal(await page.locator('.toast').getAttribute('role'), 'status');
});

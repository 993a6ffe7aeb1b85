// iCalendar text: events read back by a real iCalendar reader, recurrence, escaping and folding, and what is left out.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import ICAL from 'ical.js';
import fc from 'fast-check';
import { model, course } from './support/model.mjs';

const ICalendar = model('ical');

const TITLE = 'Corvane Courses - Spring 2026';
const calendarOf = (records, options = {}) => ICalendar.buildICalendar(records, { title: TITLE, ...options });
const eventsOf = (text) => new ICAL.Component(ICAL.parse(text)).getAllSubcomponents('vevent');

const mwf = course({
  crn: '30001', course_number: 'GEOG 1001', title: 'Physical Geography', instructor: 'Adams, J', days: 'MWF',
  start: '09:05AM', end: '09:55AM', dates: '01/12/26 - 04/27/26', building: 'Main Hall', room: '101', credits: '4.00',
});

describe('events', () => {
  test('a MWF course from 01/12/26 to 04/27/26 expands to 46 meetings on its weekdays and times', () => {
    const event = new ICAL.Event(eventsOf(calendarOf([mwf]).text)[0]);
    const iterator = event.iterator();
    const starts = [];
    for (let next = iterator.next(); next && starts.length < 500; next = iterator.next()) starts.push(next);
    assert.equal(starts.length, 46);
    assert.equal(starts[0].toString(), '2026-01-12T09:05:00');
    assert.equal(starts.at(-1).toString(), '2026-04-27T09:05:00');
    assert.deepEqual(new Set(starts.map((s) => s.dayOfWeek())), new Set([ICAL.Time.MONDAY, ICAL.Time.WEDNESDAY, ICAL.Time.FRIDAY]));
    assert.ok(starts.every((s) => s.hour === 9 && s.minute === 5));
    const occurrence = event.getOccurrenceDetails(starts[10]);
    assert.equal(occurrence.endDate.toString(), `${starts[10].toString().slice(0, 10)}T09:55:00`);
  });

  test('a CRN that repeats gets a counter in its UID; the single-day view keeps one weekday', () => {
    const again = { ...mwf, title: 'Again' };
    const uids = eventsOf(calendarOf([mwf, again]).text).map((event) => event.getFirstPropertyValue('uid'));
    assert.deepEqual(uids, ['30001-spring-2026@corvane-course-calendar', '30001-spring-2026-2@corvane-course-calendar']);
    const [wednesday] = eventsOf(calendarOf([mwf], { onlyLetter: 'W' }).text);
    assert.deepEqual(wednesday.getFirstPropertyValue('rrule').parts.BYDAY, ['WE']);
    assert.equal(wednesday.getFirstPropertyValue('dtstart').toString(), '2026-01-14T09:05:00');
  });

  test('the stamp is the given moment in UTC; the file is named by the term and the date', () => {
    const { text } = calendarOf([mwf], { now: new Date('2026-02-03T04:05:06.789Z') });
    assert.match(text, /\r\nDTSTAMP:20260203T040506Z\r\n/);
    assert.match(text, /\r\nX-WR-CALNAME:Corvane Courses - Spring 2026\r\n/);
    assert.equal(ICalendar.icsFileName(TITLE, '2026-02-03'), 'corvane_spring_2026_2026-02-03.ics');
    assert.equal(ICalendar.icsFileName('Corvane Courses', '2026-02-03'), 'corvane_2026-02-03.ics');
    assert.match(ICalendar.buildICalendar([mwf], { title: 'Corvane Courses' }).text, /UID:30001-no-term@corvane-course-calendar/);
  });
});

describe('what is left out', () => {
  test('each course that cannot be placed counts under its reason', () => {
    const cases = [
      ['no days', { days: '' }, 'days'], ['weekend only', { days: 'SU' }, 'days'],
      ['unreadable times', { start: 'TBA', end: 'TBA' }, 'times'], ['end before start', { start: '10:00AM', end: '09:00AM' }, 'times'],
      ['end equal to start', { start: '10:00AM', end: '10:00AM' }, 'times'],
      ['no dates', { dates: 'TBA' }, 'dates'], ['no such day', { dates: '02/30/26 - 04/27/26' }, 'dates'],
      ['dates backwards', { dates: '04/27/26 - 01/12/26' }, 'dates'],
      ['no meeting day inside the dates', { days: 'F', dates: '01/12/26 - 01/14/26' }, 'dates'],
      ['four-digit years', { dates: '1/12/2026 - 4/27/2026' }, null],
    ];
    for (const [name, fields, reason] of cases) {
      const { events, leftOut } = calendarOf([course(fields)]);
      assert.deepEqual([events, leftOut], [reason ? 0 : 1, { days: 0, times: 0, dates: 0, ...(reason ? { [reason]: 1 } : {}) }], name);
    }
  });

  test('the left-out text counts them by reason, in a fixed order', () => {
    assert.equal(ICalendar.icsLeftOutText({ days: 2, times: 1, dates: 2 }),
      '5 courses left out: 2 with no meeting days, 1 with no readable times, 2 with no usable semester dates');
    assert.equal(ICalendar.icsLeftOutText({ days: 0, times: 0, dates: 1 }), '1 course left out: 1 with no usable semester dates');
  });
});

describe('hostile text', () => {
  test('quotes, commas, semicolons, backslashes, line breaks, long titles and emoji survive a round trip', () => {
    const hostile = course({
      crn: '7;7,"7"',
      course_number: 'GEOG 1001',
      title: `"Maps", Land; Sea\\Sky\nPart 2 🌍🗺️ ${'é🌊x'.repeat(50)}`,
      instructor: 'O\'Brien, "Doc"; Jr.',
      building: 'Hall; East, Wing',
      room: '1\\2',
      credits: '3.00',
    });
    const { text } = calendarOf([hostile]);
    assert.ok(hostile.title.length >= 200);
    assert.ok(text.split('\r\n').every((line) => Buffer.byteLength(line) <= 75));
    const [event] = eventsOf(text);
    assert.equal(event.getFirstPropertyValue('summary'), `GEOG 1001 ${hostile.title}`);
    assert.equal(event.getFirstPropertyValue('location'), 'Hall; East, Wing 1\\2');
    assert.equal(event.getFirstPropertyValue('description'),
      `CRN: ${hostile.crn}\nInstructor: ${hostile.instructor}\nCredits: 3.00`);
    assert.equal(event.getFirstPropertyValue('uid'), `${hostile.crn}-spring-2026@corvane-course-calendar`);
  });

  test('any title without control characters reads back unchanged', () => {
    // eslint-disable-next-line no-control-regex -- the generated titles leave out control characters on purpose
    const titles = fc.sample(fc.string({ unit: 'grapheme', maxLength: 120 }).map((s) => s.replace(/[\u0000-\u001f\u007f]/g, '')), 200);
    titles.push('\n', '\\n', ';', ',', 'a'.repeat(75), '€'.repeat(40), '🌍'.repeat(30));
    for (const title of titles) {
      const { text } = calendarOf([{ ...mwf, title }]);
      assert.ok(text.split('\r\n').every((line) => Buffer.byteLength(line) <= 75), `long line for ${JSON.stringify(title)}`);
      const event = new ICAL.Component(ICAL.parse(text)).getFirstSubcomponent('vevent');
      assert.equal(event.getFirstPropertyValue('summary'), `GEOG 1001 ${title}`);
    }
  });

  test('line breaks of every kind become \\n, tabs stay, other control characters are dropped', () => {
    assert.equal(ICalendar.icsText('a\r\nb\rc\nd\u0001e\u007ff\tg'), 'a\\nb\\nc\\ndef\tg');
    assert.deepEqual(ICalendar.foldIcsLine('x'.repeat(150)).split('\r\n').map((line) => line.length), [75, 75, 2]);
  });
});

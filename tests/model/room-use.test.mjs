// Room use: a room's occupied time as the union of its meetings, the standard week cut at its edges, part-of-term
// shares, rooms left out, the total, free stretches, the sort order and the CSV.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { model, course, csvCells } from './support/model.mjs';

const RoomUse = model('room-use');
const Clock = model('clock');

const TERM = '01/12/26 - 04/27/26';
// A room's row of the table, looked up by its display name.
const rowOf = (list, room = 'Harlow Hall 204') => RoomUse.roomUse(list).rows.find((row) => row.room === room);
const hours = (minutes) => minutes / 60;
const at = (days, start, end, fields = {}) => course({ days, start, end, dates: TERM, ...fields });

test('occupied time is the union of the meetings of each day: overlaps, clashes and combined sections count once', () => {
  const cases = [
    // [what, meetings, hours/week, weekday hours]
    ['one meeting, three days', [at('MWF', '09:00AM', '09:50AM')], 2.5, 2.5],
    ['two that overlap', [at('M', '09:00AM', '10:00AM'), at('M', '09:30AM', '10:30AM')], 1.5, 1.5],
    ['a clash at the very same time', [at('M', '09:00AM', '10:00AM', { title: 'A' }), at('M', '09:00AM', '10:00AM', { title: 'B' })], 1, 1],
    ['a combined pair (cross-listed sections)', [at('TR', '01:00PM', '02:15PM', { crn: '1', section: '01' }),
      at('TR', '01:00PM', '02:15PM', { crn: '2', section: '02' })], 2.5, 2.5],
    ['one inside another', [at('W', '08:00AM', '11:00AM'), at('W', '09:00AM', '10:00AM')], 3, 3],
    ['touching meetings', [at('R', '09:00AM', '10:00AM'), at('R', '10:00AM', '11:00AM')], 2, 2],
    ['the same hour on different days', [at('M', '09:00AM', '10:00AM'), at('T', '09:00AM', '10:00AM')], 2, 2],
  ];
  for (const [what, list, weekHours, weekdayHours] of cases) {
    const row = rowOf(list);
    assert.equal(row.sections, list.length, what);
    assert.equal(hours(row.minutes), weekHours, what);
    assert.equal(hours(row.weekdayMinutes), weekdayHours, what);
  }
});

test('the standard week is Monday to Friday, 8 AM to 5 PM: meetings are cut at its edges, and evenings counted apart', () => {
  const cases = [
    // [meeting, weekday hours, evening hours]
    [at('M', '07:00AM', '08:30AM'), 0.5, 0],
    [at('M', '04:30PM', '05:30PM'), 0.5, 0.5],
    [at('M', '05:00PM', '07:00PM'), 0, 2],
    [at('M', '07:00AM', '08:00AM'), 0, 0],
    [at('M', '06:00AM', '10:00PM'), 9, 5],
  ];
  for (const [meeting, weekday, evening] of cases) {
    const row = rowOf([meeting]);
    assert.deepEqual([hours(row.weekdayMinutes), hours(row.eveningMinutes)], [weekday, evening], meeting.time.raw);
  }
  const full = rowOf([at('MTWRF', '08:00AM', '05:00PM')]);
  assert.equal(RoomUse.weekdayUse(full), 100);
  assert.equal(RoomUse.cellText(full, 'weekdayUse'), '100.0%');
  assert.equal(RoomUse.cellText(rowOf([at('MWF', '09:00AM', '09:50AM')]), 'weekdayUse'), '5.6%');
});

test('a part-of-term meeting counts by the share of the main range its own range covers', () => {
  // The main range is the most common one: 15 weeks and a day (106 days).
  const main = [at('F', '08:00AM', '09:00AM', { room: '1' }), at('F', '08:00AM', '09:00AM', { room: '2' })];
  const cases = [
    // [dates, expected share]
    [TERM, 1], ['01/12/26 - 03/05/26', 53 / 106], ['03/06/26 - 04/27/26', 53 / 106], ['TBA', 1], ['', 1],
    ['12/01/25 - 01/12/26', 1 / 106], ['05/01/26 - 05/30/26', 0], ['01/01/26 - 12/31/26', 1],
  ];
  for (const [dates, share] of cases) {
    const list = [...main, at('M', '09:00AM', '12:00PM', { dates })];
    assert.ok(Math.abs(rowOf(list).minutes - 180 * share) < 1e-9, dates);
  }
  // A whole-term meeting covers a half-term one at the same time; beside it, the half-term one adds its half.
  const half = '01/12/26 - 03/05/26';
  assert.equal(rowOf([...main, at('M', '09:00AM', '10:00AM'), at('M', '09:00AM', '10:00AM', { dates: half })]).minutes, 60);
  assert.equal(rowOf([...main, at('M', '09:00AM', '10:00AM'), at('M', '10:00AM', '11:00AM', { dates: half })]).minutes, 90);
});

test('rooms without a real room are left out and counted; meetings without days or a readable time add no hours', () => {
  const list = [
    at('M', '09:00AM', '10:00AM'),
    at('M', '09:00AM', '10:00AM', { building: 'Not specified', room: 'Not specified' }),
    at('T', '09:00AM', '10:00AM', { room: 'Not specified' }),
    at('', '09:00AM', '10:00AM', { room: '110' }),
    at('W', 'TBA', 'TBA', { room: '110' }),
    at('W', '10:00AM', '09:00AM', { room: '110' }),
  ];
  const use = RoomUse.roomUse(list);
  assert.deepEqual(use.rows.map((row) => [row.room, row.sections, row.minutes]), [['Harlow Hall 204', 1, 60], ['Harlow Hall 110', 3, 0]]);
  assert.equal(use.withoutRoom, 2);
  assert.equal(RoomUse.withoutRoomNote(use.withoutRoom), '2 courses without a room are not counted.');
  assert.equal(RoomUse.withoutRoomNote(1), '1 course without a room is not counted.');
  assert.equal(RoomUse.withoutRoomNote(0), null);
});

test('the total adds the rooms up, its weekday use over all listed rooms together', () => {
  const list = [at('MTWRF', '08:00AM', '05:00PM', { room: '1' }), at('M', '08:00AM', '05:00PM', { room: '2' }),
    at('M', '06:00PM', '07:30PM', { room: '2' })];
  const { total } = RoomUse.roomUse(list);
  assert.deepEqual(RoomUse.COLUMNS.map((column) => RoomUse.cellText(total, column)), ['Total', '3', '55.5', '60.0%', '1.5']);
  assert.equal(RoomUse.cellText(RoomUse.roomUse([]).total, 'weekdayUse'), '0.0%');
});

// Minute by minute: a weekday minute between 8 and 5 counts at the largest share of the meetings holding it.
function minuteCount(list, main) {
  let total = 0;
  for (const day of Clock.DAY_LETTERS) {
    for (let minute = RoomUse.DAY_START; minute < RoomUse.DAY_END; minute++) {
      let weight = 0;
      for (const record of list) {
        const { start, end } = Clock.courseMinutes(record);
        if (record.days.includes(day) && start <= minute && minute < end) weight = Math.max(weight, RoomUse.termShare(record, main));
      }
      total += weight;
    }
  }
  return total;
}

test('property: a room\'s weekday hours never exceed 45, and equal a minute-by-minute count', () => {
  const clock = fc.integer({ min: 6 * 12, max: 22 * 12 }).map((fiveMinutes) => {
    const minutes = fiveMinutes * 5;
    return Clock.clockText(Math.floor(minutes / 60), minutes % 60);
  });
  const meeting = fc.record({
    days: fc.constantFrom('M', 'T', 'MW', 'TR', 'MWF', 'MTWRF', 'F'),
    start: clock, end: clock,
    dates: fc.constantFrom(TERM, TERM, '01/12/26 - 03/05/26', '03/06/26 - 04/27/26', 'TBA'),
  }).filter(({ start, end }) => Clock.timeToMinutes(end) > Clock.timeToMinutes(start))
    .map(({ days, start, end, dates }) => at(days, start, end, { dates }));
  fc.assert(fc.property(fc.array(meeting, { minLength: 1, maxLength: 8 }), (list) => {
    const row = rowOf(list);
    const main = model('term-dates').mainRange(list);
    assert.ok(row.weekdayMinutes <= RoomUse.STANDARD_WEEK_MINUTES + 1e-9);
    assert.ok(Math.abs(row.weekdayMinutes - minuteCount(list, main)) < 1e-6);
  }), { numRuns: 150 });
});

test('free stretches of at least 50 minutes between 8 AM and 5 PM, touching meetings leaving no gap', () => {
  const list = [
    at('M', '09:00AM', '10:00AM'), at('M', '10:00AM', '01:15PM'),
    at('T', '08:00AM', '08:40AM'), at('T', '09:30AM', '10:00AM'), at('T', '10:49AM', '04:00PM'),
    at('W', '07:00AM', '06:00PM'),
    at('R', '04:30PM', '06:00PM'),
  ];
  assert.deepEqual(RoomUse.freeStretches(list).map(RoomUse.freeDayText), [
    'Monday: 8:00 AM – 9:00 AM, 1:15 PM – 5:00 PM',
    'Tuesday: 8:40 AM – 9:30 AM, 4:00 PM – 5:00 PM',
    'Wednesday: none',
    'Thursday: 8:00 AM – 4:30 PM',
    'Friday: 8:00 AM – 5:00 PM',
  ]);
});

test('sorting by any column, each direction, with the room as the tie-breaker; the stored order read back', () => {
  const list = [at('M', '09:00AM', '10:00AM', { room: '3' }), at('M', '09:00AM', '11:00AM', { room: '1' }),
    at('M', '09:00AM', '10:00AM', { room: '2' }), at('M', '06:00PM', '07:00PM', { room: '2' })];
  const rows = RoomUse.roomUse(list).rows;
  const order = (sort) => RoomUse.sortRows(rows, sort).map((row) => row.room.slice(-1)).join('');
  assert.deepEqual([
    order({ column: 'room', direction: 'ascending' }), order({ column: 'room', direction: 'descending' }),
    order({ column: 'hours', direction: 'descending' }), order({ column: 'weekdayUse', direction: 'ascending' }),
    order({ column: 'evening', direction: 'descending' }), order({ column: 'sections', direction: 'ascending' }),
  ], ['123', '321', '123', '231', '213', '132']);
  assert.deepEqual(RoomUse.nextSort({ column: 'room', direction: 'ascending' }, 'room'), { column: 'room', direction: 'descending' });
  assert.deepEqual(RoomUse.nextSort({ column: 'room', direction: 'descending' }, 'hours'), { column: 'hours', direction: 'ascending' });
  for (const [text, sort] of [[RoomUse.storedSortText({ column: 'evening', direction: 'descending' }), { column: 'evening', direction: 'descending' }],
    ['{"column":"nope","direction":"sideways"}', RoomUse.DEFAULT_SORT], ['not json', RoomUse.DEFAULT_SORT], [null, RoomUse.DEFAULT_SORT]]) {
    assert.deepEqual(RoomUse.readStoredSort(text), sort, String(text));
  }
});

test('the CSV holds the columns, the rows in order and the total, quoted and guarded as the schedule CSV is', () => {
  const list = [at('M', '09:00AM', '10:00AM', { building: '=HYPERLINK("x")', room: '1' }), at('T', '09:00AM', '10:30AM', { building: 'Hall, North', room: '2' })];
  const { rows, total } = RoomUse.roomUse(list);
  const text = RoomUse.roomUseCsv(RoomUse.sortRows(rows, RoomUse.DEFAULT_SORT), total);
  assert.deepEqual(csvCells(text), [
    ['Room', 'Sections', 'Hours/week', 'Weekday use', 'Evening hours'],
    ["'=HYPERLINK(\"x\") 1", '1', '1.0', '2.2%', '0.0'],
    ['Hall, North 2', '1', '1.5', '3.3%', '0.0'],
    ['Total', '2', '2.5', '2.8%', '0.0'],
  ]);
});

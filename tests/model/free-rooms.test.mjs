// Free rooms: the rooms a list knows without placeholders, and which of them no record occupies during a meeting.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { model, course, TERM_DATES, datesShareADay } from './support/model.mjs';

const FreeRooms = model('free-rooms');
const Clock = model('clock');

const names = (rooms) => (rooms === null ? null : rooms.map((room) => `${room.building} ${room.room}`));

// [building, room, whether it is no room at all]
test('placeholders in the building or the room are no room', () => {
  const cases = [
    ['Harlow Hall', '204', false], ['TBA', '101', true], ['Harlow Hall', 'TBA', true], ['Harlow Hall', 'Room tbd', true],
    ['Not specified', '204', true], ['Harlow Hall', 'Not specified', true], ['Online', 'Online', true],
    ['ONLINE', '', true], ['Harlow Hall', ' online ', true], ['Web', '1', true], ['Harlow Hall', 'ARR', true],
    ['', '204', true], ['Harlow Hall', '  ', true], [undefined, '204', true],
    ['Online Learning Center', '2', false], ['Webster Hall', '12', false],
  ];
  assert.deepEqual(cases.map(([building, room]) => [building, room, FreeRooms.isPlaceholderPlace(course({ building, room }))]),
    cases);
});

test('known rooms: each once whatever its spelling, sorted by building then room, texts of the first record', () => {
  const list = [
    course({ building: 'Kell Hall', room: '110' }), course({ building: 'harlow  hall', room: '204' }),
    course({ building: 'Harlow Hall', room: ' 204 ' }), course({ building: 'Harlow Hall', room: '101' }),
    course({ building: 'Online', room: 'Online' }), course({ building: 'Harlow Hall', room: 'TBA' }),
    course({ building: 'Annex', room: 'B' }), course({ building: 'Annex', room: 'A' }),
  ];
  assert.deepEqual(names(FreeRooms.knownRooms(list)),
    ['Annex A', 'Annex B', 'Kell Hall 110', 'harlow hall 101', 'harlow hall 204']);
  assert.deepEqual(FreeRooms.byBuilding(FreeRooms.knownRooms(list)).map((group) => [group.building, group.rooms.length]),
    [['Annex', 2], ['Kell Hall', 1], ['harlow hall', 2]]);
  assert.deepEqual(FreeRooms.knownRooms([]), []);
});

// A small calendar: Harlow Hall 204 holds MW 10:00-10:50, 101 holds TR 10:00-11:15, Kell Hall 110 holds
// F 09:00-09:50; Annex 1 holds a course without a readable time. Each case asks for a meeting.
test('a room is free unless a record meets there on one of the days at an overlapping time', (t) => {
  t.mock.method(console, 'warn', () => {});
  const list = [
    course({ crn: '1', building: 'Harlow Hall', room: '204', days: 'MW', start: '10:00AM', end: '10:50AM' }),
    course({ crn: '2', building: 'Harlow Hall', room: '101', days: 'TR', start: '10:00AM', end: '11:15AM' }),
    course({ crn: '3', building: 'Kell Hall', room: '110', days: 'F', start: '09:00AM', end: '09:50AM' }),
    course({ crn: '4', building: 'Annex', room: '1', days: 'MTWRF', start: 'TBA', end: 'TBA' }),
    course({ crn: '5', building: 'Harlow Hall', room: 'TBA', days: 'MTWRF', start: '08:00AM', end: '09:00PM' }),
  ];
  const ALL = ['Annex 1', 'Harlow Hall 101', 'Harlow Hall 204', 'Kell Hall 110'];
  const cases = [
    ['an overlap on a shared day', { days: 'M', start: '10:30AM', end: '11:00AM' }, ['Annex 1', 'Harlow Hall 101', 'Kell Hall 110']],
    ['ending as the other starts', { days: 'MW', start: '09:00AM', end: '10:00AM' }, ALL],
    ['starting as the other ends', { days: 'W', start: '10:50AM', end: '11:40AM' }, ALL],
    ['one minute into it', { days: 'W', start: '10:49AM', end: '11:40AM' }, ['Annex 1', 'Harlow Hall 101', 'Kell Hall 110']],
    ['inside it', { days: 'T', start: '10:15AM', end: '10:30AM' }, ['Annex 1', 'Harlow Hall 204', 'Kell Hall 110']],
    ['around it', { days: 'F', start: '08:00AM', end: '12:00PM' }, ['Annex 1', 'Harlow Hall 101', 'Harlow Hall 204']],
    ['several days, each blocking its own room', { days: 'MRF', start: '09:30AM', end: '10:30AM' }, ['Annex 1']],
    ['the same times on other days', { days: 'TR', start: '10:00AM', end: '10:50AM' }, ['Annex 1', 'Harlow Hall 204', 'Kell Hall 110']],
    ['minutes instead of texts', { days: 'M', start: 600, end: 650 }, ['Annex 1', 'Harlow Hall 101', 'Kell Hall 110']],
  ];
  for (const [what, meeting, expected] of cases) assert.deepEqual(names(FreeRooms.freeRooms(list, meeting)), expected, what);
});

// [meeting, what is missing]
test('a meeting without days or a time that runs forward is none, and says what it misses', (t) => {
  t.mock.method(console, 'warn', () => {});
  const cases = [
    [{ days: 'MW', start: '09:00AM', end: '10:00AM' }, []],
    [{ days: '', start: '09:00AM', end: '10:00AM' }, ['days']],
    [{ days: 'SU', start: '09:00AM', end: '10:00AM' }, ['days']],
    [{ days: 'M', start: '10:00AM', end: '10:00AM' }, ['times']],
    [{ days: 'M', start: '11:00AM', end: '10:00AM' }, ['times']],
    [{ days: 'M', start: '', end: '10:00AM' }, ['times']],
    [{ days: 'M', start: 'TBA', end: 'TBA' }, ['times']],
    [{ days: 'M', start: Number.NaN, end: 600 }, ['times']],
    [{}, ['days', 'times']],
  ];
  for (const [meeting, missing] of cases) {
    assert.deepEqual(FreeRooms.meeting(meeting).missing, missing, JSON.stringify(meeting));
    if (missing.length > 0) assert.equal(FreeRooms.freeRooms([course({})], meeting), null);
  }
});

test('the course asked about does not block its own room; its twin at the same time does', () => {
  const moving = course({ crn: '1', room: '204' });
  const other = course({ crn: '2', room: '101', days: 'TR' });
  assert.deepEqual(names(FreeRooms.freeRoomsForCourse([moving, other], moving)), ['Harlow Hall 101', 'Harlow Hall 204']);
  const twin = { ...moving };
  assert.deepEqual(names(FreeRooms.freeRoomsForCourse([moving, other, twin], moving)), ['Harlow Hall 101']);
  assert.deepEqual(names(FreeRooms.freeRooms([moving, other, twin], FreeRooms.courseMeeting(moving),
    { exclude: new Set([moving, twin]) })), ['Harlow Hall 101', 'Harlow Hall 204']);
  assert.equal(FreeRooms.freeRoomsForCourse([moving], course({ days: '' })), null);
});

test('a record whose room changes is placed by its new room', () => {
  const record = course({ building: 'Harlow Hall', room: '204' });
  const list = [record, course({ building: 'Kell Hall', room: '110', days: 'F' })];
  const meeting = { days: 'M', start: '09:00AM', end: '09:50AM' };
  assert.deepEqual(names(FreeRooms.freeRooms(list, meeting)), ['Kell Hall 110']);
  record.room = '205';
  assert.deepEqual(names(FreeRooms.freeRooms(list, meeting)), ['Kell Hall 110']);
  assert.deepEqual(names(FreeRooms.knownRooms(list)), ['Harlow Hall 205', 'Kell Hall 110']);
});

// The one-pass search against the rule written out pair by pair.
test('generated calendars: the free rooms are those no record blocks, checked one by one', (t) => {
  t.mock.method(console, 'warn', () => {});
  const TIMES = ['09:00AM', '09:50AM', '10:00AM', '10:15AM', '11:00AM', 'TBA'];
  const record = fc.record({
    days: fc.subarray([...'MTWRFS']).map((letters) => letters.join('')),
    start: fc.constantFrom(...TIMES),
    end: fc.constantFrom(...TIMES),
    building: fc.constantFrom('Harlow Hall', 'harlow hall', 'Kell', 'Online'),
    room: fc.constantFrom('101', ' 101', '102', 'TBA'),
    dates: fc.constantFrom(...TERM_DATES),
  });
  const meeting = fc.record({
    days: fc.subarray([...'MTWRF'], { minLength: 1 }).map((letters) => letters.join('')),
    start: fc.constantFrom(...TIMES.slice(0, -1)),
    end: fc.constantFrom(...TIMES.slice(0, -1)),
    dates: fc.constantFrom(...TERM_DATES, undefined),
  }).filter((m) => Clock.timeToMinutes(m.start) < Clock.timeToMinutes(m.end));
  fc.assert(fc.property(fc.array(record, { maxLength: 10 }), meeting, (rows, asked) => {
    const list = rows.map((row, i) => course({ crn: String(i), ...row }));
    const key = (r) => `${r.building.replace(/\s+/g, ' ').trim().toUpperCase()}|${r.room.trim().toUpperCase()}`;
    const from = Clock.timeToMinutes(asked.start);
    const to = Clock.timeToMinutes(asked.end);
    const blocks = (r) => [...r.days].some((day) => asked.days.includes(day)) && datesShareADay(r.dates, asked.dates)
      && r.time.start !== 'TBA'
      && r.time.end !== 'TBA' && Clock.timeToMinutes(r.time.start) < to && Clock.timeToMinutes(r.time.end) > from;
    const rooms = new Set(list.filter((r) => !FreeRooms.isPlaceholderPlace(r)).map(key));
    const expected = [...rooms].filter((room) => !list.some((r) => key(r) === room && blocks(r))).sort();
    const got = FreeRooms.freeRooms(list, asked).map((room) => room.key).sort();
    assert.deepEqual(got, expected);
  }), { numRuns: 300 });
});

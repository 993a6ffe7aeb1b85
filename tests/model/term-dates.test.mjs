// Term dates: reading a record's range, ranges sharing a day, the main range, the distinct ranges, and
// sections in different parts of the term kept out of every clash.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { model, course } from './support/model.mjs';

const TermDates = model('term-dates');
const RoomClashes = model('room-clashes');
const InstructorClashes = model('instructor-clashes');
const FreeRooms = model('free-rooms');
const ClashWarnings = model('clash-warnings');

const day = (text) => Date.UTC(...(([m, d, y]) => [y, m - 1, d])(text.split('/').map(Number))) / 86400000;

test('a dates text reads as a range with two- or four-digit years and any spaces; anything else is none', () => {
  const cases = [
    ['01/12/26 - 04/27/26', ['1/12/2026', '4/27/2026']],
    ['01/12/2026-04/27/2026', ['1/12/2026', '4/27/2026']],
    ['  3/16/26   -   4/27/26 ', ['3/16/2026', '4/27/2026']],
    ['02/29/28 - 02/29/28', ['2/29/2028', '2/29/2028']],
    ['', null], ['TBA', null], ['01/12/26', null], ['01/12/26 to 04/27/26', null], ['2026-01-12 - 2026-04-27', null],
    ['02/30/26 - 04/27/26', null], ['13/01/26 - 04/27/26', null], ['04/27/26 - 01/12/26', null],
    [undefined, null],
  ];
  for (const [text, expected] of cases) {
    const range = TermDates.readDateRange(text);
    assert.deepEqual(range, expected && { start: day(expected[0]), end: day(expected[1]) }, String(text));
  }
});

test('ranges share a day when they overlap or touch on a day; an unreadable one shares every day', () => {
  const read = TermDates.readDateRange;
  const cases = [
    ['01/12/26 - 03/06/26', '03/09/26 - 04/27/26', false],
    ['01/12/26 - 03/09/26', '03/09/26 - 04/27/26', true],
    ['01/12/26 - 04/27/26', '03/16/26 - 04/27/26', true],
    ['01/12/26 - 03/06/26', 'TBA', true],
    ['', '', true],
  ];
  for (const [a, b, shared] of cases) {
    assert.equal(TermDates.rangesShareADay(read(a), read(b)), shared, `${a} / ${b}`);
    assert.equal(TermDates.rangesShareADay(read(b), read(a)), shared, `${b} / ${a}`);
  }
});

test('the main range is the most common, a tie going to the earliest start; the rest are part of the term', () => {
  const full = '01/12/26 - 04/27/26';
  const first = '01/12/26 - 03/06/26';
  const second = '03/09/26 - 04/27/26';
  const list = [course({ dates: second }), course({ dates: full }), course({ dates: 'TBA' }), course({ dates: full }),
    course({ dates: first }), course({ dates: '01/12/2026 - 04/27/2026' })];
  const main = TermDates.mainRange(list);
  assert.equal(main.text, full);
  assert.equal(main.count, 3);
  assert.deepEqual(list.map((record) => TermDates.isPartOfTerm(record, main)), [true, false, false, false, true, false]);
  assert.deepEqual(TermDates.distinctRanges(list).map(({ text, count }) => [text, count]),
    [[first, 1], [full, 3], [second, 1]]);

  // A tie between the two halves goes to the one that starts first.
  assert.equal(TermDates.mainRange([course({ dates: second }), course({ dates: first })]).text, first);
  assert.equal(TermDates.mainRange([course({ dates: 'TBA' })]), null);
  assert.equal(TermDates.isPartOfTerm(course({ dates: first }), null), false);
});

test('first- and second-half sections in one room, or of one instructor, at one time never clash', (t) => {
  t.mock.method(console, 'warn', () => {});
  const section = (crn, dates, fields = {}) => course({
    crn, dates, days: 'MW', start: '10:00AM', end: '10:50AM', building: 'Main Hall', room: 'B12', title: `Course ${crn}`,
    instructor: 'Adams, J', ...fields,
  });
  const cases = [
    ['halves of the term', ['01/12/26 - 03/06/26', '03/09/26 - 04/27/26'], false],
    ['the same last and first day', ['01/12/26 - 03/09/26', '03/09/26 - 04/27/26'], true],
    ['a half and the whole term', ['03/09/26 - 04/27/26', '01/12/26 - 04/27/26'], true],
    ['dates that cannot be read', ['TBA', '03/09/26 - 04/27/26'], true],
  ];
  for (const [name, [a, b], clash] of cases) {
    const list = [section('1', a), section('2', b, { instructor: 'Adams, J', room: 'B12' })];
    assert.equal(RoomClashes.findRoomConflicts(list).conflicts.length, clash ? 1 : 0, `room: ${name}`);
    assert.equal(RoomClashes.findEditRoomConflicts(list).length, clash ? 1 : 0, `edit room: ${name}`);
    const apart = [section('1', a), section('2', b, { room: 'C1' })];
    assert.equal(InstructorClashes.findInstructorConflicts(apart).length, clash ? 1 : 0, `instructor: ${name}`);
    // The save warning's list: a room clash in one room (one class to the instructor), an instructor clash apart.
    assert.equal(ClashWarnings.listClashes(list).size, clash ? 1 : 0, `save warning, room: ${name}`);
    assert.equal(ClashWarnings.listClashes(apart).size, clash ? 1 : 0, `save warning, instructor: ${name}`);
    // The room of the other half is free for a course of this half.
    const free = FreeRooms.freeRooms([section('2', b)], { days: 'M', start: '10:00AM', end: '10:50AM', dates: a });
    assert.equal(free.length, clash ? 0 : 1, `free rooms: ${name}`);
  }
  // A group that still clashes keeps its signature.
  const [group] = RoomClashes.findRoomConflicts([section('1', '01/12/26 - 04/27/26'),
    section('2', '03/09/26 - 04/27/26')]).conflicts;
  assert.equal(RoomClashes.getConflictSignature(group), 'Main Hall B12_MW_10:00AM_1-2');
});

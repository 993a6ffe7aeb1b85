// Rooms and placeholders: room keys, the courses of each room, the no-room rules and placeholder instructors.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { model, course } from './support/model.mjs';

const Rooms = model('rooms');

test('building and room texts differing only in white space and case are one room key', () => {
  const cases = [
    [['Main Hall', 'B12'], 'MAIN HALL|B12'], [['main  hall', ' b12'], 'MAIN HALL|B12'], [['Main\tHall ', 'b12\n'], 'MAIN HALL|B12'],
    [['Main Hall', 'B 12'], 'MAIN HALL|B 12'], [['', ''], '|'], [[undefined, null], '|'],
  ];
  assert.deepEqual(cases.map(([[building, room]]) => Rooms.normalizeRoomKey(building, room)), cases.map(([, key]) => key));
});

test('courses are bucketed per room in order of first appearance, named by their first course as stored', () => {
  const a = course({ crn: '1', building: 'main  hall', room: ' b12' });
  const b = course({ crn: '2', building: 'Annex', room: '7' });
  const c = course({ crn: '3', building: 'Main Hall', room: 'B12' });
  const none = course({ crn: '4', building: 'Not specified', room: 'B12' });
  const buckets = [...Rooms.bucketCoursesByRoom([a, b, none, c]).values()];
  assert.deepEqual(buckets.map((bucket) => [bucket.displayName, bucket.courses.map((record) => record.crn)]),
    [['main  hall  b12', ['1', '3']], ['Annex 7', ['2']]]);
});

// The three strictnesses of "no room", side by side: each row is [building, room, hasNoRoom,
// hasUnspecifiedRoom, roomIsUnspecified, the location a calendar event names].
test('the no-room rules: strict placeholder, loose room text, and either', () => {
  const cases = [
    ['Main Hall', 'B12', false, false, false, 'Main Hall B12'],
    ['Not specified', 'B12', true, false, true, 'B12'],
    ['Main Hall', 'Not specified', true, true, true, 'Main Hall'],
    ['Main Hall', 'not specified', false, true, true, 'Main Hall'],
    ['Main Hall', 'TBA', false, true, true, 'Main Hall TBA'],
    ['Main Hall', 'Room tbd 2', false, true, true, 'Main Hall Room tbd 2'],
    ['Main Hall', '  ', false, true, true, 'Main Hall'],
    ['TBA', '101', false, false, false, 'TBA 101'],
    ['', '', false, true, true, ''],
    ['Not specified', 'Not specified', true, true, true, ''],
  ];
  assert.deepEqual(cases.map(([building, room]) => {
    const record = course({ building, room });
    return [building, room, Rooms.hasNoRoom(record), Rooms.hasUnspecifiedRoom(record), Rooms.roomIsUnspecified(record),
      Rooms.locationText(record)];
  }), cases);
});

test('combined sections compare rooms by key, with every unspecified room alike', () => {
  assert.equal(Rooms.combinedRoomKey(course({ building: ' main  hall', room: 'b12 ' })),
    Rooms.combinedRoomKey(course({ building: 'Main Hall', room: 'B12' })));
  assert.equal(Rooms.combinedRoomKey(course({ room: 'TBA' })), null);
  assert.equal(Rooms.combinedRoomKey(course({ building: 'Not specified' })), null);
});

test('placeholder instructor names stand for nobody; other names are trimmed and collapsed', () => {
  const cases = [['TBA', null], ['tbd', null], [' Staff ', null], ['STAFF', null], ['', null], [undefined, null],
    [' Adams,   J ', 'Adams, J'], ['Adams,\tJ', 'Adams, J'], ['Staffel', 'Staffel']];
  assert.deepEqual(cases.map(([name]) => Rooms.instructorPerson(name)), cases.map(([, person]) => person));
});

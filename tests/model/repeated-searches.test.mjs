// Conflict searches repeated over a list that the editor keeps changing: the groups of rooms and people a
// change did not touch are reused, so after every save, delete or add the searches must give what they give
// with nothing remembered, signatures included.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { createRequire } from 'node:module';
import { model, course } from './support/model.mjs';

const require = createRequire(import.meta.url);
// The modules as the page uses them, remembering across searches.
const remembering = { RoomClashes: model('room-clashes'), InstructorClashes: model('instructor-clashes') };

// The model modules loaded anew, with nothing remembered from earlier searches: the reference.
function freshModules() {
  for (const name of Object.keys(require.cache)) {
    if (name.includes('/page/script/model/')) delete require.cache[name];
  }
  const modules = { RoomClashes: model('room-clashes'), InstructorClashes: model('instructor-clashes') };
  for (const name of Object.keys(require.cache)) {
    if (name.includes('/page/script/model/')) delete require.cache[name];
  }
  return modules;
}

const TIMES = ['09:00AM', '09:30AM', '09:50AM', '10:00AM', '10:15AM', '11:00AM'];
const fields = fc.record({
  days: fc.constantFrom('MW', 'TR', 'MWF', 'W', ''),
  start: fc.constantFrom(...TIMES),
  end: fc.constantFrom(...TIMES),
  room: fc.constantFrom('101', ' 101', '102', 'TBA'),
  instructor: fc.constantFrom('Adams, J', 'Baker, K', 'Staff'),
  title: fc.constantFrom('X', 'Y'),
});
const record = (row, crn) => course({ crn, building: 'Hall', ...row });

// One editor operation: a record replaced by a changed copy, one deleted, one added.
const operation = fc.oneof(
  fc.record({ kind: fc.constant('save'), at: fc.nat(), row: fields }),
  fc.record({ kind: fc.constant('delete'), at: fc.nat() }),
  fc.record({ kind: fc.constant('add'), row: fields }),
);

function searches(list, { RoomClashes, InstructorClashes } = remembering) {
  const rooms = RoomClashes.findRoomConflicts(list).conflicts;
  const edit = RoomClashes.findEditRoomConflicts(list);
  const people = InstructorClashes.findInstructorConflicts(list);
  const crns = (group) => group.courses.map((member) => member.crn).join(' ');
  return {
    rooms: rooms.map((group) => [group.room, crns(group), RoomClashes.getConflictSignature(group)]),
    edit: edit.map((group) => [group.room, group.sharedDays.join(''), group.overlapStart, group.overlapEnd, crns(group),
      RoomClashes.getEditConflictSignature(group)]),
    people: people.map((group) => [group.instructor, group.days, crns(group),
      InstructorClashes.getInstructorConflictSignature(group)]),
  };
}

test('after every change the searches match the searches of a fresh start', () => {
  const start = fc.array(fields, { minLength: 1, maxLength: 10 });
  fc.assert(fc.property(start, fc.array(operation, { maxLength: 8 }), (rows, operations) => {
    let serial = 0;
    const list = rows.map((row) => record(row, String(serial++)));
    searches(list);
    for (const step of operations) {
      if (step.kind === 'save' && list.length > 0) list[step.at % list.length] = record(step.row, list[step.at % list.length].crn);
      else if (step.kind === 'delete' && list.length > 0) list.splice(step.at % list.length, 1);
      else if (step.kind === 'add') list.push(record(step.row, String(serial++)));
      assert.deepEqual(searches(list), searches(list, freshModules()));
    }
  }), { numRuns: 250 });
});

test('a list and a reordered copy of the same records each get their own order of groups', () => {
  const a = record({ days: 'MW', start: '09:00AM', end: '10:00AM', room: '101', instructor: 'Adams, J', title: 'X' }, '1');
  const b = record({ days: 'MW', start: '09:30AM', end: '10:15AM', room: '101', instructor: 'Adams, J', title: 'Y' }, '2');
  const c = record({ days: 'MW', start: '09:50AM', end: '11:00AM', room: '101', instructor: 'Adams, J', title: 'X' }, '3');
  const forward = searches([a, b, c]);
  const backward = searches([c, b, a]);
  assert.deepEqual(searches([c, b, a]), backward);
  assert.deepEqual(searches([a, b, c]), forward);
  assert.deepEqual(backward, searches([c, b, a], freshModules()));
  assert.notDeepEqual(forward.edit.map((group) => group[4]), backward.edit.map((group) => group[4]));
});

// Instructor conflicts: the groups per person against an all-pairs comparison, their signatures and the grid's marks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { model, course, TERM_DATES, datesShareADay } from './support/model.mjs';

const InstructorClashes = model('instructor-clashes');
const Rooms = model('rooms');
const Clock = model('clock');
const { compareCodeUnits } = model('text');

// The detection sorts each person's meetings and compares only those still running; an all-pairs
// comparison with union-find, built on the same rule's parts, must find the same groups.
test('generated schedules: the same groups as comparing every pair', (t) => {
  t.mock.method(console, 'warn', () => {});
  const TIMES = ['09:00AM', '09:30AM', '09:50AM', '10:00AM', '10:15AM', '11:00AM', 'TBA'];
  const record = fc.record({
    instructor: fc.constantFrom('Adams, J', ' Adams,  J', 'Baker, K', 'TBA', 'Staff', ''),
    days: fc.subarray([...'MTWRFSU']).map((letters) => letters.join('')),
    start: fc.constantFrom(...TIMES),
    end: fc.constantFrom(...TIMES),
    room: fc.constantFrom('101', '102', ' 101', 'TBA'),
    dates: fc.constantFrom(...TERM_DATES),
  });
  const schedules = fc.array(record, { maxLength: 12 }).map((rows) => rows.map((row, i) => ({
    crn: String(i), instructor: row.instructor, days: row.days, building: 'Main Hall', room: row.room,
    time: { start: row.start, end: row.end }, dates: row.dates,
  })));
  fc.assert(fc.property(schedules, (records) => {
    const shown = (groups) => groups.map((group) => [group.instructor, group.days,
      group.courses.map((record) => record.crn).join(' ')].join(' | '));
    const parent = records.map((_, i) => i);
    const root = (i) => (parent[i] === i ? i : root(parent[i]));
    const clashDays = new Map();
    const meeting = (record) => ({ ...Clock.courseMinutes(record), room: Rooms.combinedRoomKey(record) });
    records.forEach((a, i) => records.forEach((b, j) => {
      const person = Rooms.instructorPerson(a.instructor);
      if (j <= i || person === null || person !== Rooms.instructorPerson(b.instructor)) return;
      const [ma, mb] = [meeting(a), meeting(b)];
      const days = [...Clock.DAY_LETTERS].filter((day) => a.days.includes(day) && b.days.includes(day));
      if (days.length === 0 || !(ma.start < ma.end && mb.start < mb.end)) return;
      if (!(ma.start < mb.end && mb.start < ma.end) || InstructorClashes.isSameClass(ma, mb)) return;
      if (!datesShareADay(a.dates, b.dates)) return;
      parent[root(j)] = root(i);
      clashDays.set(i, (clashDays.get(i) ?? '') + days.join(''));
      clashDays.set(j, (clashDays.get(j) ?? '') + days.join(''));
    }));
    const groups = new Map();
    records.forEach((record, i) => {
      if (!clashDays.has(i)) return;
      const group = groups.get(root(i)) ?? { instructor: Rooms.instructorPerson(record.instructor), letters: '', courses: [] };
      groups.set(root(i), group);
      group.courses.push(record);
      group.letters += clashDays.get(i);
    });
    const expectedGroups = [...groups.values()]
      .map((group) => ({ ...group, days: [...Clock.DAY_LETTERS].filter((day) => group.letters.includes(day)).join('') }))
      .sort((x, y) => compareCodeUnits(x.instructor, y.instructor) || Number(x.courses[0].crn) - Number(y.courses[0].crn));
    assert.deepEqual(shown(InstructorClashes.findInstructorConflicts(records)), shown(expectedGroups));
  }), { numRuns: 300 });
});

test('a signature is the person, the clash days and the CRNs in code-unit order; ignored groups mark nothing', () => {
  const records = [
    course({ crn: '99', instructor: 'Adams, J', days: 'MW', start: '10:00AM', end: '10:50AM', room: '1' }),
    course({ crn: '100', instructor: ' Adams,  J', days: 'WF', start: '10:30AM', end: '11:20AM', room: '2' }),
    course({ crn: '5', instructor: 'Baker, K', days: 'T', start: '10:00AM', end: '10:50AM', room: '1' }),
    course({ crn: '6', instructor: 'Baker, K', days: 'T', start: '10:10AM', end: '10:40AM', room: '2' }),
  ];
  const groups = InstructorClashes.findInstructorConflicts(records);
  const signatures = groups.map(InstructorClashes.getInstructorConflictSignature);
  assert.deepEqual(signatures, ['Adams, J_W_100-99', 'Baker, K_T_5-6']);
  const marked = InstructorClashes.instructorConflictMarks(groups, new Set([signatures[1]]));
  assert.deepEqual(records.map((record) => marked.has(record)), [true, true, false, false]);
});

test('searched ahead a person at a time, the search gives the same groups', () => {
  const taught = (crn, instructor, start, end) => course({ crn, instructor, days: 'M', start, end, room: `R${crn}` });
  const records = [taught('1', 'Adams, J', '09:00AM', '10:00AM'), taught('2', 'Adams, J', '09:30AM', '10:30AM'),
    taught('3', 'Baker, K', '09:00AM', '10:00AM'), taught('4', 'Baker, K', '11:00AM', '12:00PM'), taught('5', 'TBA', '09:00AM', '10:00AM')];
  assert.equal([...InstructorClashes.conflictSteps(records)].length, 2);
  const groups = InstructorClashes.findInstructorConflicts(records);
  assert.deepEqual(groups.map((group) => [group.instructor, group.courses.map((record) => record.crn)]), [['Adams, J', ['1', '2']]]);
});

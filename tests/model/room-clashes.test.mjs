// Room conflicts: which pairs clash, the report's founding groups, the edit list's window groups, signatures and marks.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { model, course, TERM_DATES, datesShareADay } from './support/model.mjs';

const RoomClashes = model('room-clashes');
const Rooms = model('rooms');
const Clock = model('clock');

const inB12 = (crn, days, start, end, fields = {}) => course({
  crn, days, start, end, building: 'Main Hall', room: 'B12', title: `Course ${crn}`, instructor: `I${crn}`, ...fields,
});
const crnsOf = (groups) => groups.map((group) => group.courses.map((record) => record.crn));

describe('which pairs clash', () => {
  const cases = [
    ['touching ends do not clash', [inB12('1', 'MW', '10:00AM', '10:50AM'), inB12('2', 'WF', '10:50AM', '11:40AM')], []],
    ['five minutes of overlap on the shared day W clash',
      [inB12('1', 'MW', '10:00AM', '10:50AM'), inB12('2', 'WF', '10:45AM', '11:40AM')], [['1', '2']]],
    ['no common day, no clash', [inB12('1', 'TR', '10:00AM', '10:50AM'), inB12('2', 'MW', '10:00AM', '10:50AM')], []],
    ['cross-listed sections (same title, times, instructor, days) do not clash',
      [inB12('1', 'MW', '10:00AM', '10:50AM', { title: 'X', instructor: 'A' }),
        inB12('2', 'MW', '10:00AM', '10:50AM', { title: 'X', instructor: 'A' })], []],
    ['a third course overlapping a cross-listed pair puts all three in one group',
      [inB12('1', 'MW', '10:00AM', '10:50AM', { title: 'X', instructor: 'A' }),
        inB12('2', 'MW', '10:00AM', '10:50AM', { title: 'X', instructor: 'A' }),
        inB12('3', 'M', '10:30AM', '11:00AM')], [['1', '3', '2']]],
    ['room texts spelled differently are one room',
      [inB12('1', 'M', '09:00AM', '10:00AM'), inB12('2', 'M', '09:30AM', '10:30AM', { building: 'main  hall', room: ' b12' })], [['1', '2']]],
    ['a room that is "Not specified" holds no conflicts',
      [inB12('1', 'M', '09:00AM', '10:00AM', { room: 'Not specified' }), inB12('2', 'M', '09:00AM', '10:00AM', { room: 'Not specified' })], []],
    ['unreadable times are minute 0 and clash with nothing',
      [inB12('1', 'M', 'TBA', 'TBA'), inB12('2', 'M', 'TBA', 'TBA')], []],
  ];
  for (const [name, records, expected] of cases) {
    test(name, (t) => {
      t.mock.method(console, 'warn', () => {});
      assert.deepEqual(crnsOf(RoomClashes.findRoomConflicts(records).conflicts), expected);
    });
  }
});

describe('the report groups by founding pair', () => {
  test('a chain merges: A-B and B-C give one group A, B, C', () => {
    const records = [inB12('A', 'M', '09:00AM', '10:00AM'), inB12('B', 'M', '09:30AM', '11:00AM'), inB12('C', 'M', '10:30AM', '11:30AM')];
    assert.deepEqual(crnsOf(RoomClashes.findRoomConflicts(records).conflicts), [['A', 'B', 'C']]);
  });

  test('groups never merge: a course linking two groups joins the earlier and stays in the later', () => {
    const records = [inB12('A', 'M', '09:00AM', '10:00AM'), inB12('C', 'M', '10:30AM', '11:30AM'),
      inB12('D', 'M', '11:00AM', '12:00PM'), inB12('B', 'M', '09:30AM', '10:45AM')];
    const { conflicts, roomCount } = RoomClashes.findRoomConflicts(records);
    assert.deepEqual(crnsOf(conflicts), [['A', 'B', 'C'], ['C', 'D']]);
    assert.deepEqual(conflicts.map((group) => group.room), ['Main Hall B12', 'Main Hall B12']);
    assert.equal(roomCount, 1);
  });

  test('rooms come in order of first appearance; the room is named as its first course writes it', () => {
    const records = [inB12('1', 'T', '09:00AM', '10:00AM', { building: 'Annex', room: '7' }), inB12('2', 'M', '09:00AM', '10:00AM', { building: ' main hall' }),
      inB12('3', 'M', '09:30AM', '10:30AM'), inB12('4', 'T', '09:30AM', '10:30AM', { building: 'Annex', room: '7' })];
    assert.deepEqual(RoomClashes.findRoomConflicts(records).conflicts.map((group) => [group.room, group.courses.map((r) => r.crn)]),
      [['Annex 7', ['1', '4']], [' main hall B12', ['2', '3']]]);
  });

  test('two records sharing a CRN both stand in the group they found', () => {
    const records = [inB12('7', 'M', '09:00AM', '10:00AM'), inB12('7', 'M', '09:30AM', '10:30AM')];
    assert.deepEqual(crnsOf(RoomClashes.findRoomConflicts(records).conflicts), [['7', '7']]);
    assert.deepEqual(crnsOf(RoomClashes.findEditRoomConflicts(records)), [['7']]);
  });
});

describe('the edit list groups by shared days and overlap window', () => {
  test('staggered clashes stay apart; the group carries its sorted shared days and its window', () => {
    const records = [inB12('A', 'MWF', '09:00AM', '10:00AM'), inB12('B', 'WF', '09:30AM', '10:30AM'), inB12('C', 'M', '09:45AM', '11:00AM')];
    const groups = RoomClashes.findEditRoomConflicts(records);
    assert.deepEqual(groups.map((group) => [group.sharedDays.join(''), group.overlapStart, group.overlapEnd, group.courses.map((r) => r.crn)]),
      [['FW', 570, 600, ['A', 'B']], ['M', 585, 600, ['A', 'C']]]);
    assert.deepEqual(crnsOf(RoomClashes.findRoomConflicts(records).conflicts), [['A', 'B', 'C']]);
  });

  test('pairs with the same shared days and window form one group', () => {
    const records = [inB12('A', 'M', '09:00AM', '10:00AM'), inB12('B', 'M', '09:00AM', '10:00AM'), inB12('C', 'M', '09:00AM', '10:00AM')];
    assert.deepEqual(crnsOf(RoomClashes.findEditRoomConflicts(records)), [['A', 'B', 'C']]);
  });
});

describe('signatures and marks', () => {
  test('the report signs with the first course\'s days, the edit list with the sorted shared days; CRNs in code-unit order', () => {
    const records = [inB12('99', 'MWF', '10:00AM', '10:50AM'), inB12('100', 'FM', '10:30AM', '11:20AM')];
    const [report] = RoomClashes.findRoomConflicts(records).conflicts;
    const [edit] = RoomClashes.findEditRoomConflicts(records);
    assert.equal(RoomClashes.getConflictSignature(report), 'Main Hall B12_MWF_10:00AM_100-99');
    assert.equal(RoomClashes.getEditConflictSignature(edit), 'Main Hall B12_FM_10:00AM_100-99');
  });

  test('the first group holding a CRN decides its mark; an ignored group marks nothing', () => {
    const records = [inB12('A', 'M', '09:00AM', '10:00AM'), inB12('C', 'M', '10:30AM', '11:30AM'),
      inB12('D', 'M', '11:00AM', '12:00PM'), inB12('B', 'M', '09:30AM', '10:45AM'), inB12('E', 'T', '09:00AM', '10:00AM')];
    const groups = RoomClashes.findRoomConflicts(records).conflicts;
    const marks = (ignored) => records.map((record) => [record.crn, RoomClashes.conflictMarks(groups, ignored).get(record.crn) === true,
      RoomClashes.isMarkedAsConflict(groups, ignored, record)]);
    assert.deepEqual(marks(new Set()), [['A', true, true], ['C', true, true], ['D', true, true], ['B', true, true], ['E', false, false]]);
    const first = new Set([RoomClashes.getConflictSignature(groups[0])]);
    assert.deepEqual(marks(first), [['A', false, false], ['C', false, false], ['D', true, true], ['B', false, false], ['E', false, false]]);
  });
});

describe('generated schedules', () => {
  // Every pair of one room that clashes, by comparing all pairs of the whole list.
  function clashingPairs(records) {
    const pairs = [];
    records.forEach((a, i) => records.forEach((b, j) => {
      if (j <= i || Rooms.hasNoRoom(a) || Rooms.hasNoRoom(b)) return;
      if (Rooms.normalizeRoomKey(a.building, a.room) !== Rooms.normalizeRoomKey(b.building, b.room)) return;
      if (![...a.days].some((day) => b.days.includes(day)) || RoomClashes.isCrossListedPair(a, b)) return;
      if (!datesShareADay(a.dates, b.dates)) return;
      const [sa, ea, sb, eb] = [a.time.start, a.time.end, b.time.start, b.time.end].map(Clock.timeToMinutes);
      if (sa < eb && ea > sb) pairs.push([a.crn, b.crn]);
    }));
    return pairs;
  }

  // The report's rule written out plainly, pair by pair: a clashing pair joins the first group of its room
  // holding either course, or founds one.
  function referenceRoomConflicts(list) {
    const part = (text) => text.replace(/\s+/g, ' ').trim().toUpperCase();
    const rooms = new Map();
    for (const c of list) {
      if (c.building === 'Not specified' || c.room === 'Not specified') continue;
      const key = `${part(c.building)}|${part(c.room)}`;
      if (!rooms.has(key)) rooms.set(key, { name: `${c.building} ${c.room}`, courses: [] });
      rooms.get(key).courses.push(c);
    }
    const found = [];
    for (const room of rooms.values()) {
      const groups = [];
      room.courses.forEach((a, i) => room.courses.slice(i + 1).forEach((b) => {
        if (!clashingPairs([a, b]).length) return;
        const group = groups.find((g) => g.some((c) => c.crn === a.crn || c.crn === b.crn));
        if (!group) {
          groups.push([a, b]);
          return;
        }
        for (const c of [a, b]) if (!group.some((member) => member.crn === c.crn)) group.push(c);
      }));
      found.push(...groups.map((group) => [room.name, group.map((c) => c.crn)]));
    }
    return found;
  }

  test('the report finds the groups of its rule written out pair by pair', () => {
    const record = fc.record({
      crn: fc.constantFrom('1', '2', '3', '4', '5', '6', '7', '8'),
      title: fc.constantFrom('Maps', 'Rivers'),
      instructor: fc.constantFrom('Ames, A', 'Bell, B'),
      days: fc.constantFrom('M', 'MW', 'TR', 'MWF', 'W', 'F'),
      start: fc.constantFrom('09:00AM', '09:30AM', '10:00AM', '10:30AM', '11:00AM'),
      end: fc.constantFrom('10:00AM', '10:30AM', '11:00AM', '11:50AM'),
      building: fc.constantFrom('Main Hall', 'main  hall', 'Annex', 'Not specified'),
      room: fc.constantFrom('B12', ' b12', '7', 'Not specified'),
      dates: fc.constantFrom(...TERM_DATES),
    }).map((fields) => course(fields));
    fc.assert(fc.property(fc.array(record, { minLength: 2, maxLength: 14 }), (list) => {
      const found = RoomClashes.findRoomConflicts(list).conflicts.map((group) => [group.room, group.courses.map((c) => c.crn)]);
      assert.deepEqual(found, referenceRoomConflicts(list));
    }), { numRuns: 300 });
  });

  test('under both rules every clashing pair shares a group, and every member clashes with another', (t) => {
    t.mock.method(console, 'warn', () => {});
    const TIMES = ['09:00AM', '09:30AM', '09:50AM', '10:00AM', '10:15AM', '11:00AM', 'TBA'];
    const record = fc.record({
      days: fc.subarray([...'MTWRFS']).map((letters) => letters.join('')),
      start: fc.constantFrom(...TIMES), end: fc.constantFrom(...TIMES),
      room: fc.constantFrom('101', ' 101', '102', 'Not specified'),
      title: fc.constantFrom('X', 'Y'), instructor: fc.constantFrom('A', 'B'), dates: fc.constantFrom(...TERM_DATES),
    });
    const schedules = fc.array(record, { maxLength: 10 }).map((rows) => rows.map((row, i) => course({
      crn: String(i), days: row.days, start: row.start, end: row.end, building: 'Hall', room: row.room, title: row.title,
      instructor: row.instructor, dates: row.dates,
    })));
    fc.assert(fc.property(schedules, (records) => {
      const pairs = clashingPairs(records);
      const linked = new Set(pairs.flatMap((pair) => [`${pair[0]} ${pair[1]}`, `${pair[1]} ${pair[0]}`]));
      for (const groups of [RoomClashes.findRoomConflicts(records).conflicts, RoomClashes.findEditRoomConflicts(records)]) {
        for (const [a, b] of pairs) {
          assert.ok(groups.some((group) => group.courses.some((r) => r.crn === a) && group.courses.some((r) => r.crn === b)), `${a}-${b}`);
        }
        for (const group of groups) {
          const crns = group.courses.map((r) => r.crn);
          assert.ok(crns.length >= 2);
          for (const crn of crns) assert.ok(crns.some((other) => linked.has(`${crn} ${other}`)), `${crn} in ${crns}`);
        }
      }
    }), { numRuns: 500 });
  });
});

test('the edit list searched ahead a room at a time leaves the search the same groups, found without searching again', () => {
  const records = [inB12('A', 'M', '09:00AM', '10:15AM'), inB12('B', 'M', '09:30AM', '10:45AM'),
    inB12('C', 'M', '10:00AM', '11:15AM'), inB12('D', 'T', '09:00AM', '10:00AM', { room: 'C7' }),
    inB12('E', 'T', '09:30AM', '10:00AM', { room: 'C7' }), inB12('F', 'W', '09:00AM', '10:00AM', { room: 'Solo' })];
  const steps = [...RoomClashes.editRoomConflictSteps(records)];
  // One step per room holding two courses or more.
  assert.equal(steps.length, 2);
  const groups = RoomClashes.findEditRoomConflicts(records);
  assert.deepEqual(crnsOf(groups), [['A', 'B'], ['A', 'C'], ['B', 'C'], ['D', 'E']]);
  // The same group objects: the search found them kept, not searched anew.
  assert.ok(RoomClashes.findEditRoomConflicts(records).every((group, i) => group === groups[i]));
});

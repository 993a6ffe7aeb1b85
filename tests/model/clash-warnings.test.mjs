// The warning after a save: the clashes a saved record brings that it did not have before.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { model, course } from './support/model.mjs';

const ClashWarnings = model('clash-warnings');

const at = (crn, start, end, fields = {}) => course({ crn, course_number: `GEOG ${crn}`, title: `T${crn}`, instructor: `I${crn}`,
  days: 'M', start, end, building: 'Main Hall', room: 'B12', ...fields });

test('a save that brings a room clash names it; one that keeps an old clash says nothing', () => {
  const list = [at('1', '09:00AM', '10:00AM'), at('2', '11:00AM', '12:00PM')];
  const before = ClashWarnings.listClashes(list, list[1]);
  list[1] = at('2', '09:30AM', '10:30AM');
  const after = ClashWarnings.listClashes(list, list[1]);
  assert.equal(ClashWarnings.newClashWarning(before, after), '⚠️ Saved with a new room conflict in Main Hall B12: GEOG 1 (CRN 1) and GEOG 2 (CRN 2)');
  list[1] = at('2', '09:45AM', '10:45AM');
  assert.equal(ClashWarnings.newClashWarning(after, ClashWarnings.listClashes(list, list[1])), null);
});

test('instructor clashes are named by the person; past three the rest are counted', () => {
  const list = [
    at('1', '09:00AM', '10:00AM', { instructor: 'Adams, J', room: '1' }),
    at('2', '09:00AM', '10:00AM', { instructor: 'Adams, J', room: '2' }),
    at('3', '09:00AM', '10:00AM', { instructor: 'Adams, J', room: '3' }),
    at('4', '09:00AM', '10:00AM', { instructor: 'Adams, J', room: '4' }),
    at('5', '09:00AM', '10:00AM', { instructor: ' Adams,  J ', room: '5' }),
  ];
  const all = ClashWarnings.listClashes(list);
  assert.equal(all.size, 10);
  assert.equal(ClashWarnings.listClashes(list, list[4]).size, 4);
  assert.equal(ClashWarnings.newClashWarning(new Map(), ClashWarnings.listClashes(list, list[4])),
    '⚠️ Saved with a new instructor conflict for Adams, J: GEOG 1 (CRN 1) and GEOG 5 (CRN 5); '
    + 'instructor conflict for Adams, J: GEOG 2 (CRN 2) and GEOG 5 (CRN 5); '
    + 'instructor conflict for Adams, J: GEOG 3 (CRN 3) and GEOG 5 (CRN 5) and 1 more');
});

test('the clashes of one record are those of the whole list that hold it, in the same order', () => {
  const row = fc.record({
    days: fc.constantFrom('M', 'MW', 'TR', ''),
    start: fc.constantFrom('09:00AM', '09:30AM', '10:00AM'),
    end: fc.constantFrom('09:50AM', '10:15AM', '11:00AM'),
    room: fc.constantFrom('B12', ' b12', '101', 'Not specified'),
    instructor: fc.constantFrom('Adams, J', ' Adams,  J', 'Baker, K', 'TBA'),
  });
  fc.assert(fc.property(fc.array(row, { minLength: 1, maxLength: 10 }), fc.nat(), (rows, pick) => {
    const list = rows.map((fields, i) => at(String(i), fields.start, fields.end, fields));
    const record = list[pick % list.length];
    const whole = [...ClashWarnings.listClashes(list)].filter(([, clash]) => clash.a === record || clash.b === record);
    assert.deepEqual([...ClashWarnings.listClashes(list, record)], whole);
  }), { numRuns: 300 });
});

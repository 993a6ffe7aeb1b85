// The warning after a save: the clashes a saved record brings that it did not have before.
import { test } from 'node:test';
import assert from 'node:assert/strict';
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

// The record model: copies that share nothing, the instructors of a list, the editor's record, and a duplicate's CRN and section.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { model, course } from './support/model.mjs';

const Records = model('records');

test('a copy holds the same records in the same key order and shares no object with the list', () => {
  const list = [course({ crn: '1' }), course({ crn: '2', title: 'Ünïcødé' })];
  const copy = Records.copyRecords(list);
  assert.ok(Records.sameRecords(copy, list));
  assert.ok(copy.every((record, i) => record !== list[i] && record.time !== list[i].time));
  copy[0].time.start = '01:00PM';
  assert.equal(list[0].time.start, '09:00AM');
  assert.ok(!Records.sameRecords(copy, list));
  const reordered = list.map(({ crn, ...rest }) => ({ ...rest, crn }));
  assert.ok(!Records.sameRecords(reordered, list), 'key order counts');
});

test('the instructors of a list: distinct texts in code-unit order, an empty name included', () => {
  const list = ['Zed', 'adams', 'Baker', 'Zed', '', undefined].map((instructor) => ({ instructor }));
  assert.deepEqual(Records.distinctInstructors(list), ['', 'Baker', 'Zed', 'adams']);
});

test("the editor's record: its key order, derived fields, placeholders for empty places, status always OPEN", () => {
  const record = Records.editorRecord({
    crn: '412', subject: 'GEOG', courseNum: '6100', section: '10', title: ' Spaced ', credits: '3', instructor: 'Adams',
    days: 'MF', start: '09:00AM', end: '10:15AM', building: '', room: '', dates: '',
  });
  assert.deepEqual(Object.keys(record), ['crn', 'subject', 'course_num', 'section', 'title', 'credits', 'instructor', 'days',
    'time', 'building', 'room', 'dates', 'course_number', 'status']);
  assert.deepEqual([record.time, record.building, record.room, record.dates, record.course_number, record.status, record.title],
    [{ start: '09:00AM', end: '10:15AM', raw: '09:00AM - 10:15AM' }, 'Not specified', 'Not specified', '01/12/26 - 04/27/26',
      'GEOG 6100', 'OPEN', ' Spaced ']);
});

test("a duplicate: CRN one above the list's largest leading number, section ten above the source's", () => {
  const cases = [
    [['412', '430', 'XXXXX'], '10', '431', '20'],
    [['XXXXX', 'abc'], '11', '1', '21'],
    [['99999999999999999999'], '0', '100000000000000000000', '20'],
    [['12a', '7'], 'A1', '13', '20'],
    [['5'], '', '6', '20'],
  ];
  for (const [crns, section, crn, newSection] of cases) {
    const list = crns.map((value) => course({ crn: value }));
    const source = { ...list[0], section, subject: 'HIST', course_num: '6100', course_number: 'stale' };
    const copy = Records.duplicateRecord(source, list);
    assert.deepEqual([copy.crn, copy.section, copy.course_number], [crn, newSection, 'HIST 6100'], crns.join(','));
    assert.deepEqual(Object.keys(copy), Object.keys(source));
    assert.ok(copy.time !== source.time && JSON.stringify(copy.time) === JSON.stringify(source.time));
  }
});

test('a calendar is named by a hash of its data', () => {
  assert.equal(Records.courseDataHash([]), Records.textHash('[]'));
  assert.notEqual(Records.courseDataHash([course({ crn: '1' })]), Records.courseDataHash([course({ crn: '2' })]));
  assert.match(Records.textHash('x'), /^[0-9a-f]{1,14}$/);
});

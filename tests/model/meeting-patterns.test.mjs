// Standard meeting patterns: on pattern means the same start and end and some of the pattern's days; the first
// list is what at least three records use; the stored list, the add form's refusals and the save's warning.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { model, course } from './support/model.mjs';

const MeetingPatterns = model('meeting-patterns');
const Clock = model('clock');

const minutes = (text) => Clock.timeToMinutes(text);
const pattern = (days, start, end) => MeetingPatterns.pattern(days, minutes(start), minutes(end));
const MWF_9 = pattern('MWF', '09:00AM', '09:50AM');
const TR_930 = pattern('TR', '09:30AM', '10:45AM');

test('a meeting is on pattern when its start and end are a pattern\'s and its days some of that pattern\'s days', () => {
  const cases = [
    // [what, record fields, off pattern]
    ['all of the days', { days: 'MWF', start: '09:00AM', end: '09:50AM' }, false],
    ['some of the days', { days: 'MW', start: '09:00AM', end: '09:50AM' }, false],
    ['one of the days', { days: 'F', start: '09:00AM', end: '09:50AM' }, false],
    ['days written in another order', { days: 'FWM', start: '09:00AM', end: '09:50AM' }, false],
    ['an hour without its leading zero', { days: 'TR', start: '9:30AM', end: '10:45AM' }, false],
    ['a day the pattern does not have', { days: 'MWRF', start: '09:00AM', end: '09:50AM' }, true],
    ['days of two patterns at one pattern\'s time', { days: 'MT', start: '09:00AM', end: '09:50AM' }, true],
    ['a day beyond Friday', { days: 'MS', start: '09:00AM', end: '09:50AM' }, true],
    ['the start of one and the end of another', { days: 'M', start: '09:00AM', end: '10:45AM' }, true],
    ['five minutes longer', { days: 'MWF', start: '09:00AM', end: '09:55AM' }, true],
    ['an evening at the same clock time', { days: 'MWF', start: '09:00PM', end: '09:50PM' }, true],
    ['no days: not checked', { days: '', start: '09:10AM', end: '09:50AM' }, false],
    ['days of spaces: not checked', { days: '  ', start: '09:10AM', end: '09:50AM' }, false],
    ['no time: not checked', { days: 'MWF', time: undefined }, false],
    ['a time to be announced: not checked', { days: 'MWF', time: { start: 'TBA', end: 'TBA', raw: 'TBA' } }, false],
  ];
  for (const [what, fields, off] of cases) {
    const record = course(fields);
    assert.equal(MeetingPatterns.isOffPattern(record, [MWF_9, TR_930]), off, what);
    assert.deepEqual(MeetingPatterns.offPatternCourses([record], [MWF_9, TR_930]), off ? [record] : [], what);
  }
});

test('the off-pattern meetings come in list order; with no pattern at all nothing is checked', () => {
  const list = [
    course({ crn: '1', days: 'MW', start: '01:00PM', end: '02:15PM' }),
    course({ crn: '2', days: 'MWF', start: '09:00AM', end: '09:50AM' }),
    course({ crn: '3', days: 'TR', start: '08:00AM', end: '09:15AM' }),
  ];
  assert.deepEqual(MeetingPatterns.offPatternCourses(list, [MWF_9]).map((record) => record.crn), ['1', '3']);
  assert.deepEqual(MeetingPatterns.offPatternCourses(list, []), []);
  assert.equal(MeetingPatterns.isOffPattern(list[0], []), false);
});

test('the first list is every combination of days, start and end that at least three records use, in time order', () => {
  const uses = (count, fields) => Array.from({ length: count }, () => course(fields));
  const list = [
    ...uses(2, { days: 'MW', start: '01:00PM', end: '02:15PM' }),
    ...uses(3, { days: 'TR', start: '09:30AM', end: '10:45AM' }),
    // One combination written two ways.
    ...uses(2, { days: 'MWF', start: '09:00AM', end: '09:50AM' }),
    course({ days: 'FWM', start: '9:00AM', end: '09:50AM' }),
    // The same times on fewer days are a combination of their own.
    ...uses(2, { days: 'M', start: '09:00AM', end: '09:50AM' }),
    ...uses(4, { days: 'M', start: '08:00AM', end: '08:50AM' }),
    // Not counted: no days, no readable time, a day beyond Friday.
    ...uses(3, { days: '', start: '11:00AM', end: '11:50AM' }),
    ...uses(3, { days: 'MW', time: { start: 'TBA', end: 'TBA', raw: 'TBA' } }),
    ...uses(3, { days: 'S', start: '11:00AM', end: '11:50AM' }),
  ];
  assert.equal(MeetingPatterns.FIRST_LIST_THRESHOLD, 3);
  assert.deepEqual(MeetingPatterns.firstPatterns(list).map(MeetingPatterns.patternText),
    ['M 8:00 AM – 8:50 AM', 'MWF 9:00 AM – 9:50 AM', 'TR 9:30 AM – 10:45 AM']);
  assert.deepEqual(MeetingPatterns.firstPatterns(list.slice(0, 2)), []);
  // Patterns of one time come in week order of their days.
  assert.deepEqual(MeetingPatterns.sortedPatterns([pattern('TR', '09:00AM', '09:50AM'), pattern('MW', '09:00AM', '09:50AM'),
    pattern('MWF', '09:00AM', '09:50AM')]).map((item) => item.days), ['MW', 'MWF', 'TR']);
});

test('the add form refuses a pattern without days, without times, with an end not after its start, or one already listed', () => {
  const cases = [
    [MeetingPatterns.pattern('', 540, 590), 'Please select at least one day'],
    [MeetingPatterns.pattern('MW', null, 590), 'Please enter a start and an end time'],
    [MeetingPatterns.pattern('MW', 590, 590), 'End time must be after start time'],
    [MeetingPatterns.pattern('MW', 600, 590), 'End time must be after start time'],
    [MeetingPatterns.pattern('FMW', 540, 590), 'That pattern is already in the list'],
    [MeetingPatterns.pattern('MW', 540, 591), null],
  ];
  for (const [item, refusal] of cases) {
    assert.equal(MeetingPatterns.refusal(item, [pattern('MWF', '09:00AM', '09:50AM'), pattern('MW', '09:00AM', '09:50AM')]),
      refusal, JSON.stringify(item));
  }
});

test('the stored list reads back as written; a text that is no list of patterns reads as none', () => {
  const list = [TR_930, MWF_9, pattern('F', '01:00PM', '03:30PM')];
  const text = MeetingPatterns.storedText(list);
  assert.deepEqual(JSON.parse(text)[0], { days: 'TR', start: '09:30AM', end: '10:45AM' });
  assert.deepEqual(MeetingPatterns.readStored(text), MeetingPatterns.sortedPatterns(list));
  assert.deepEqual(MeetingPatterns.readStored('[]'), []);
  for (const bad of ['', 'not json', '{}', '[1]', '[{"days":"MX","start":"09:00AM","end":"09:50AM"}]',
    '[{"days":"MW","start":"09:00AM"}]', '[{"days":"MW","start":"10:00AM","end":"09:50AM"}]', '[null]']) {
    assert.equal(MeetingPatterns.readStored(bad), null, bad);
  }
});

test('the save warns about a meeting outside the patterns by its course number, and only then', () => {
  const off = course({ course_number: 'GEOG 3310', days: 'MW', start: '01:00PM', end: '02:10PM' });
  assert.equal(MeetingPatterns.offPatternWarning(off, [MWF_9]), '⚠️ GEOG 3310 meets outside the standard meeting patterns');
  assert.equal(MeetingPatterns.offPatternWarning(course({ days: 'M', start: '09:00AM', end: '09:50AM' }), [MWF_9]), null);
  assert.equal(MeetingPatterns.offPatternWarning(off, []), null);
});

// Course sets: one section per course with no two clashing, checked against trying every choice; the smallest
// group that blocks a set, missing courses, the work bound, the result texts, the save's warning and the sets file.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { model, course, datesShareADay } from './support/model.mjs';

const CourseSets = model('course-sets');

const TERM = '01/12/26 - 04/27/26';
const FIRST_HALF = '01/12/26 - 03/06/26';
const SECOND_HALF = '03/09/26 - 04/27/26';
const section = (number, sectionNumber, days, start, end, fields = {}) => course({
  course_number: number, section: sectionNumber, days, start, end, dates: TERM, ...fields,
});
const check = (numbers, list, options) => CourseSets.checkSet(numbers, list, options);
const textOf = (numbers, list, options) => CourseSets.resultText(check(numbers, list, options));

test('the results name an example choice, the smallest blocking group and the missing courses', () => {
  const list = [
    section('GEOG 2100', '01', 'MWF', '09:00AM', '09:50AM'),
    section('GEOG 2100', '02', 'TR', '09:30AM', '10:45AM'),
    section('GEOG 2500', '01', 'MWF', '09:00AM', '09:50AM'),
    section('GEOG 2500', '02', 'MW', '01:00PM', '02:15PM'),
    section('GEOG 3000', '01', 'TR', '10:00AM', '11:15AM'),
    section('GEOG 3100', '01', 'M', '09:30AM', '10:00AM'),
  ];
  const cases = [
    // [set, text, class]
    [['GEOG 2100', 'GEOG 2500', 'GEOG 3000'],
      '✅ Students can take all 3 courses together (for example: GEOG 2100-01, GEOG 2500-02, GEOG 3000-01)', 'course-set-ok'],
    [['GEOG 3000'], '✅ Students can take GEOG 3000 (for example: GEOG 3000-01)', 'course-set-ok'],
    // Course numbers as typed: any case and spacing, repeats counted once.
    [['geog  3000', 'GEOG 3000 '], '✅ Students can take GEOG 3000 (for example: GEOG 3000-01)', 'course-set-ok'],
    // Each pair fits; the three together do not, so all three are named.
    [['GEOG 2100', 'GEOG 3000', 'GEOG 3100'], '❌ No timetable fits GEOG 2100, GEOG 3000 and GEOG 3100 together', 'course-set-blocked'],
    // Only the courses that block the set are named.
    [['GEOG 2500', 'GEOG 2100', 'GEOG 3000', 'GEOG 3100'], '❌ No timetable fits GEOG 2100, GEOG 3000 and GEOG 3100 together', 'course-set-blocked'],
    [['GEOG 9999', 'GEOG 3000'], '❌ GEOG 9999 has no sections in the working list', 'course-set-blocked'],
    [['GEOG 9999', 'GEOG 9998'], '❌ GEOG 9999 and GEOG 9998 have no sections in the working list', 'course-set-blocked'],
    [['GEOG 9999', 'GEOG 2100', 'GEOG 3000', 'GEOG 3100'],
      '❌ GEOG 9999 has no sections in the working list; no timetable fits GEOG 2100, GEOG 3000 and GEOG 3100 together', 'course-set-blocked'],
  ];
  for (const [set, text, className] of cases) {
    const result = check(set, list);
    assert.equal(CourseSets.resultText(result), text, set.join());
    assert.equal(CourseSets.resultClass(result), className, set.join());
  }
  // A pair that does not fit is named rather than the larger group, in the set's order.
  const pinned = [...list, section('GEOG 4000', '01', 'M', '09:45AM', '09:55AM')];
  assert.equal(textOf(['GEOG 2100', 'GEOG 3000', 'GEOG 4000', 'GEOG 3100'], pinned),
    '❌ No timetable fits GEOG 4000 and GEOG 3100 together');
});

test('the clash rule: a common day, overlapping minutes and a common date; a section without a time clashes with nothing', () => {
  const cases = [
    // [what, second course's section, fits with GEOG 1000 on M 9:00-10:00 for the whole term]
    ['the same time', section('GEOG 2000', '01', 'M', '09:00AM', '10:00AM'), false],
    ['overlapping by a minute', section('GEOG 2000', '01', 'MW', '09:59AM', '11:00AM'), false],
    ['touching', section('GEOG 2000', '01', 'M', '10:00AM', '11:00AM'), true],
    ['another day', section('GEOG 2000', '01', 'TR', '09:00AM', '10:00AM'), true],
    ['the same time at night', section('GEOG 2000', '01', 'M', '09:00PM', '10:00PM'), true],
    ['dates the term shares', section('GEOG 2000', '01', 'M', '09:00AM', '10:00AM', { dates: FIRST_HALF }), false],
    ['dates that are no range', section('GEOG 2000', '01', 'M', '09:00AM', '10:00AM', { dates: 'TBA' }), false],
    ['no days', section('GEOG 2000', '01', '', '09:00AM', '10:00AM'), true],
    ['no readable time', section('GEOG 2000', '01', 'M', '09:00AM', '10:00AM', { time: { start: 'TBA', end: 'TBA', raw: 'TBA' } }), true],
  ];
  for (const [what, other, fits] of cases) {
    const list = [section('GEOG 1000', '01', 'M', '09:00AM', '10:00AM'), other];
    assert.equal(check(['GEOG 1000', 'GEOG 2000'], list).status, fits ? 'ok' : 'blocked', what);
  }
  // Two halves of the term never meet.
  const halves = [section('GEOG 1000', '01', 'M', '09:00AM', '10:00AM', { dates: FIRST_HALF }),
    section('GEOG 2000', '01', 'M', '09:00AM', '10:00AM', { dates: SECOND_HALF })];
  assert.equal(check(['GEOG 1000', 'GEOG 2000'], halves).status, 'ok');
});

// ---- Against trying every choice ----

const DAYS = ['M', 'T', 'MW', 'TR', 'MWF', ''];
const TIMES = [['09:00AM', '09:50AM'], ['09:30AM', '10:45AM'], ['09:50AM', '11:00AM'], ['01:00PM', '02:15PM']];
const DATES = [TERM, FIRST_HALF, SECOND_HALF, 'TBA'];

const minutesOf = (text) => {
  const [, hours, mins, half] = /(\d+):(\d+)(AM|PM)/.exec(text);
  return (Number(hours) % 12 + (half === 'PM' ? 12 : 0)) * 60 + Number(mins);
};

// The clash rule written out on its own.
function clashes(a, b) {
  if (a.days === '' || b.days === '') return false;
  if (![...a.days].some((letter) => b.days.includes(letter))) return false;
  if (!(minutesOf(a.time.start) < minutesOf(b.time.end) && minutesOf(a.time.end) > minutesOf(b.time.start))) return false;
  return datesShareADay(a.dates, b.dates);
}

// Whether some choice of one section per course of `courses` (lists of sections) has no clash.
function bruteFits(courses) {
  const walk = (at, chosen) => {
    if (at === courses.length) return true;
    return courses[at].some((candidate) => chosen.every((other) => !clashes(candidate, other))
      && walk(at + 1, [...chosen, candidate]));
  };
  return walk(0, []);
}

function subsets(count, size) {
  if (size === 0) return [[]];
  if (count < size) return [];
  return [...subsets(count - 1, size), ...subsets(count - 1, size - 1).map((subset) => [...subset, count - 1])]
    .sort((a, b) => a.join(',').localeCompare(b.join(','), 'en', { numeric: true }));
}

const lexicographic = (a, b) => {
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return a[i] - b[i];
  return 0;
};

const smallSet = fc.array(
  fc.array(fc.record({ days: fc.constantFrom(...DAYS), time: fc.constantFrom(...TIMES), dates: fc.constantFrom(...DATES) }),
    { minLength: 0, maxLength: 3 }),
  { minLength: 1, maxLength: 4 },
).map((courses) => courses.map((sections, c) => sections.map((fields, s) => section(`GEOG ${1000 + c}`, String(s + 1),
  fields.days, fields.time[0], fields.time[1], { dates: fields.dates }))));

test('a set fits exactly when some choice of sections does; the example is such a choice, the group a smallest that fails', () => {
  fc.assert(fc.property(smallSet, (courses) => {
    const numbers = courses.map((sections, c) => `GEOG ${1000 + c}`);
    const list = courses.flat().reverse();
    const result = check(numbers, list);
    const present = courses.map((sections, c) => c).filter((c) => courses[c].length > 0);
    const missing = numbers.filter((number, c) => courses[c].length === 0);
    const fits = bruteFits(present.map((c) => courses[c]));
    if (result.status === 'ok') {
      assert.equal(fits && missing.length === 0, true);
      assert.equal(result.example.length, numbers.length);
      result.example.forEach((chosen, c) => assert.equal(chosen.course_number, numbers[c]));
      result.example.forEach((a, i) => result.example.slice(i + 1).forEach((b) => assert.equal(clashes(a, b), false)));
      return;
    }
    assert.equal(result.status, 'blocked');
    assert.deepEqual(result.missing, missing);
    if (fits) {
      assert.deepEqual(result.blocking, []);
      return;
    }
    // The first group in size, then in the set's order, with no clash-free choice.
    let expected = null;
    for (let size = 1; size <= present.length && expected === null; size++) {
      expected = subsets(present.length, size).sort(lexicographic)
        .find((subset) => !bruteFits(subset.map((at) => courses[present[at]]))) ?? null;
    }
    assert.deepEqual(result.blocking, expected.map((at) => numbers[present[at]]));
  }), { numRuns: 400 });
});

// ---- The work bound ----

test('past its work bound a check says there are too many combinations instead of searching on', () => {
  // Twelve courses over eleven times (three lengths each, 30 sections): no choice exists, and trying them
  // all would take millions of steps.
  const list = [];
  const numbers = [];
  for (let c = 0; c < 12; c++) {
    numbers.push(`GEOG ${2000 + c}`);
    for (let s = 0; s < 30; s++) {
      const start = 8 * 60 + 60 * (s % 11);
      const end = start + 50 - 5 * Math.floor(s / 11);
      const clock = (minutes) => `${String(Math.floor(minutes / 60) % 12 || 12).padStart(2, '0')}:${String(minutes % 60).padStart(2, '0')}${minutes < 720 ? 'AM' : 'PM'}`;
      list.push(section(numbers[c], String(s + 1), 'MWF', clock(start), clock(end)));
    }
  }
  const result = check(numbers, list);
  assert.deepEqual([result.status, CourseSets.resultText(result), CourseSets.resultClass(result)],
    ['too-many', '⚠️ Too many combinations to check', 'course-set-unchecked']);
  // Eleven of them fit: the same search within the bound.
  assert.equal(check(numbers.slice(0, 11), list).status, 'ok');
  // A bound of a few steps is passed by a set that needs more, and a missing course still blocks it.
  assert.equal(check(numbers.slice(0, 4), list, { workLimit: 3 }).status, 'too-many');
  assert.deepEqual(check([...numbers.slice(0, 4), 'GEOG 9999'], list, { workLimit: 3 }),
    { status: 'blocked', courses: [...numbers.slice(0, 4), 'GEOG 9999'], missing: ['GEOG 9999'], blocking: [] });
});

// ---- The save's warning ----

test('the save warns about the sets it turned from fitting to blocked, by name', () => {
  const ok = { status: 'ok' };
  const blocked = { status: 'blocked' };
  const tooMany = { status: 'too-many' };
  const cases = [
    [[['Year 1', ok]], [['Year 1', blocked]], '⚠️ Students can no longer take the course set "Year 1" together'],
    [[['A', ok], ['B', ok], ['C', ok]], [['A', blocked], ['B', ok], ['C', blocked]],
      '⚠️ Students can no longer take the course sets "A" and "C" together'],
    [[['Year 1', blocked]], [['Year 1', blocked]], null],
    [[['Year 1', tooMany]], [['Year 1', blocked]], null],
    [[['Year 1', ok]], [['Year 1', tooMany]], null],
    [[], [['New', blocked]], null],
  ];
  for (const [before, after, warning] of cases) {
    assert.equal(CourseSets.newlyBlockedWarning(new Map(before), new Map(after)), warning, JSON.stringify(after));
  }
});

// ---- The list of sets and its file ----

test('the sets file reads back what was written; any other file is refused with the reason', () => {
  const sets = [CourseSets.courseSet(' Year 1 core ', ['geog 2100', 'GEOG  2500', 'GEOG 2100']), CourseSets.courseSet('Evening', ['GEOG 3000'])];
  assert.deepEqual(sets[0], { name: 'Year 1 core', courses: ['GEOG 2100', 'GEOG 2500'] });
  assert.deepEqual(CourseSets.readSets(CourseSets.setsText(sets)), { sets });
  assert.deepEqual(CourseSets.readSets('[]'), { sets: [] });
  const bad = [
    ['', 'it is not JSON'],
    ['name,courses', 'it is not JSON'],
    ['{"name":"A","courses":["GEOG 1"]}', 'it holds no list of sets'],
    ['["A"]', 'set 1 is not a set'],
    ['[{"name":"A","courses":["GEOG 1"]},{"courses":["GEOG 1"]}]', 'set 2 has no name'],
    ['[{"name":"  ","courses":["GEOG 1"]}]', 'set 1 has no name'],
    ['[{"name":"A","courses":"GEOG 1"}]', 'set 1 has no list of course numbers'],
    ['[{"name":"A","courses":[1]}]', 'set 1 has no list of course numbers'],
    ['[{"name":"A","courses":[" "]}]', 'set 1 has no course numbers'],
    ['[{"name":"A","courses":["GEOG 1"]},{"name":"a ","courses":["GEOG 2"]}]', 'two sets are named "a"'],
  ];
  for (const [text, error] of bad) assert.deepEqual(CourseSets.readSets(text), { error }, text);
});

test('a set needs a name of its own and a course; an import replaces the sets of its names in place and adds the others', () => {
  const list = [CourseSets.courseSet('Year 1', ['GEOG 1']), CourseSets.courseSet('Year 2', ['GEOG 2'])];
  const cases = [
    [CourseSets.courseSet(' ', ['GEOG 1']), 'Please give the set a name'],
    [CourseSets.courseSet('New', []), 'Please add at least one course'],
    [CourseSets.courseSet('year 1', ['GEOG 3']), 'A set named "year 1" already exists'],
    [CourseSets.courseSet('Year 3', ['GEOG 3']), null],
  ];
  for (const [set, refusal] of cases) assert.equal(CourseSets.refusal(set, list), refusal, set.name);
  const merged = CourseSets.mergeSets(list, [CourseSets.courseSet('Year 3', ['GEOG 3']), CourseSets.courseSet('YEAR 1', ['GEOG 9'])]);
  assert.deepEqual(merged.map((set) => [set.name, set.courses.join()]), [['YEAR 1', 'GEOG 9'], ['Year 2', 'GEOG 2'], ['Year 3', 'GEOG 3']]);
});

// Teaching load: credits read from the field, weekly hours with combined sections once, rows per person with Unassigned, the sort order and the CSV.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { model, course } from './support/model.mjs';

const TeachingLoad = model('teaching-load');
const InstructorClashes = model('instructor-clashes');
const Clock = model('clock');
const Rooms = model('rooms');

// [credits text, hundredths counted, variable]
test('credits: plain numbers, ranges at their upper bound, blank and unreadable fields as 0', () => {
  const cases = [
    ['3.00', 300, false], ['3', 300, false], [' 4.5 ', 450, false], ['.5', 50, false], ['0.00', 0, false],
    ['1.00-3.00', 300, true], ['1 - 4', 400, true], ['3.00-1.00', 300, true], ['1.000 TO 3.000', 300, true],
    ['1 or 2', 200, true], ['1.00–3.00', 300, true],
    ['', 0, false], ['   ', 0, false], ['TBA', 0, false], ['3 credits', 0, false], ['-3', 0, false], ['1-', 0, false],
    [undefined, 0, false], [null, 0, false], ['1e3', 0, false], ['3.00-', 0, false],
  ];
  assert.deepEqual(cases.map(([text]) => {
    const read = TeachingLoad.readCredits(text);
    return [text, read.hundredths, read.variable];
  }), cases);
});

test('summing credits keeps hundredths exact and shows them without trailing zeros', () => {
  const figures = TeachingLoad.loadFigures([course({ credits: '0.1' }), course({ credits: '0.2' }), course({ credits: '1.33' })]);
  assert.equal(figures.credits, 163);
  assert.equal(TeachingLoad.formatCredits(figures.credits), '1.63');
  assert.deepEqual([1200, 150, 0, 5].map(TeachingLoad.formatCredits), ['12', '1.5', '0', '0.05']);
});

// Each case: the courses of one person and the weekly minutes they count.
test('weekly minutes: minutes times days, combined sections once, courses without a time not at all', (t) => {
  t.mock.method(console, 'warn', () => {});
  const at = (fields) => course({ instructor: 'Adams, J', ...fields });
  const cases = [
    ['one MW class of 50 minutes', [at({ days: 'MW' })], 100],
    ['MWF, 75 minutes', [at({ days: 'MWF', start: '10:00AM', end: '11:15AM' })], 225],
    ['repeated and foreign day letters count once or not at all', [at({ days: 'MMWSU' })], 100],
    ['combined sections: same days, times and room count once', [at({ crn: '1' }), at({ crn: '2', title: 'Other' })], 100],
    ['same times in another room: two classes', [at({ room: '204' }), at({ room: '205' })], 200],
    ['same room and start, other end: two classes', [at({}), at({ end: '09:40AM' })], 180],
    ['combined on the shared days only: MW and MWF', [at({ days: 'MW' }), at({ days: 'MWF' })], 150],
    ['combined without a room: both unspecified', [at({ room: 'TBA' }), at({ room: 'Not specified' })], 100],
    ['room keys compare without case and spacing', [at({ building: 'Harlow  Hall', room: '204' }),
      at({ building: 'harlow hall', room: ' 204' })], 100],
    ['no time object', [at({ time: undefined })], 0],
    ['unreadable times', [at({ start: 'TBA', end: 'TBA' })], 0],
    ['end before start', [at({ start: '10:00AM', end: '09:00AM' })], 0],
    ['no weekday', [at({ days: '' }), at({ days: 'SU' })], 0],
  ];
  for (const [what, list, minutes] of cases) {
    const figures = TeachingLoad.loadFigures(list);
    assert.equal(figures.minutes, minutes, what);
    assert.equal(figures.sections, list.length, `${what}: every record is a section`);
    assert.equal(figures.credits, 300 * list.length, `${what}: every record counts its credits`);
  }
});

// The hours count a meeting once exactly where the instructor conflict check calls two meetings one class:
// per day, the distinct (start, end, room) of a person's meetings, summed.
test('generated schedules: combined meetings are those the instructor conflict check exempts', (t) => {
  t.mock.method(console, 'warn', () => {});
  const TIMES = ['09:00AM', '09:50AM', '10:00AM', '10:15AM', 'TBA'];
  const record = fc.record({
    days: fc.subarray([...'MTWRFS']).map((letters) => letters.join('')),
    start: fc.constantFrom(...TIMES),
    end: fc.constantFrom(...TIMES),
    room: fc.constantFrom('101', ' 101', '102', 'TBA', 'Not specified'),
  });
  fc.assert(fc.property(fc.array(record, { maxLength: 8 }), (rows) => {
    const list = rows.map((row, i) => course({ crn: String(i), instructor: 'Adams, J', days: row.days, start: row.start,
      end: row.end, room: row.room }));
    const perDay = new Map();
    for (const record of list) {
      if (!Clock.CLOCK_TIME_PATTERN.test(record.time.start) || !Clock.CLOCK_TIME_PATTERN.test(record.time.end)) continue;
      const { start, end } = Clock.courseMinutes(record);
      if (!(start < end)) continue;
      const meeting = { start, end, room: Rooms.combinedRoomKey(record) };
      for (const day of new Set([...record.days].filter(Clock.isDayLetter))) {
        const kept = perDay.get(day) ?? [];
        if (!kept.some((other) => InstructorClashes.isSameClass(other, meeting))) kept.push(meeting);
        perDay.set(day, kept);
      }
    }
    const expected = [...perDay.values()].flat().reduce((sum, meeting) => sum + meeting.end - meeting.start, 0);
    assert.equal(TeachingLoad.loadFigures(list).minutes, expected);
  }), { numRuns: 300 });
});

test('rows: one per person, placeholders gathered in Unassigned, which counts every record', () => {
  const list = [
    course({ instructor: 'Baker, K', credits: '1.00-3.00', course_number: 'GEOG 4000' }),
    course({ instructor: ' Baker,  K ', credits: '4' }),
    course({ instructor: 'Adams, J', credits: '' }),
    course({ instructor: 'TBA' }), course({ instructor: 'tbd' }), course({ instructor: 'Staff' }),
    course({ instructor: '' }), course({ instructor: '   ' }), course({ instructor: undefined }),
  ];
  const { rows, total } = TeachingLoad.teachingLoad(list);
  assert.deepEqual(rows.map((row) => [row.instructor, row.unassigned, row.sections, row.credits, row.minutes]), [
    ['Adams, J', false, 1, 0, 100],
    ['Baker, K', false, 2, 700, 100],
    // Six records at the same time in the same room: nobody's combined sections, so each counts.
    ['Unassigned', true, 6, 1800, 600],
  ]);
  assert.deepEqual(rows[1].variableCourses.map((record) => record.course_number), ['GEOG 4000']);
  assert.deepEqual([total.instructor, total.sections, total.credits, total.minutes], ['Total', 9, 2500, 800]);
  assert.match(TeachingLoad.variableNote(rows[1].variableCourses), /GEOG 4000 \(1\.00-3\.00\)/);
  assert.deepEqual(TeachingLoad.teachingLoad([]), {
    rows: [], total: { instructor: 'Total', sections: 0, credits: 0, minutes: 0, variableCourses: [] },
  });
});

test('sorting: by any column either way, ties by name, Unassigned always last', () => {
  const row = (instructor, sections, credits, minutes, unassigned = false) =>
    ({ instructor, sections, credits, minutes, unassigned, variableCourses: [] });
  const rows = [row('baker', 2, 600, 100), row('Adams', 3, 600, 300), row('Unassigned', 9, 9900, 9000, true),
    row('Cole', 1, 900, 50)];
  const order = (sort) => TeachingLoad.sortRows(rows, sort).map((r) => r.instructor);
  const cases = [
    [{ column: 'instructor', direction: 'ascending' }, ['Adams', 'Cole', 'baker', 'Unassigned']],
    [{ column: 'instructor', direction: 'descending' }, ['baker', 'Cole', 'Adams', 'Unassigned']],
    [{ column: 'sections', direction: 'ascending' }, ['Cole', 'baker', 'Adams', 'Unassigned']],
    [{ column: 'sections', direction: 'descending' }, ['Adams', 'baker', 'Cole', 'Unassigned']],
    [{ column: 'credits', direction: 'ascending' }, ['Adams', 'baker', 'Cole', 'Unassigned']],
    [{ column: 'credits', direction: 'descending' }, ['Cole', 'Adams', 'baker', 'Unassigned']],
    [{ column: 'hours', direction: 'descending' }, ['Adams', 'baker', 'Cole', 'Unassigned']],
    [{ column: 'nonsense', direction: 'sideways' }, ['Adams', 'Cole', 'baker', 'Unassigned']],
    [null, ['Adams', 'Cole', 'baker', 'Unassigned']],
  ];
  assert.deepEqual(cases.map(([sort]) => order(sort)), cases.map(([, expected]) => expected));
  assert.deepEqual(rows.map((r) => r.instructor), ['baker', 'Adams', 'Unassigned', 'Cole'], 'the rows given stay as they were');
});

test('a click sorts a new column from the smallest and reverses the column already sorted', () => {
  const cases = [
    [{ column: 'instructor', direction: 'ascending' }, 'instructor', { column: 'instructor', direction: 'descending' }],
    [{ column: 'instructor', direction: 'descending' }, 'instructor', { column: 'instructor', direction: 'ascending' }],
    [{ column: 'instructor', direction: 'descending' }, 'credits', { column: 'credits', direction: 'ascending' }],
    [{ column: 'credits', direction: 'ascending' }, 'credits', { column: 'credits', direction: 'descending' }],
  ];
  for (const [sort, column, expected] of cases) assert.deepEqual(TeachingLoad.nextSort(sort, column), expected);
});

test('the stored order reads back; anything else is the default order', () => {
  const stored = TeachingLoad.storedSortText({ column: 'hours', direction: 'descending' });
  assert.deepEqual(TeachingLoad.readStoredSort(stored), { column: 'hours', direction: 'descending' });
  for (const text of [null, '', 'credits', '{', '"x"', '[]', 'null', '{"column":"toString"}', '{"column":"__proto__"}']) {
    assert.deepEqual(TeachingLoad.readStoredSort(text), { column: 'instructor', direction: 'ascending' }, String(text));
  }
});

test('the load line and the hours: plural words, one decimal, rounding at the half', () => {
  const cases = [
    [{ sections: 4, credits: 1200, minutes: 600 }, '4 sections · 12 credits · 10.0 h/week'],
    [{ sections: 1, credits: 100, minutes: 50 }, '1 section · 1 credit · 0.8 h/week'],
    [{ sections: 0, credits: 0, minutes: 0 }, '0 sections · 0 credits · 0.0 h/week'],
    [{ sections: 2, credits: 450, minutes: 15 }, '2 sections · 4.5 credits · 0.3 h/week'],
    [{ sections: 3, credits: 900, minutes: 21 }, '3 sections · 9 credits · 0.4 h/week'],
  ];
  assert.deepEqual(cases.map(([figures]) => TeachingLoad.loadLine(figures)), cases.map(([, line]) => line));
});

test('the CSV: header, rows as given, the total, every cell guarded and quoted like the schedule CSV', () => {
  const list = [
    course({ instructor: '=HYPERLINK("x")', credits: '3' }),
    course({ instructor: 'Baker, "K"', credits: '1.00-2.50', start: '10:00AM', end: '11:15AM' }),
    course({ instructor: 'Staff', credits: 'TBA', days: '' }),
  ];
  const { rows, total } = TeachingLoad.teachingLoad(list);
  assert.equal(TeachingLoad.loadCsv(rows, total), [
    'Instructor,Sections,Credits,Hours/week',
    `"'=HYPERLINK(""x"")",1,3,1.7`,
    '"Baker, ""K""",1,2.5,2.5',
    'Unassigned,1,0,0.0',
    'Total,3,5.5,4.2',
  ].join('\n'));
});

// Texts a campus repeats (clock times, date ranges, days) are read once and the reading is kept; number keys stand
// in for texts when counting combinations. Whatever the order of the calls, the answers are those of a fresh,
// plain reading of each record.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { model, course } from './support/model.mjs';
import { shortText } from './support/arbitraries.mjs';

const Clock = model('clock');
const TermDates = model('term-dates');
const MeetingPatterns = model('meeting-patterns');

// Clock texts with the hours and minutes the pattern accepts, odd ones included (99:99PM), text around
// them, and texts without a time.
const clockText = fc.oneof(
  fc.tuple(fc.integer({ min: 0, max: 99 }), fc.integer({ min: 0, max: 99 }), fc.constantFrom('AM', 'PM'), fc.boolean())
    .map(([hour, minute, half, pad]) => `${pad ? String(hour).padStart(2, '0') : hour}:${String(minute).padStart(2, '0')}${half}`),
  fc.constantFrom('09:00AM', '9:00AM', '09:50AM', '10:45AM', '12:00PM', '12:30AM', 'TBA', '', ' 09:00AM'),
  fc.tuple(shortText, fc.constantFrom('09:00AM', '01:15PM')).map(([a, time]) => `${a}${time}`),
);
const daysText = fc.constantFrom('M', 'T', 'W', 'R', 'F', 'MW', 'TR', 'MWF', 'WFM', 'MTWRF', 'MS', 'S', '', ' ', 'M W', 'TBA');
const datesText = fc.oneof(
  fc.constantFrom('01/12/26 - 04/27/26', '01/12/2026 - 04/27/2026', '02/01/26 - 03/01/26', '03/02/26-04/27/26', 'TBA', '',
    '02/30/26 - 03/01/26', '04/27/26 - 01/12/26', '01/01/0001 - 12/31/9999'),
  fc.tuple(fc.integer({ min: 1, max: 12 }), fc.integer({ min: 1, max: 28 }), fc.integer({ min: 1, max: 12 }), fc.integer({ min: 1, max: 28 }))
    .map(([m1, d1, m2, d2]) => `${m1}/${d1}/26 - ${m2}/${d2}/26`),
);
const record = fc.record({ days: daysText, start: clockText, end: clockText, dates: datesText })
  .map((fields) => course(fields));
const records = fc.array(record, { maxLength: 60 });

// The readings the page made before it kept any: straight from the text, every time.
const CLOCK = /(\d{1,2}):(\d{2})(AM|PM)/;
function plainMinutes(text) {
  const match = CLOCK.exec(String(text ?? ''));
  if (!match) return null;
  let hours = Number(match[1]);
  if (match[3] === 'PM' && hours !== 12) hours += 12;
  if (match[3] === 'AM' && hours === 12) hours = 0;
  return hours * 60 + Number(match[2]);
}

function plainMeeting(item) {
  const letters = String(item.days ?? '').replace(/\s+/g, '');
  if (letters === '' || !item.time) return null;
  const start = plainMinutes(item.time.start);
  const end = plainMinutes(item.time.end);
  if (start === null || end === null) return null;
  const days = [...'MTWRF'].filter((letter) => letters.includes(letter)).join('');
  const others = [...letters].some((letter) => !'MTWRF'.includes(letter));
  return { days, start, end, others };
}

function plainFirstPatterns(list) {
  const counts = new Map();
  for (const item of list) {
    const meeting = plainMeeting(item);
    if (meeting === null || meeting.others || meeting.days === '') continue;
    const key = `${meeting.days}/${meeting.start}/${meeting.end}`;
    counts.set(key, (counts.get(key) ?? 0) + 1);
  }
  return [...counts].filter(([, count]) => count >= MeetingPatterns.FIRST_LIST_THRESHOLD).map(([key]) => key).sort();
}

function plainOffPattern(list, patterns) {
  if (patterns.length === 0) return [];
  return list.filter((item) => {
    const meeting = plainMeeting(item);
    if (meeting === null) return false;
    if (meeting.others || meeting.days === '') return true;
    return !patterns.some((pattern) => pattern.start === meeting.start && pattern.end === meeting.end
      && [...meeting.days].every((letter) => pattern.days.includes(letter)));
  });
}

const silently = (work) => {
  const warn = console.warn;
  console.warn = () => {};
  try {
    return work();
  } finally {
    console.warn = warn;
  }
};

test('clock times and date ranges read once answer as a fresh reading, in any order of calls', () => {
  fc.assert(fc.property(records, fc.array(fc.nat(), { maxLength: 40 }), (list, order) => silently(() => {
    const picks = list.length === 0 ? [] : [...order.map((at) => list[at % list.length]), ...list];
    for (const item of picks) {
      assert.equal(Clock.readableMinutes(item.time.start), plainMinutes(item.time.start));
      const minutes = Clock.courseMinutes(item);
      assert.equal(minutes.start, plainMinutes(item.time.start) ?? 0);
      assert.equal(minutes.end, plainMinutes(item.time.end) ?? 0);
      assert.deepEqual(TermDates.rangeOf(item), TermDates.readDateRange(item.dates));
    }
  })), { numRuns: 200 });
});

test('the date ranges of a list are counted as a plain grouping of the records by their range counts them', () => {
  fc.assert(fc.property(records, (list) => {
    const plain = new Map();
    for (const item of list) {
      const range = TermDates.readDateRange(item.dates);
      if (range !== null) plain.set(`${range.start}/${range.end}`, (plain.get(`${range.start}/${range.end}`) ?? 0) + 1);
    }
    const counted = TermDates.distinctRanges(list).map(({ range, count }) => [`${range.start}/${range.end}`, count]);
    assert.deepEqual(new Map(counted), plain);
  }), { numRuns: 200 });
});

test('the first patterns and the off-pattern records are those a plain reading of every record gives', () => {
  // Few distinct times, so that combinations reach the threshold of the first list; among them pairs whose
  // numbers would run into each other under a careless number key (9:00 to 9:50 and 9:05 to 1:30).
  const common = fc.record({
    days: fc.constantFrom('MWF', 'MW', 'TR', 'M S', 'WFM', ''),
    start: fc.constantFrom('09:00AM', '9:00AM', '09:05AM', '99:99PM', 'TBA'),
    end: fc.constantFrom('09:50AM', '01:30AM', '99:99PM', '03:99AM'),
  }).map((fields) => course(fields));
  fc.assert(fc.property(fc.array(fc.oneof(common, record), { maxLength: 80 }), (list) => silently(() => {
    const first = MeetingPatterns.firstPatterns(list);
    assert.deepEqual(first.map(MeetingPatterns.patternKey).sort(), plainFirstPatterns(list));
    assert.deepEqual(MeetingPatterns.offPatternCourses(list, first), plainOffPattern(list, first));
  })), { numRuns: 300 });
});

test('room keys worked out once are those of a fresh normalisation of building and room', () => {
  const Rooms = model('rooms');
  const part = fc.oneof(shortText, fc.constantFrom('Main Hall', 'main  hall', ' MAIN HALL ', 'B12', 'b12 ', '', 'Not specified'));
  const plain = (building, room) => [building, room].map((text) => text.replace(/\s+/g, ' ').trim().toUpperCase()).join('|');
  fc.assert(fc.property(fc.array(fc.tuple(part, part), { maxLength: 30 }), (places) => {
    for (const [building, room] of [...places, ...places.reverse()]) {
      assert.equal(Rooms.normalizeRoomKey(building, room), plain(building, room));
    }
  }), { numRuns: 300 });
});

// The week grids' layout: meetings by weekday, side-by-side groups, and the "+N more" place of a crowded group.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { model, course } from './support/model.mjs';

const WeekLayout = model('week-layout');

const clock = (minutes) => {
  const hours = Math.floor(minutes / 60);
  const hour12 = hours % 12 === 0 ? 12 : hours % 12;
  return `${String(hour12).padStart(2, '0')}:${String(minutes % 60).padStart(2, '0')}${hours >= 12 ? 'PM' : 'AM'}`;
};

// `count` Monday meetings starting five minutes apart from 9:00 AM, each 75 minutes long: one group.
const crowd = (count) => Array.from({ length: count }, (_, i) => course({
  crn: String(500 + i), days: 'M', start: clock(540 + 5 * i), end: clock(615 + 5 * i),
}));

const mondayGroups = (list) => WeekLayout.groupsOfDay(WeekLayout.meetingsByDay(list).monday);

test('meetings go to the columns of their weekday letters; other letters and repeats as written', () => {
  const list = [course({ crn: '1', days: 'MWF' }), course({ crn: '2', days: 'TRS' }), course({ crn: '3', days: 'MM' })];
  const days = WeekLayout.meetingsByDay(list);
  const crns = Object.fromEntries(Object.entries(days).map(([day, meetings]) => [day, meetings.map((m) => m.course.crn)]));
  assert.deepEqual(crns, { monday: ['1', '3', '3'], tuesday: ['2'], wednesday: ['1'], thursday: ['2'], friday: ['1'] });
  assert.deepEqual([days.monday[0].start, days.monday[0].end], [540, 590]);
});

test('a group of exactly 12 is drawn whole at 1/12 each; 13 draw 11 and "+2 more" in the twelfth place', () => {
  const [twelve] = mondayGroups(crowd(12));
  const whole = WeekLayout.placeGroup(twelve);
  assert.equal(whole.more, null);
  assert.deepEqual(whole.shown.map(({ slot }) => slot), Array.from({ length: 12 }, (_, i) => i));
  assert.ok(whole.shown.every(({ share }) => share === 100 / 12));

  const [thirteen] = mondayGroups(crowd(13));
  const crowded = WeekLayout.placeGroup(thirteen);
  assert.deepEqual(crowded.shown.map(({ meeting }) => meeting.course.crn), crowd(13).slice(0, 11).map((c) => c.crn));
  assert.ok(crowded.shown.every(({ share }) => share === 100 / 12));
  assert.deepEqual(crowded.more.hidden.map((meeting) => meeting.course.crn), ['511', '512']);
  assert.deepEqual([crowded.more.slot, crowded.more.share, crowded.more.start, crowded.more.end],
    [11, 100 / 12, 540, 615 + 60]);
  assert.deepEqual(WeekLayout.moreWords(crowded.more),
    { text: '+2 more', label: '2 more courses from 9:00 AM to 11:15 AM' });
});

test('groups of up to 12 keep the layout of one share per member', () => {
  for (let count = 1; count <= 12; count++) {
    const placed = WeekLayout.placeGroup(mondayGroups(crowd(count))[0]);
    assert.equal(placed.more, null);
    assert.ok(placed.shown.every(({ share, slot }, i) => share === 100 / count && slot === i));
  }
});

test('the span is spoken in clock words at noon, midnight and in the afternoon', () => {
  assert.deepEqual([0, 540, 725, 780, 1439].map(WeekLayout.spokenMinutes),
    ['12:00 AM', '9:00 AM', '12:05 PM', '1:00 PM', '11:59 PM']);
  assert.equal(WeekLayout.moreWords({ hidden: [{}], start: 780, end: 830 }).label, '1 more course from 1:00 PM to 1:50 PM');
});

test('every meeting is in one group exactly once, drawn or counted in its "+N more"', () => {
  const meeting = fc.record({
    start: fc.integer({ min: 0, max: 60 }).map((step) => 540 + step * 5),
    length: fc.constantFrom(50, 75, 110),
  });
  fc.assert(fc.property(fc.array(meeting, { maxLength: 60 }), (list) => {
    const records = list.map(({ start, length }, i) => course({
      crn: String(i), days: 'M', start: clock(start), end: clock(start + length),
    }));
    const groups = mondayGroups(records);
    const placed = groups.map(WeekLayout.placeGroup);
    const seen = placed.flatMap(({ shown, more }) => [...shown.map((s) => s.meeting), ...(more ? more.hidden : [])])
      .map((m) => m.course.crn).sort();
    assert.deepEqual(seen, records.map((r) => r.crn).sort());
    for (const [index, { shown, more }] of placed.entries()) {
      const size = groups[index].length;
      assert.equal(shown.length, Math.min(size, size > 12 ? 11 : 12));
      assert.equal(more === null, size <= 12);
      if (more) {
        assert.equal(more.hidden.length, size - 11);
        assert.equal(more.start, Math.min(...groups[index].map((m) => m.start)));
        assert.equal(more.end, Math.max(...groups[index].map((m) => m.end)));
      }
    }
  }), { numRuns: 200 });
});

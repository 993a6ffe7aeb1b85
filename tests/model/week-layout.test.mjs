// The week grids' layout: meetings by weekday, clusters of overlapping meetings in columns, widening over
// free columns, and the "+N more" places of a crowded cluster.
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

// `count` Monday meetings starting five minutes apart from 9:00 AM, each 75 minutes long: one cluster
// of `count` columns while count <= 15.
const crowd = (count) => Array.from({ length: count }, (_, i) => course({
  crn: String(500 + i), days: 'M', start: clock(540 + 5 * i), end: clock(615 + 5 * i),
}));

const mondayLayout = (list) => WeekLayout.layoutDay(WeekLayout.meetingsByDay(list).monday);

// [crn, column, span, share] of every drawn block of the day, cluster by cluster.
const blocksOf = (layout) => layout.flatMap(({ shown }) =>
  shown.map(({ meeting, column, span, share }) => [meeting.course.crn, column, span, share]));

test('meetings go to the columns of their weekday letters; other letters and repeats as written', () => {
  const list = [course({ crn: '1', days: 'MWF' }), course({ crn: '2', days: 'TRS' }), course({ crn: '3', days: 'MM' })];
  const days = WeekLayout.meetingsByDay(list);
  const crns = Object.fromEntries(Object.entries(days).map(([day, meetings]) => [day, meetings.map((m) => m.course.crn)]));
  assert.deepEqual(crns, { monday: ['1', '3', '3'], tuesday: ['2'], wednesday: ['1'], thursday: ['2'], friday: ['1'] });
  assert.deepEqual([days.monday[0].start, days.monday[0].end], [540, 590]);
});

test('clusters take the fewest columns, and a block widens over the columns nobody uses while it runs', () => {
  const half = 50;
  const third = 100 / 3;
  const cases = [
    {
      name: 'a meeting overlapping only the second of the cluster goes back to the first column',
      meetings: [['A', 540, 600], ['B', 570, 660], ['C', 630, 690]],
      blocks: [['A', 0, 1, half], ['B', 1, 1, half], ['C', 0, 1, half]],
    },
    {
      name: 'two meetings that never meet share a column beside a long one',
      meetings: [['A', 540, 720], ['B', 570, 600], ['C', 630, 660]],
      blocks: [['A', 0, 1, half], ['B', 1, 1, half], ['C', 1, 1, half]],
    },
    {
      name: 'a later meeting widens over a column that is free for its whole time',
      meetings: [['A', 540, 720], ['B', 540, 600], ['C', 540, 600], ['D', 630, 660]],
      blocks: [['A', 0, 1, third], ['B', 1, 1, third], ['C', 2, 1, third], ['D', 1, 2, third]],
    },
    {
      name: 'meetings that only touch are separate clusters at the full width',
      meetings: [['A', 600, 650], ['B', 650, 700]],
      blocks: [['A', 0, 1, 100], ['B', 0, 1, 100]],
    },
    {
      name: 'equal starts keep list order, and the list is sorted by start first',
      meetings: [['SECOND', 660, 720], ['FIRST', 600, 660], ['THIRD', 600, 630]],
      blocks: [['FIRST', 0, 1, half], ['THIRD', 1, 1, half], ['SECOND', 0, 1, 100]],
    },
  ];
  for (const { name, meetings, blocks } of cases) {
    const list = meetings.map(([crn, start, end]) => course({ crn, days: 'M', start: clock(start), end: clock(end) }));
    assert.deepEqual(blocksOf(mondayLayout(list)), blocks, name);
  }
  // A repeated day letter meets twice at once: two blocks side by side.
  const twice = course({ crn: 'MM', days: 'MM' });
  assert.deepEqual(blocksOf(mondayLayout([twice])), [['MM', 0, 1, half], ['MM', 1, 1, half]]);
  // The widened block of the third case: two thirds of the day.
  const [, , , widened] = blocksOf(mondayLayout([['A', 540, 720], ['B', 540, 600], ['C', 540, 600], ['D', 630, 660]]
    .map(([crn, start, end]) => course({ crn, days: 'M', start: clock(start), end: clock(end) }))));
  assert.equal(`calc(${widened[2] * widened[3]}% - 4px)`, 'calc(66.66666666666667% - 4px)');
});

test('a cluster of exactly 12 columns is drawn whole at 1/12 each; 13 draw 11 and "+2 more" in the twelfth', () => {
  const [twelve] = mondayLayout(crowd(12));
  assert.deepEqual(twelve.more, []);
  assert.equal(twelve.columns, 12);
  assert.deepEqual(twelve.shown.map(({ column }) => column), Array.from({ length: 12 }, (_, i) => i));
  assert.ok(twelve.shown.every(({ share, span }) => share === 100 / 12 && span === 1));

  const [thirteen] = mondayLayout(crowd(13));
  assert.equal(thirteen.columns, 12);
  assert.deepEqual(thirteen.shown.map(({ meeting }) => meeting.course.crn), crowd(13).slice(0, 11).map((c) => c.crn));
  assert.ok(thirteen.shown.every(({ share }) => share === 100 / 12));
  assert.equal(thirteen.more.length, 1);
  const [more] = thirteen.more;
  assert.deepEqual(more.hidden.map((meeting) => meeting.course.crn), ['511', '512']);
  assert.deepEqual([more.column, more.share, more.start, more.end], [11, 100 / 12, 595, 615 + 60]);
  assert.deepEqual(WeekLayout.moreWords(more), { text: '+2 more', label: '2 more courses from 9:55 AM to 11:15 AM' });
});

test('hidden meetings that do not overlap each other are counted in separate "+N more" blocks', () => {
  // Eleven meetings all morning fill the shown columns; two short pairs later in the morning go to the
  // twelfth column and beyond, an hour apart.
  const allMorning = Array.from({ length: 11 }, (_, i) => course({ crn: `L${i}`, days: 'M', start: '09:00AM', end: '12:00PM' }));
  const early = [course({ crn: 'E1', days: 'M', start: '09:00AM', end: '09:30AM' }),
    course({ crn: 'E2', days: 'M', start: '09:00AM', end: '09:30AM' })];
  const late = [course({ crn: 'T1', days: 'M', start: '11:00AM', end: '11:30AM' })];
  const [cluster] = mondayLayout([...allMorning, ...early, ...late]);
  assert.deepEqual(cluster.more.map(({ hidden, start, end }) => [hidden.map((m) => m.course.crn), start, end]),
    [[['E1', 'E2'], 540, 570], [['T1'], 660, 690]]);
});

test('the span is spoken in clock words at noon, midnight and in the afternoon', () => {
  assert.deepEqual([0, 540, 725, 780, 1439].map(WeekLayout.spokenMinutes),
    ['12:00 AM', '9:00 AM', '12:05 PM', '1:00 PM', '11:59 PM']);
  assert.equal(WeekLayout.moreWords({ hidden: [{}], start: 780, end: 830 }).label, '1 more course from 1:00 PM to 1:50 PM');
});

// The largest number of meetings running at one moment (an end at a minute comes before a start at it).
function peak(meetings) {
  const events = meetings.flatMap(({ start, end }) => [[start, 1], [end, -1]]).sort((a, b) => a[0] - b[0] || a[1] - b[1]);
  let running = 0;
  let most = 0;
  for (const [, step] of events) most = Math.max(most, running += step);
  return most;
}

test('no two drawn rectangles meet, every meeting is drawn or counted once, and a cluster is as wide as its peak', () => {
  const meeting = fc.record({
    start: fc.integer({ min: 0, max: 40 }).map((step) => 540 + step * 5),
    length: fc.constantFrom(5, 25, 50, 75, 110, 170),
  });
  fc.assert(fc.property(fc.array(meeting, { maxLength: 70 }), (list) => {
    const records = list.map(({ start, length }, i) => course({
      crn: String(i), days: 'M', start: clock(start), end: clock(start + length),
    }));
    const meetings = WeekLayout.meetingsByDay(records).monday;
    const clusters = WeekLayout.clustersOfDay(meetings);
    const layout = clusters.map(WeekLayout.placeCluster);

    // Rectangles in column units and minutes: a block from its column over its span, a "+N more" over one column.
    const rectangles = layout.flatMap(({ shown, more, columns }) => [
      ...shown.map(({ meeting: m, column, span }) => ({ left: column / columns, right: (column + span) / columns, ...m })),
      ...more.map(({ column, start, end }) => ({ left: column / columns, right: (column + 1) / columns, start, end })),
    ]);
    for (let i = 0; i < rectangles.length; i++) {
      for (let j = i + 1; j < rectangles.length; j++) {
        const a = rectangles[i];
        const b = rectangles[j];
        const meet = a.left < b.right && b.left < a.right && a.start < b.end && b.start < a.end;
        assert.ok(!meet, `rectangles ${JSON.stringify(a)} and ${JSON.stringify(b)} meet`);
      }
    }
    for (const { shown, columns } of layout) {
      for (const { column, span } of shown) assert.ok(column + span <= columns);
    }

    const seen = layout.flatMap(({ shown, more }) => [...shown.map((s) => s.meeting), ...more.flatMap((m) => m.hidden)])
      .map((m) => m.course.crn).sort();
    assert.deepEqual(seen, records.map((r) => r.crn).sort());

    // Clusters: no meeting of one overlaps a meeting of another; each as wide as its busiest moment.
    for (const [index, { columns, placed }] of clusters.entries()) {
      assert.equal(columns, peak(placed.map((p) => p.meeting)));
      assert.equal(layout[index].columns, Math.min(columns, 12));
      const next = clusters[index + 1];
      if (next) {
        const end = Math.max(...placed.map((p) => p.meeting.end));
        assert.ok(next.placed.every((p) => p.meeting.start >= end));
      }
      // "+N more" runs overlap within, not across, and only a crowded cluster has them.
      const { more } = layout[index];
      assert.equal(more.length > 0, columns > 12);
      for (const [at, run] of more.entries()) {
        if (at > 0) assert.ok(more[at - 1].end <= run.start);
        assert.equal(run.start, Math.min(...run.hidden.map((m) => m.start)));
        assert.equal(run.end, Math.max(...run.hidden.map((m) => m.end)));
      }
    }
    assert.equal(Math.max(0, ...clusters.map((c) => c.columns)), peak(meetings));
  }), { numRuns: 300 });
});

test('a grid shows the whole hours its meetings need, never fewer than 9:00 AM to 10:00 PM', (t) => {
  t.mock.method(console, 'warn', () => {});
  const at = (days, start, end) => course({ days, start, end });
  const cases = [
    ['no courses', [], { first: 9, last: 21 }],
    ['within the day', [at('M', '10:00AM', '11:00AM')], { first: 9, last: 21 }],
    ['an early start opens at its whole hour', [at('T', '07:30AM', '08:20AM')], { first: 7, last: 21 }],
    ['a late end closes at the next whole hour', [at('W', '09:00PM', '10:45PM')], { first: 9, last: 22 }],
    ['the day ends at midnight', [at('F', '11:00PM', '11:59PM')], { first: 9, last: 23 }],
    ['unreadable times stretch nothing', [at('M', 'TBA', 'TBA')], { first: 9, last: 21 }],
    ['a course without a weekday stretches nothing', [at('S', '06:00AM', '11:00PM')], { first: 9, last: 21 }],
  ];
  for (const [name, list, hours] of cases) assert.deepEqual(WeekLayout.hoursFor(list), hours, name);
});

test('the blocks left in place by a redraw are a longest increasing run of their old places', () => {
  // The length of a longest strictly increasing subsequence, by the plain quadratic recurrence.
  const longest = (values) => {
    const best = values.map(() => 1);
    values.forEach((value, i) => {
      for (let j = 0; j < i; j++) if (values[j] < value) best[i] = Math.max(best[i], best[j] + 1);
    });
    return Math.max(0, ...best);
  };
  // Each old block stands once in a drawing; new blocks stand as -1.
  const drawings = fc.uniqueArray(fc.integer({ min: 0, max: 60 }), { maxLength: 40 }).chain((places) =>
    fc.array(fc.boolean(), { minLength: places.length, maxLength: places.length })
      .map((fresh) => places.map((place, i) => (fresh[i] ? -1 : place))));
  fc.assert(fc.property(drawings, (positions) => {
    const kept = WeekLayout.longestIncreasingRun(positions);
    const run = positions.filter((value) => kept.has(value));
    assert.equal(kept.size, longest(positions.filter((value) => value >= 0)));
    assert.ok(!kept.has(-1));
    assert.ok(run.every((value, i) => i === 0 || run[i - 1] < value), JSON.stringify({ positions, kept: [...kept] }));
  }), { numRuns: 300 });
});

// The main grid takes each filter's meetings from a day index of the page's records instead of spreading and
// sorting them again: for any part of the list in its order, the same meetings in the same order, and so the
// same layout; anything else (another order, a record twice, a foreign record, a list that grew) is refused.
test('property: a day index gives any ordered part of its list the meetings and layout a plain scan gives', () => {
  const record = fc.record({
    days: fc.constantFrom('M', 'MW', 'TR', 'MWF', 'MM', 'S', '', 'RT'),
    start: fc.integer({ min: 0, max: 30 }).map((step) => 540 + step * 10),
    length: fc.constantFrom(0, 10, 50, 75, 110),
  }).map(({ days, start, length }) => course({ days, start: clock(start), end: clock(start + length) }));
  const scenario = fc.array(record, { maxLength: 50 }).chain((base) => fc.record({
    base: fc.constant(base),
    keep: fc.array(fc.boolean(), { minLength: base.length, maxLength: base.length }),
    spoil: fc.constantFrom('none', 'reverse', 'twice', 'foreign', 'grown'),
  }));
  const plainLayout = (days, day) => WeekLayout.layoutDay(days[day]);
  fc.assert(fc.property(scenario, ({ base, keep, spoil }) => {
    const index = WeekLayout.dayIndex(base);
    let part = base.filter((unused, at) => keep[at]);
    if (spoil === 'reverse' && part.length > 1 && part[0] !== part[part.length - 1]) part = [...part].reverse();
    else if (spoil === 'twice' && part.length > 0) part = [...part, part[0]];
    else if (spoil === 'foreign') part = [...part, course({ days: 'M' })];
    else if (spoil === 'grown') base.push(course({ days: 'M' }));
    const fromIndex = WeekLayout.meetingsFromIndex(index, part);
    const spoilt = spoil === 'foreign' || spoil === 'grown' || (spoil === 'twice' && part.length > 0)
      || (spoil === 'reverse' && part.length > 1 && part[0] !== part[part.length - 1]);
    if (spoilt) {
      assert.equal(fromIndex, null);
      return;
    }
    const plain = WeekLayout.meetingsByDay(part);
    for (const day of Object.keys(plain)) {
      const sorted = [...plain[day]].sort((a, b) => a.start - b.start);
      assert.deepEqual(fromIndex[day].map((meeting) => [meeting.course, meeting.start, meeting.end]),
        sorted.map((meeting) => [meeting.course, meeting.start, meeting.end]), day);
      assert.deepEqual(WeekLayout.layoutDay(fromIndex[day], true), plainLayout(plain, day), day);
    }
  }), { numRuns: 400 });
});

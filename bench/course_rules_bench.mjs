// The edit tab's two scheduling rules in Node: the check of a 12-course set of 30 sections each (one that fits,
// one blocked by three courses sharing two times, and one that runs into the work bound: twelve courses over
// eleven times), and the meeting pattern check of 3,000 courses (the first list, then the off-pattern
// meetings). Medians of the runs.
// usage: node bench/course_rules_bench.mjs [runs, at least 5; default 15]
import { performance } from 'node:perf_hooks';
import { model, course } from '../tests/model/support/model.mjs';

const CourseSets = model('course-sets');
const MeetingPatterns = model('meeting-patterns');

const RUNS = Number(process.argv[2] ?? 15);
if (!Number.isInteger(RUNS) || RUNS < 5) throw new Error('usage: node bench/course_rules_bench.mjs [runs, at least 5]');

// Deterministic pseudo-random numbers, so every run measures the same schedule.
function generator(seed) {
  let state = seed >>> 0;
  return (limit) => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return Math.floor((state / 4294967296) * limit);
  };
}

const clock = (minutes) => {
  const hours = Math.floor(minutes / 60);
  const hour12 = hours % 12 === 0 ? 12 : hours % 12;
  return `${String(hour12).padStart(2, '0')}:${String(minutes % 60).padStart(2, '0')}${hours < 12 ? 'AM' : 'PM'}`;
};

// A campus's standard times: MWF 50 minutes on the hour from 8 to 4, TR 75 minutes from 8:00 every 90 minutes.
const SLOTS = [
  ...Array.from({ length: 9 }, (_, i) => ({ days: 'MWF', start: (8 + i) * 60, length: 50 })),
  ...Array.from({ length: 6 }, (_, i) => ({ days: 'TR', start: 8 * 60 + 90 * i, length: 75 })),
];
const DATES = ['01/12/26 - 04/27/26', '01/12/26 - 03/06/26', '03/09/26 - 04/27/26'];

function section(number, index, slot, dates) {
  return course({
    course_number: `GEOG ${number}`, section: String(index + 1).padStart(2, '0'), days: slot.days,
    start: clock(slot.start), end: clock(slot.start + slot.length), dates,
  });
}

// Twelve courses of 30 sections; `slotsOf(course)` gives the times a course's sections are spread over and
// `datesOf(course)` the dates texts they are spread over.
function setList(seed, slotsOf, datesOf = () => DATES) {
  const next = generator(seed);
  const list = [];
  for (let c = 0; c < 12; c++) {
    const slots = slotsOf(c);
    const dates = datesOf(c);
    for (let s = 0; s < 30; s++) list.push(section(2000 + c * 100, s, slots[next(slots.length)], dates[next(dates.length)]));
  }
  return list;
}

const numbers = Array.from({ length: 12 }, (_, c) => `GEOG ${2000 + c * 100}`);
const SET_CASES = [
  ['fits', setList(1, () => SLOTS)],
  ['blocked by three courses', setList(2, (c) => (c < 3 ? SLOTS.slice(0, 2) : SLOTS), (c) => (c < 3 ? DATES.slice(0, 1) : DATES))],
  // Every section of the whole term, so that one time taken by one course is closed to the others.
  ['twelve courses over eleven times', (() => {
    const list = [];
    for (let c = 0; c < 12; c++) {
      for (let s = 0; s < 30; s++) {
        const slot = SLOTS[s % 11];
        // Three lengths per time: 30 sections that are 30 choices, all clashing with the same time of others.
        list.push(section(2000 + c * 100, s, { ...slot, length: slot.length - 5 * Math.floor(s / 11) }, DATES[0]));
      }
    }
    return list;
  })()],
];

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function timed(work) {
  const times = [];
  let result;
  for (let run = 0; run < RUNS; run++) {
    const start = performance.now();
    result = work();
    times.push(performance.now() - start);
  }
  return { ms: median(times), result };
}

console.log(`Course set check, 12 courses x 30 sections (median of ${RUNS} runs):`);
for (const [name, list] of SET_CASES) {
  const { ms, result } = timed(() => CourseSets.checkSet(numbers, list));
  console.log(`  ${name.padEnd(34)} ${ms.toFixed(1).padStart(7)} ms   ${CourseSets.resultText(result).slice(0, 90)}`);
}

const next = generator(3000);
const LENGTHS = [50, 75, 75, 110];
const campus = Array.from({ length: 3000 }, (_, i) => {
  // Nine in ten at a standard time, the rest anywhere on the five-minute steps.
  const slot = next(10) > 0 ? SLOTS[next(SLOTS.length)]
    : { days: ['MW', 'TR', 'F', 'MWF'][next(4)], start: 8 * 60 + 5 * next(100), length: LENGTHS[next(LENGTHS.length)] };
  return section(1000 + next(900), i, slot, DATES[0]);
});
console.log(`Meeting patterns, 3,000 courses (median of ${RUNS} runs):`);
const first = timed(() => MeetingPatterns.firstPatterns(campus));
console.log(`  the first list                     ${first.ms.toFixed(1).padStart(7)} ms   ${first.result.length} patterns`);
const off = timed(() => MeetingPatterns.offPatternCourses(campus, first.result));
console.log(`  off-pattern meetings               ${off.ms.toFixed(1).padStart(7)} ms   ${off.result.length} off pattern`);

// The main week grid: hour column, block geometry and side-by-side layout, block content, counters, details dialog.
import { before, after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import fc from 'fast-check';
import { course, launchBrowser, workDir } from './support/browser.mjs';
import { openCourses, blocksIn, gridNumbers, gridTruth, assertNoPageErrors } from './support/view.mjs';
import { openEditTab } from './support/edit.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

// One meeting on Mondays, in its own room so that nothing clashes unless a test says so.
let roomNumber = 0;
const monday = (number, start, end, fields = {}) => course({
  course_number: number, days: 'M', start, end, room: `R${roomNumber++}`, ...fields,
});

// [course number, left, width] of each Monday block, in drawing order.
async function mondayLayout(page) {
  return (await blocksIn(page, 'monday')).map((b) => [b.number, b.left, b.width]);
}

describe('hour column', () => {
  test('thirteen hour labels from 9:00 AM to 9:00 PM and thirteen hour lines per day', async (t) => {
    const { page, errors } = await openCourses(t, browser, [monday('A', '09:00AM', '10:00AM')]);
    const labels = await page.$$eval('#timeColumn .time-slot', (slots) => slots.map((s) => s.textContent));
    assert.deepEqual(labels, ['9:00 AM', '10:00 AM', '11:00 AM', '12:00 PM', '1:00 PM', '2:00 PM', '3:00 PM',
      '4:00 PM', '5:00 PM', '6:00 PM', '7:00 PM', '8:00 PM', '9:00 PM']);
    const lines = await page.$$eval('.day-column', (columns) => columns.slice(0, 5).map((column) =>
      [column.id, [...column.querySelectorAll('.hour-line')].map((line) => line.style.top).join(' ')]));
    const tops = Array.from({ length: 13 }, (_, i) => `${i * 60}px`).join(' ');
    assert.deepEqual(lines, ['monday', 'tuesday', 'wednesday', 'thursday', 'friday'].map((day) => [day, tops]));
    const slotHeight = await page.$eval('#timeColumn .time-slot', (slot) => slot.getBoundingClientRect().height);
    assert.equal(slotHeight, 60);
    assertNoPageErrors(errors);
  });
});

describe('block geometry', () => {
  test('one pixel per minute from the first hour, which an 8:00 AM course moves to 8:00 AM', async (t) => {
    const { page } = await openCourses(t, browser, [
      monday('AFTERNOON', '02:20PM', '03:35PM'),
      monday('EARLY', '08:00AM', '08:50AM'),
      monday('LATE', '09:30PM', '10:30PM'),
      monday('NOON', '12:00PM', '12:50PM'),
    ]);
    const geometry = (await blocksIn(page, 'monday')).map((b) => [b.number, b.top, b.height, b.left, b.width]);
    assert.deepEqual(geometry, [
      ['EARLY', '0px', '50px', '0%', 'calc(100% - 4px)'],
      ['NOON', '240px', '50px', '0%', 'calc(100% - 4px)'],
      ['AFTERNOON', '380px', '75px', '0%', 'calc(100% - 4px)'],
      ['LATE', '810px', '60px', '0%', 'calc(100% - 4px)'],
    ]);
    const box = await page.locator('#monday .course-block').nth(2).boundingBox();
    const column = await page.locator('#monday').boundingBox();
    assert.equal(Math.round(box.y - column.y), 380);
    assert.equal(Math.round(box.height), 75);
  });

  const layouts = [
    {
      name: 'a meeting overlapping only the second of a cluster takes the first column again, clear of it',
      meetings: [['A', '09:00AM', '10:00AM'], ['B', '09:30AM', '11:00AM'], ['C', '10:30AM', '11:30AM']],
      expected: [['A', '0%', 'calc(50% - 4px)'], ['B', '50%', 'calc(50% - 4px)'], ['C', '0%', 'calc(50% - 4px)']],
    },
    {
      name: 'two meetings that never meet share the second column beside a long one',
      meetings: [['A', '09:00AM', '12:00PM'], ['B', '09:30AM', '10:00AM'], ['C', '10:30AM', '11:00AM']],
      expected: [['A', '0%', 'calc(50% - 4px)'], ['B', '50%', 'calc(50% - 4px)'], ['C', '50%', 'calc(50% - 4px)']],
    },
    {
      name: 'a block widens over a column nobody uses while it runs',
      meetings: [['A', '09:00AM', '12:00PM'], ['B', '09:00AM', '10:00AM'], ['C', '09:00AM', '10:00AM'],
        ['D', '10:30AM', '11:00AM']],
      thirds: [['A', 0, 1], ['B', 1, 1], ['C', 2, 1], ['D', 1, 2]],
    },
    {
      name: 'meetings that only touch keep the full width',
      meetings: [['A', '10:00AM', '10:50AM'], ['B', '10:50AM', '11:40AM']],
      expected: [['A', '0%', 'calc(100% - 4px)'], ['B', '0%', 'calc(100% - 4px)']],
    },
    {
      name: 'equal starts keep data order, the earlier record leftmost',
      meetings: [['SECOND', '11:00AM', '12:00PM'], ['FIRST', '10:00AM', '11:00AM'], ['THIRD', '10:00AM', '10:30AM']],
      expected: [['FIRST', '0%', 'calc(50% - 4px)'], ['THIRD', '50%', 'calc(50% - 4px)'],
        ['SECOND', '0%', 'calc(100% - 4px)']],
    },
    {
      name: 'the list is sorted by start before the layout',
      meetings: [['LATER', '01:00PM', '02:00PM'], ['EARLIER', '01:30PM', '02:30PM']],
      expected: [['LATER', '0%', 'calc(50% - 4px)'], ['EARLIER', '50%', 'calc(50% - 4px)']],
    },
  ];
  // "33.333…%" and "calc(66.666…% - 4px)" in thirds of the day's width.
  const thirdsOf = (text) => Math.round((parseFloat(/-?[\d.]+/.exec(text)[0]) * 3) / 100 * 1000) / 1000;
  for (const { name, meetings, expected, thirds } of layouts) {
    test(name, async (t) => {
      const { page } = await openCourses(t, browser, meetings.map(([n, s, e]) => monday(n, s, e)));
      const layout = await mondayLayout(page);
      if (thirds) {
        assert.deepEqual(layout.map(([n, left, width]) => [n, thirdsOf(left), thirdsOf(width)]), thirds);
        for (const [, , width] of layout) assert.match(width, /^calc\((33\.333|66\.666)\d*% - 4px\)$/);
      } else {
        assert.deepEqual(layout, expected);
      }
    });
  }
});

describe('days and counters', () => {
  test('a record meets in every column of its days; letters outside M-F draw nothing; every record counts', async (t) => {
    const { page, errors } = await openCourses(t, browser, [
      course({ course_number: 'MWF', days: 'MWF', instructor: 'Adams' }),
      course({ course_number: 'TR', days: 'TR', instructor: 'Adams' }),
      course({ course_number: 'SAT', days: 'S', instructor: 'Baker' }),
      course({ course_number: 'NONE', days: '', instructor: '' }),
      course({ course_number: 'TWICE', days: 'FF', instructor: 'baker', room: '999' }),
    ]);
    assert.deepEqual(await gridNumbers(page), {
      monday: ['MWF'], tuesday: ['TR'], wednesday: ['MWF'], thursday: ['TR'], friday: ['MWF', 'TWICE', 'TWICE'],
    });
    assert.deepEqual(await page.evaluate(() => [totalCourses.textContent, totalInstructors.textContent]), ['5', '4']);
    assertNoPageErrors(errors);
  });

  test('twelve records by five instructors count 12 and 5 under every filter', async (t) => {
    const names = ['Adams', 'Baker', 'Cole', 'Dunn', 'Eddy'];
    const records = Array.from({ length: 12 }, (_, i) => course({
      instructor: names[i % 5], course_number: `GEOG ${i % 2 ? 6000 + i : 1000 + i}`, room: `R${i}`,
    }));
    const { page } = await openCourses(t, browser, records);
    const counters = () => page.evaluate(() => [totalCourses.textContent, totalInstructors.textContent]);
    assert.deepEqual(await counters(), ['12', '5']);
    await page.click('#levelDropdownBtn');
    await page.click('#levelDropdown >> text=Grad (>= 6000)');
    await page.click('#instructorDropdownBtn');
    await page.click('#instructorDropdown >> text=Clear All');
    await page.click('#instructorDropdownBtn');
    await page.click('.day-header[data-day="tuesday"]');
    assert.deepEqual(await counters(), ['12', '5']);
  });
});

describe('block content', () => {
  test('a block shows number, title and start, a five-row tooltip and its instructor colour', async (t) => {
    const { page } = await openCourses(t, browser, [course({
      course_number: 'GEOG 4410', title: 'Field Methods', instructor: 'Okafor, N', start: '02:20PM', end: '03:35PM',
      building: 'Harlow Hall', room: 'B12', crn: '31415', days: 'W',
    })]);
    const [block] = await blocksIn(page, 'wednesday');
    assert.deepEqual([block.number, block.title, block.start], ['GEOG 4410', 'Field Methods', '02:20PM']);
    const colour = await page.evaluate(() => {
      const probe = document.createElement('div');
      probe.style.background = getInstructorColor('Okafor, N');
      return [getInstructorColor('Okafor, N'), probe.style.backgroundColor];
    });
    assert.deepEqual(colour, ['hsl(0, 65%, 50%)', block.background]);
    const rows = await page.$$eval('#wednesday .tooltip-row', (list) => list.map((row) =>
      [row.querySelector('.tooltip-label').textContent, row.querySelector('.tooltip-value').textContent]));
    assert.deepEqual(rows, [['Course:', 'GEOG 4410'], ['Instructor:', 'Okafor, N'],
      ['Time:', '02:20PM - 03:35PM'], ['Location:', 'Harlow Hall B12'], ['CRN:', '31415']]);
    const tooltip = page.locator('#wednesday .tooltip');
    assert.equal(await tooltip.isVisible(), false);
    await page.hover('#wednesday .course-block');
    await page.waitForFunction(() => getComputedStyle(document.querySelector('#wednesday .tooltip')).opacity === '1');
    const shown = await tooltip.boundingBox();
    const blockBox = await page.locator('#wednesday .course-block').boundingBox();
    assert.ok(shown.x > blockBox.x + blockBox.width, 'the tooltip opens to the right of its block');
    assert.ok(shown.width > 150 && shown.height > 80, `the tooltip shows its rows (${shown.width}x${shown.height})`);
    assert.equal(await page.locator('#wednesday .tooltip-row').nth(4).isVisible(), true);
  });
});

describe('details dialog', () => {
  const statuses = [['OPEN', 'status-open'], ['CLOSED', 'status-closed'], ['WAITLIST', 'status-closed'],
    ['', 'status-closed'], ['open', 'status-closed']];
  test('a click on a block shows every field of its record; the badge is green only for OPEN', async (t) => {
    const records = statuses.map(([status], i) => course({
      status, crn: `5000${i}`, course_number: `GEOG 10${i}0`, title: `Title ${i}`, instructor: `Name ${i}`,
      days: 'MRF', start: `0${i + 1}:00PM`, end: `0${i + 1}:50PM`, building: `Hall ${i}`, room: `${i}01`,
      credits: `${i}.00`, dates: `01/1${i}/26 - 04/27/26`,
    }));
    const { page } = await openCourses(t, browser, records);
    for (const [i, [status, badgeClass]] of statuses.entries()) {
      await page.locator('#thursday .course-block').nth(i).click();
      const shown = await page.evaluate(() => ({
        badge: [document.getElementById('statusBadge').className, document.getElementById('statusBadge').textContent],
        values: ['modalCourseNumber', 'modalCourseName', 'modalCRN', 'modalInstructor', 'modalTime', 'modalDays',
          'modalBuilding', 'modalRoom', 'modalCredits', 'modalDates'].map((id) => document.getElementById(id).textContent),
      }));
      assert.deepEqual(shown, {
        badge: [`status-badge ${badgeClass}`, status],
        values: [`GEOG 10${i}0`, `Title ${i}`, `5000${i}`, `Name ${i}`, `0${i + 1}:00PM - 0${i + 1}:50PM`,
          'Monday, Thursday, Friday', `Hall ${i}`, `${i}01`, `${i}.00`, `01/1${i}/26 - 04/27/26`],
      });
      await page.click('#modal .close-btn');
    }
    const greenness = await page.evaluate(() => {
      const badge = document.getElementById('statusBadge');
      badge.className = 'status-badge status-open';
      return getComputedStyle(badge).backgroundImage;
    });
    assert.match(greenness, /52, 168, 83/);
  });

  test('day letters expand to weekday names, unknown letters to empty items', async (t) => {
    const { page } = await openCourses(t, browser, [monday('A', '09:00AM', '10:00AM')]);
    const got = await page.evaluate(() => ['MW', 'TR', 'F', '', 'MXF'].map(expandDays));
    assert.deepEqual(got, ['Monday, Wednesday', 'Tuesday, Thursday', 'Friday', '', 'Monday, , Friday']);
  });
});

describe('conflict marks', () => {
  test('every block of a clashing course is marked, on all its days; others are not', async (t) => {
    const { page } = await openCourses(t, browser, [
      course({ course_number: 'A', days: 'MWF', start: '10:00AM', end: '10:50AM', room: '101' }),
      course({ course_number: 'B', days: 'F', start: '10:30AM', end: '11:20AM', room: '101' }),
      course({ course_number: 'C', days: 'MWF', start: '10:00AM', end: '10:50AM', room: '102' }),
    ]);
    const marked = await page.$$eval('.course-block', (blocks) => blocks.map((b) =>
      `${b.parentElement.id}:${b.querySelector('.course-number').textContent}:${b.classList.contains('conflict-indicator')}`));
    assert.deepEqual(marked.sort(), ['friday:A:true', 'friday:B:true', 'friday:C:false', 'monday:A:true',
      'monday:C:false', 'wednesday:A:true', 'wednesday:C:false']);
    const border = await page.$eval('#monday .conflict-indicator', (b) => getComputedStyle(b).borderTopColor);
    assert.equal(border, 'rgb(255, 107, 107)');
  });

  test('a redraw marks by the conflict list as it stands, also after a group changed in place', async (t) => {
    const { page } = await openCourses(t, browser, [
      course({ course_number: 'A', days: 'M', start: '10:00AM', end: '10:50AM', room: '101' }),
      course({ course_number: 'B', days: 'M', start: '10:30AM', end: '11:20AM', room: '101' }),
      course({ course_number: 'C', days: 'M', start: '10:00AM', end: '10:50AM', room: '102' }),
    ]);
    const marked = () => page.$$eval('#monday .conflict-indicator .course-number', (n) => n.map((e) => e.textContent));
    assert.deepEqual(await marked(), ['A', 'B']);
    await page.evaluate(() => {
      roomConflicts[0].courses = [courses[0], courses[2]];
      applyFilters();
    });
    assert.deepEqual(await marked(), ['A', 'C']);
  });
});

describe('no block hides another', () => {
  const DAYS = ['monday', 'tuesday', 'wednesday', 'thursday', 'friday'];
  // Meetings per weekday column of a list, with `prefix` before the weekday word.
  const meetingsPerDay = (records, prefix = '') => Object.fromEntries(DAYS.map((day, i) => [prefix + day,
    records.reduce((sum, record) => sum + [...record.days].filter((letter) => letter === 'MTWRF'[i]).length, 0)]));

  test('the sample listing, on the main grid, the edit calendar and paper', async (t) => {
    const listing = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../examples/corvane_sample_listing.html');
    const file = path.join(workDir, 'grid-sample.html');
    const json = path.join(workDir, 'grid-sample.json');
    execFileSync(process.env.CORVANE_SCRAPER_BIN, ['--text-file', listing, '--output', file, '--json', json]);
    const records = JSON.parse(readFileSync(json, 'utf8'));
    const { page, errors } = await openCourses(t, browser, records);
    const main = await gridTruth(page, '#all-courses-tab .day-column');
    assert.deepEqual(main, { meeting: [], counted: meetingsPerDay(records) });
    // The sample's busiest hour runs six meetings at once: no block is narrower than a sixth.
    const widths = await page.$$eval('#all-courses-tab .course-block', (blocks) =>
      blocks.map((block) => parseFloat(/calc\(([\d.]+)%/.exec(block.style.width)[1])));
    assert.ok(Math.min(...widths) >= 100 / 6 - 1e-9, `narrowest ${Math.min(...widths)}%`);

    await openEditTab(page);
    assert.deepEqual(await gridTruth(page, '#edit-schedule-tab .day-column'),
      { meeting: [], counted: meetingsPerDay(records, 'edit-') });

    await page.click('.tab-btn[data-tab="all-courses"]');
    await page.setViewportSize({ width: 980, height: 740 });
    await page.emulateMedia({ media: 'print' });
    assert.deepEqual(await gridTruth(page, '#all-courses-tab .day-column'), main);
    assertNoPageErrors(errors);
  });

  test('any schedule: every meeting drawn or counted once, no two blocks overlapping, crowded ones too', async (t) => {
    const { page, errors } = await openCourses(t, browser, [course({ days: 'M' })]);
    const clock = (minutes) => {
      const hours = Math.floor(minutes / 60);
      const hour12 = hours % 12 === 0 ? 12 : hours % 12;
      return `${String(hour12).padStart(2, '0')}:${String(minutes % 60).padStart(2, '0')}${hours >= 12 ? 'PM' : 'AM'}`;
    };
    const meeting = fc.record({
      days: fc.constantFrom('M', 'MW', 'TR', 'MWF', 'MM', 'F'),
      start: fc.integer({ min: 0, max: 36 }).map((step) => 540 + 5 * step),
      length: fc.constantFrom(10, 50, 75, 110, 170),
    });
    await fc.assert(fc.asyncProperty(fc.array(meeting, { minLength: 1, maxLength: 90 }), async (list) => {
      const records = list.map(({ days, start, length }, i) => course({
        crn: String(i), days, start: clock(start), end: clock(start + length), room: `R${i}`,
      }));
      // The grid's own redraw of a list, as a filter draws it.
      await page.evaluate((drawn) => renderCoursesFiltered(drawn), records);
      const truth = await gridTruth(page, '#all-courses-tab .day-column');
      assert.deepEqual(truth, { meeting: [], counted: meetingsPerDay(records) });
    }), { numRuns: 25 });
    assertNoPageErrors(errors);
  });
});

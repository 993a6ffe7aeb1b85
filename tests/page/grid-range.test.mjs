// The hours both week grids cover: widened to the earliest start and latest end, never narrower than 9:00 AM to 10:00 PM.
import { before, after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { course, launchBrowser } from './support/browser.mjs';
import { openCourses, blocksIn, clickInstructorBox, assertNoPageErrors } from './support/view.mjs';
import { answerDialogs, openEditTab, openCourse } from './support/edit.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

const DEFAULT_LABELS = ['9:00 AM', '10:00 AM', '11:00 AM', '12:00 PM', '1:00 PM', '2:00 PM', '3:00 PM', '4:00 PM',
  '5:00 PM', '6:00 PM', '7:00 PM', '8:00 PM', '9:00 PM'];

const labels = (page, columnId) => page.$$eval(`#${columnId} .time-slot`, (slots) => slots.map((s) => s.textContent));

// Whether every block of the column lies wholly inside the column's drawn box.
function blocksInsideColumn(page, columnId) {
  return page.$eval(`[id="${columnId}"]`, (column) => {
    const outer = column.getBoundingClientRect();
    return [...column.querySelectorAll('.course-block')].map((block) => {
      const box = block.getBoundingClientRect();
      return box.top >= outer.top && box.bottom <= outer.bottom;
    });
  });
}

const early = course({ course_number: 'EARLY', instructor: 'Adams', days: 'M', start: '07:30AM', end: '08:20AM', room: '1' });
const late = course({ course_number: 'LATE', instructor: 'Baker', days: 'W', start: '09:00PM', end: '10:45PM', room: '2' });
const noon = course({ course_number: 'NOON', instructor: 'Cole', days: 'M', start: '12:00PM', end: '12:50PM', room: '3' });
const WIDE_LABELS = ['7:00 AM', '8:00 AM', ...DEFAULT_LABELS, '10:00 PM'];

describe('main grid', () => {
  test('a 7:30 AM course and one ending at 10:45 PM are wholly on the grid, labelled 7:00 AM to 10:00 PM', async (t) => {
    const { page, errors } = await openCourses(t, browser, [noon, early, late]);
    assert.deepEqual(await labels(page, 'timeColumn'), WIDE_LABELS);
    const lines = await page.$$eval('#monday .hour-line', (all) => all.map((line) => line.style.top));
    assert.deepEqual(lines, WIDE_LABELS.map((_, i) => `${i * 60}px`));
    const geometry = async () => [
      ...(await blocksIn(page, 'monday')).map((b) => [b.number, b.top, b.height]),
      ...(await blocksIn(page, 'wednesday')).map((b) => [b.number, b.top, b.height]),
    ];
    assert.deepEqual(await geometry(), [['EARLY', '30px', '50px'], ['NOON', '300px', '50px'], ['LATE', '840px', '105px']]);
    assert.deepEqual([...await blocksInsideColumn(page, 'monday'), ...await blocksInsideColumn(page, 'wednesday')],
      [true, true, true]);

    // Filtering down to the noon course keeps the range and the positions.
    await clickInstructorBox(page, 'Adams');
    await clickInstructorBox(page, 'Baker');
    assert.deepEqual(await geometry(), [['NOON', '300px', '50px']]);
    assert.deepEqual(await labels(page, 'timeColumn'), WIDE_LABELS);
    assertNoPageErrors(errors);
  });

  const unchanged = [
    { name: 'courses from 9:00 AM to exactly 10:00 PM', records: [
      course({ course_number: 'FIRST', days: 'M', start: '09:00AM', end: '09:50AM', room: '1' }),
      course({ course_number: 'LAST', days: 'M', start: '09:00PM', end: '10:00PM', room: '2' }),
    ] },
    { name: 'unreadable times and courses without weekdays', records: [
      course({ course_number: 'TBA', days: 'M', start: 'TBA', end: 'TBA', room: '1' }),
      course({ course_number: 'SAT', days: 'S', start: '07:00AM', end: '11:00PM', room: '2' }),
      course({ course_number: 'MID', days: 'M', start: '10:00AM', end: '10:50AM', room: '3' }),
    ] },
  ];
  for (const { name, records } of unchanged) {
    test(`the default 9:00 AM to 10:00 PM grid stays for ${name}`, async (t) => {
      const { page } = await openCourses(t, browser, records);
      assert.deepEqual(await labels(page, 'timeColumn'), DEFAULT_LABELS);
      assert.equal(await page.locator('#monday .hour-line').count(), 13);
      await openEditTab(page);
      assert.deepEqual(await labels(page, 'editTimeColumn'), DEFAULT_LABELS);
    });
  }

  test('a course ending at midnight closes the grid with the 11:00 PM slot', async (t) => {
    const { page } = await openCourses(t, browser, [course({ days: 'F', start: '10:00PM', end: '11:59PM' })]);
    assert.deepEqual((await labels(page, 'timeColumn')).slice(-3), ['9:00 PM', '10:00 PM', '11:00 PM']);
  });
});

describe('edit calendar', () => {
  test('follows the whole working list, whatever its filters show', async (t) => {
    const { page, errors } = await openCourses(t, browser, [noon, early, late]);
    const dialogs = answerDialogs(page);
    await openEditTab(page);
    assert.deepEqual(await labels(page, 'editTimeColumn'), WIDE_LABELS);
    const tops = async (day) => (await blocksIn(page, `edit-${day}`)).map((b) => [b.number, b.top, b.height]);
    assert.deepEqual(await tops('monday'), [['EARLY', '30px', '50px'], ['NOON', '300px', '50px']]);
    assert.deepEqual(await tops('wednesday'), [['LATE', '840px', '105px']]);
    assert.deepEqual([...await blocksInsideColumn(page, 'edit-monday'), ...await blocksInsideColumn(page, 'edit-wednesday')],
      [true, true, true]);

    await clickInstructorBox(page, 'Cole', 'editInstructorList', 'editInstructorDropdown', 'editInstructorDropdownBtn');
    await clickInstructorBox(page, 'Baker', 'editInstructorList', 'editInstructorDropdown', 'editInstructorDropdownBtn');
    assert.deepEqual(await tops('monday'), [['EARLY', '30px', '50px']]);
    assert.deepEqual(await labels(page, 'editTimeColumn'), WIDE_LABELS);
    await page.click('#editInstructorDropdown >> text=Select All');

    // Deleting the early course narrows the edit calendar back; the main grid keeps the page's own data.
    await page.click('#editInstructorDropdownBtn');
    await openCourse(page, early.crn);
    dialogs.next(true);
    await page.click('#deleteCourseBtn');
    assert.deepEqual(await labels(page, 'editTimeColumn'), DEFAULT_LABELS.concat('10:00 PM'));
    assert.deepEqual(await tops('monday'), [['NOON', '180px', '50px']]);
    assert.deepEqual(await labels(page, 'timeColumn'), WIDE_LABELS);
    assertNoPageErrors(errors);
  });
});

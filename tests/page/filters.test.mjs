// View filters of the main grid: instructor menu and its selection rules, level menu, single-day view, status text, legend.
import { before, after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { course, launchBrowser } from './support/browser.mjs';
import {
  openCourses, gridNumbers, boxStates, legendNames, clickInstructorBox, chooseLevel, assertNoPageErrors,
} from './support/view.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

// Adams teaches undergrad on MW, Baker grad on W and TR, Cole an undergrad on F and a seminar without digits.
const staff = [
  course({ course_number: 'A1', instructor: 'Adams', days: 'MW', room: '1' }),
  course({ course_number: 'B1', instructor: 'Baker', days: 'W', room: '2', subject: 'GEOG', course_num: '6100' }),
  course({ course_number: 'GEOG 6100', instructor: 'Baker', days: 'TR', room: '3' }),
  course({ course_number: 'GEOG 1200', instructor: 'Cole', days: 'F', room: '4' }),
  course({ course_number: 'SEMINAR', instructor: 'Cole', days: 'W', room: '5' }),
];
// The first Baker record's number B1 is level 1, so it is undergraduate like A1 and SEMINAR (level 0).

async function caption(page) {
  return page.locator('#instructorBtnText').textContent();
}

async function status(page) {
  return page.locator('#filterStatus').textContent();
}

describe('instructor selection', () => {
  test('Clear All keeps the first instructor alone; Select All brings everyone back', async (t) => {
    const { page, errors } = await openCourses(t, browser, staff);
    assert.equal(await status(page), 'Showing all days, all instructors');
    await page.click('#instructorDropdownBtn');
    await page.click('#instructorDropdown >> text=Clear All');
    assert.deepEqual(await boxStates(page), [['Adams', true], ['Baker', false], ['Cole', false]]);
    assert.equal(await caption(page), 'Adams');
    assert.deepEqual(await legendNames(page), ['Adams']);
    assert.deepEqual(await gridNumbers(page),
      { monday: ['A1'], tuesday: [], wednesday: ['A1'], thursday: [], friday: [] });
    assert.equal(await status(page), 'Showing: all days | all levels | Adams');

    await page.click('#instructorDropdown >> text=Select All');
    assert.deepEqual(await boxStates(page), [['Adams', true], ['Baker', true], ['Cole', true]]);
    assert.equal(await caption(page), 'All Instructors');
    assert.deepEqual(await legendNames(page), ['Adams', 'Baker', 'Cole']);
    assert.equal(await status(page), 'Showing: all days | all levels | all instructors');
    assert.equal(await page.evaluate(() => selectedInstructors.size), 0);
    assert.equal(await page.locator('#instructorDropdown').isVisible(), true);
    assertNoPageErrors(errors);
  });

  test('ticking Baker after Clear All shows two instructors', async (t) => {
    const { page } = await openCourses(t, browser, staff);
    await page.click('#instructorDropdownBtn');
    await page.click('#instructorDropdown >> text=Clear All');
    await clickInstructorBox(page, 'Baker');
    assert.equal(await caption(page), '2 Instructors');
    assert.equal(await status(page), 'Showing: all days | all levels | 2 instructors');
    assert.deepEqual(await legendNames(page), ['Adams', 'Baker']);
    assert.deepEqual(await gridNumbers(page),
      { monday: ['A1'], tuesday: ['GEOG 6100'], wednesday: ['A1', 'B1'], thursday: ['GEOG 6100'], friday: [] });
    // Called by name, the toggle works from the selection alone and keeps the boxes in step.
    await page.evaluate(() => toggleInstructorSelection('Cole'));
    assert.equal(await caption(page), '3 Instructors');
    assert.deepEqual(await boxStates(page), [['Adams', true], ['Baker', true], ['Cole', true]]);
  });

  test('unticking one box while everyone is shown selects all the others', async (t) => {
    const { page } = await openCourses(t, browser, staff);
    await clickInstructorBox(page, 'Baker');
    assert.deepEqual(await boxStates(page), [['Adams', true], ['Baker', false], ['Cole', true]]);
    assert.deepEqual(await page.evaluate(() => [...selectedInstructors].sort()), ['Adams', 'Cole']);
    assert.equal(await caption(page), '2 Instructors');
    assert.deepEqual(await legendNames(page), ['Adams', 'Cole']);
    assert.deepEqual(await gridNumbers(page),
      { monday: ['A1'], tuesday: [], wednesday: ['A1', 'SEMINAR'], thursday: [], friday: ['GEOG 1200'] });
  });

  test('unticking the last selected instructor shows everyone again with every box ticked', async (t) => {
    const { page } = await openCourses(t, browser, staff);
    await page.click('#instructorDropdownBtn');
    await page.click('#instructorDropdown >> text=Clear All');
    await clickInstructorBox(page, 'Adams');
    assert.deepEqual(await boxStates(page), [['Adams', true], ['Baker', true], ['Cole', true]]);
    assert.equal(await caption(page), 'All Instructors');
    assert.equal(await status(page), 'Showing: all days | all levels | all instructors');
    assert.equal((await gridNumbers(page)).wednesday.length, 3);
  });

  test('the only instructor of a page cannot be unticked away', async (t) => {
    const { page } = await openCourses(t, browser, [course({ instructor: 'Solo' })]);
    await clickInstructorBox(page, 'Solo');
    assert.deepEqual(await boxStates(page), [['Solo', true]]);
    assert.equal(await caption(page), 'All Instructors');
    assert.equal((await gridNumbers(page)).monday.length, 1);
  });

  test('the list is sorted by code unit, coloured, and each label ticks its own box', async (t) => {
    const { page } = await openCourses(t, browser, [
      course({ instructor: 'lee, a', room: '1' }), course({ instructor: 'Lee  A', room: '2' }),
      course({ instructor: 'Lee A', room: '3' }), course({ instructor: 'Zed', room: '4' }),
    ]);
    const rows = await page.$$eval('#instructorList .instructor-checkbox-item', (items) => items.map((item) => [
      item.querySelector('input').id, item.querySelector('label').getAttribute('for'), item.textContent,
      item.querySelector('.instructor-color-indicator').style.backgroundColor !== '',
    ]));
    assert.deepEqual(rows, [
      ['instructor-Lee-A', 'instructor-Lee-A', 'Lee  A', true], ['instructor-Lee-A', 'instructor-Lee-A', 'Lee A', true],
      ['instructor-Zed', 'instructor-Zed', 'Zed', true], ['instructor-lee,-a', 'instructor-lee,-a', 'lee, a', true],
    ]);
    await page.click('#instructorDropdownBtn');
    await page.locator('#instructorList label').nth(1).click();
    assert.deepEqual(await boxStates(page), [['Lee  A', true], ['Lee A', false], ['Zed', true], ['lee, a', true]]);
  });
});

describe('level filter', () => {
  const levels = [
    ['Undergrad (< 6000)', 'Undergrad', 'undergrad only', ['A1', 'B1', 'SEMINAR']],
    ['Grad (>= 6000)', 'Grad', 'grad only', []],
    ['All Levels', 'All Levels', 'all levels', ['A1', 'B1', 'SEMINAR']],
  ];
  test('each level item sets the caption, closes the menu and narrows the grid', async (t) => {
    const { page } = await openCourses(t, browser, staff);
    for (const [item, buttonText, statusPart, wednesday] of levels) {
      await chooseLevel(page, item);
      assert.equal(await page.locator('#levelBtnText').textContent(), buttonText);
      assert.equal(await page.locator('#levelDropdown').isVisible(), false);
      assert.equal(await status(page), `Showing: all days | ${statusPart} | all instructors`);
      assert.deepEqual((await gridNumbers(page)).wednesday, wednesday);
    }
  });

  test('Grad hides numbers below 6000 and those without digits; the legend keeps every selected name', async (t) => {
    const { page } = await openCourses(t, browser, staff);
    await chooseLevel(page, 'Grad (>= 6000)');
    assert.deepEqual(await gridNumbers(page),
      { monday: [], tuesday: ['GEOG 6100'], wednesday: [], thursday: ['GEOG 6100'], friday: [] });
    assert.deepEqual(await legendNames(page), ['Adams', 'Baker', 'Cole']);
  });
});

describe('single-day view', () => {
  async function view(page) {
    return page.evaluate(() => ({
      shown: ['monday', 'tuesday', 'wednesday', 'thursday', 'friday']
        .filter((id) => getComputedStyle(document.getElementById(id)).display !== 'none'),
      active: [...document.querySelectorAll('.day-header.active')].map((cell) => cell.dataset.day),
      columns: [document.querySelector('.calendar-header').style.gridTemplateColumns,
        document.querySelector('.calendar-body').style.gridTemplateColumns],
    }));
  }

  test('a day alone, then another day directly, then all days again', async (t) => {
    const { page } = await openCourses(t, browser, staff);
    await page.click('.day-header[data-day="wednesday"]');
    await chooseLevel(page, 'Undergrad (< 6000)');
    assert.deepEqual(await view(page),
      { shown: ['wednesday'], active: ['wednesday'], columns: ['80px 1fr', '80px 1fr'] });
    assert.equal(await status(page), 'Showing: Wednesday only | undergrad only | all instructors');
    assert.deepEqual((await gridNumbers(page)).wednesday, ['A1', 'B1', 'SEMINAR']);
    const width = await page.$eval('#wednesday', (column) => column.getBoundingClientRect().width);
    assert.ok(width > 500, `the day column fills the grid (${width}px)`);

    await page.click('.day-header[data-day="friday"]');
    assert.deepEqual(await view(page), { shown: ['friday'], active: ['friday'], columns: ['80px 1fr', '80px 1fr'] });
    assert.equal(await status(page), 'Showing: Friday only | undergrad only | all instructors');

    await chooseLevel(page, 'All Levels');
    await page.click('text=Show All Days');
    const five = '80px repeat(5, minmax(180px, 1fr))';
    assert.deepEqual(await view(page), {
      shown: ['monday', 'tuesday', 'wednesday', 'thursday', 'friday'], active: [], columns: [five, five],
    });
    assert.equal(await status(page), 'Showing: all days | all levels | all instructors');
  });

  test('columns hidden by the day view are still redrawn and show the current filters later', async (t) => {
    const { page } = await openCourses(t, browser, staff);
    await page.click('.day-header[data-day="monday"]');
    await page.click('#instructorDropdownBtn');
    await page.click('#instructorDropdown >> text=Clear All');
    await clickInstructorBox(page, 'Baker');
    await page.click('#instructorDropdownBtn');
    await page.click('text=Show All Days');
    assert.deepEqual(await gridNumbers(page),
      { monday: ['A1'], tuesday: ['GEOG 6100'], wednesday: ['A1', 'B1'], thursday: ['GEOG 6100'], friday: [] });
    assert.equal(await page.locator('#tuesday .course-block').isVisible(), true);
  });

  test('Show All Days before any other action writes the status', async (t) => {
    const { page } = await openCourses(t, browser, staff);
    await page.click('text=Show All Days');
    assert.equal(await status(page), 'Showing: all days | all levels | all instructors');
  });
});

describe('what follows the filters', () => {
  test('the legend lists every instructor with a swatch of its colour', async (t) => {
    const { page } = await openCourses(t, browser, staff);
    const legend = await page.evaluate(() => ({
      title: document.querySelector('#instructorLegend .legend-title').textContent,
      items: [...document.querySelectorAll('#instructorLegend .legend-grid-item')].map((item) => {
        const probe = document.createElement('div');
        probe.style.background = getInstructorColor(item.textContent);
        return [item.textContent, item.querySelector('.color-box').style.backgroundColor === probe.style.backgroundColor];
      }),
    }));
    assert.deepEqual(legend, {
      title: '👥 Instructor Color Key', items: [['Adams', true], ['Baker', true], ['Cole', true]],
    });
  });

  test('a filter change rebuilds the open class list and leaves the room report alone', async (t) => {
    const { page } = await openCourses(t, browser, staff);
    await page.click('.tab-btn[data-tab="planning-mode"]');
    await clickInstructorBox(page, 'Cole');
    const cards = await page.$$eval('#planningModeContent .instructor-schedule-header', (h) => h.map((x) => x.textContent));
    assert.deepEqual(cards, ['Adams (1 course)', 'Baker (2 courses)']);

    await page.click('.tab-btn[data-tab="room-conflicts"]');
    const before = await page.locator('#conflictsContent').innerHTML();
    await page.click('#instructorDropdownBtn');
    await page.click('#instructorDropdown >> text=Select All');
    await chooseLevel(page, 'Grad (>= 6000)');
    assert.equal(await page.locator('#conflictsContent').innerHTML(), before);
  });
});

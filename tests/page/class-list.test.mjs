// Class list: one card per shown instructor, sorted by code unit, classes in data order, following only the instructor filter.
import { before, after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { course, launchBrowser } from './support/browser.mjs';
import { openCourses, clickInstructorBox, chooseLevel, assertNoPageErrors } from './support/view.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

const records = [
  course({ crn: '1', course_number: 'GEOG 1001', title: 'Maps', instructor: 'Baker', days: 'F', start: '01:00PM',
    end: '01:50PM', building: 'Harlow Hall', room: '204', credits: '3.00' }),
  course({ crn: '2', course_number: 'GEOG 6100', title: 'Theory', instructor: 'adams', days: 'M' }),
  course({ crn: '3', course_number: 'GEOG 2000', title: 'Rivers', instructor: 'Baker', days: 'MW' }),
  course({ crn: '4', course_number: 'GEOG 6200', title: 'Seminar', instructor: 'Baker', days: 'TR' }),
  course({ crn: '5', course_number: 'GEOG 3000', title: 'Cities', instructor: 'Zed', days: 'W' }),
  course({ crn: '6', course_number: 'GEOG 3100', title: 'Towns', instructor: 'Zed  ', days: 'W' }),
];

async function headers(page) {
  return page.$$eval('#planningModeContent .instructor-schedule-header', (list) => list.map((h) => h.textContent));
}

async function openList(t, list) {
  const opened = await openCourses(t, browser, list);
  await opened.page.click('.tab-btn[data-tab="planning-mode"]');
  return opened;
}

describe('class list', () => {
  test('every instructor in code-unit order, with the class count in the right number', async (t) => {
    const { page, errors } = await openList(t, records);
    assert.deepEqual(await headers(page), ['Baker (3 courses)', 'Zed (1 course)', 'Zed   (1 course)', 'adams (1 course)']);
    assertNoPageErrors(errors);
  });

  test('an instructor card lists its classes in data order with every detail', async (t) => {
    const { page } = await openList(t, records);
    const card = page.locator('#planningModeContent .instructor-schedule').first();
    const items = await card.locator('.schedule-course-item').evaluateAll((list) => list.map((item) => [
      item.querySelector('.schedule-course-title').textContent,
      item.querySelector('.schedule-course-details').innerText,
    ]));
    assert.deepEqual(items, [
      ['GEOG 1001 - Maps',
        'CRN: 1 | Time: 01:00PM - 01:50PM | Days: Friday\nLocation: Harlow Hall 204 | Credits: 3.00'],
      ['GEOG 2000 - Rivers',
        'CRN: 3 | Time: 09:00AM - 09:50AM | Days: Monday, Wednesday\nLocation: Harlow Hall 204 | Credits: 3.00'],
      ['GEOG 6200 - Seminar',
        'CRN: 4 | Time: 09:00AM - 09:50AM | Days: Tuesday, Thursday\nLocation: Harlow Hall 204 | Credits: 3.00'],
    ]);
  });

  test('the swatch and the item borders take the instructor colour', async (t) => {
    const { page } = await openList(t, records);
    const colours = await page.evaluate(() => {
      const card = document.querySelector('#planningModeContent .instructor-schedule');
      const swatch = card.querySelector('.instructor-color-indicator');
      const probe = document.createElement('div');
      probe.style.background = getInstructorColor('Baker');
      const want = probe.style.backgroundColor;
      const box = swatch.getBoundingClientRect();
      return {
        swatch: getComputedStyle(swatch).backgroundColor === want,
        size: [box.width, box.height],
        borders: [...card.querySelectorAll('.schedule-course-item')]
          .map((item) => getComputedStyle(item).borderLeftColor === want),
      };
    });
    assert.deepEqual(colours, { swatch: true, size: [20, 20], borders: [true, true, true] });
  });

  test('choosing instructors while the list is open narrows it; level and day do not', async (t) => {
    const { page } = await openList(t, records);
    await page.click('#instructorDropdownBtn');
    await page.click('#instructorDropdown >> text=Clear All');
    assert.deepEqual(await headers(page), ['Baker (3 courses)']);
    await clickInstructorBox(page, 'adams');
    assert.deepEqual(await headers(page), ['Baker (3 courses)', 'adams (1 course)']);
    await chooseLevel(page, 'Undergrad (< 6000)');
    await page.click('.tab-btn[data-tab="all-courses"]');
    await page.click('.day-header[data-day="friday"]');
    await page.click('.tab-btn[data-tab="planning-mode"]');
    assert.deepEqual(await headers(page), ['Baker (3 courses)', 'adams (1 course)']);
    const titles = await page.$$eval('#planningModeContent .schedule-course-title', (list) => list.map((x) => x.textContent));
    assert.deepEqual(titles, ['GEOG 1001 - Maps', 'GEOG 2000 - Rivers', 'GEOG 6200 - Seminar', 'GEOG 6100 - Theory']);
  });

  test('the list shows the page data, not the working list of edit mode', async (t) => {
    const { page } = await openList(t, records);
    await page.evaluate(() => {
      editedCourses[0].title = 'Changed in edit mode';
      editedCourses[0].instructor = 'Somebody Else';
    });
    await page.click('.tab-btn[data-tab="planning-mode"]');
    assert.equal(await page.locator('#planningModeContent .schedule-course-title').first().textContent(), 'GEOG 1001 - Maps');
    assert.equal((await headers(page)).length, 4);
  });

  test('a page without courses shows the no-instructors message', async (t) => {
    const { page } = await openList(t, []);
    assert.deepEqual(await page.$$eval('#planningModeContent > *', (list) => list.map((x) => [x.className, x.textContent])), [
      ['no-conflicts', '📋 No instructors selected. Use the instructor filter above to select instructors to view their schedules.'],
    ]);
  });
});

// Phones (390 x 844): no control cut off or overlapping, the grid scrolling sideways under a fixed hour column, dialogs that fit.
import { before, after, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { course, launchBrowser, workDir } from './support/browser.mjs';
import { openCourses } from './support/view.mjs';

const PHONE = { width: 390, height: 844 };

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

const records = [
  course({ crn: '1', course_number: 'GEOG 1001', title: 'Physical Geography', instructor: 'Adams-Worthington, Maximilian', days: 'MWF' }),
  course({ crn: '2', course_number: 'GEOG 2000', title: 'Rivers', instructor: 'Baker, K', days: 'TR', start: '01:00PM', end: '02:15PM' }),
  course({ crn: '3', course_number: 'GEOG 6100', title: 'Seminar', instructor: 'Cole, L', days: 'F', start: '07:00PM', end: '09:50PM' }),
];

// A dialog slides in; it is measured and pictured once nothing on the page moves any more.
const stillness = (page) => page.waitForFunction(() => document.getAnimations().every((animation) => animation.playState !== 'running'));

async function openPhone(t) {
  const opened = await openCourses(t, browser, records, {});
  await opened.page.setViewportSize(PHONE);
  return opened;
}

// Visible controls outside the scrolling grids that stick out of the screen or overlap one another.
function misplacedControls(page) {
  return page.evaluate((width) => {
    const controls = [...document.querySelectorAll('button, a[href], input, select, [role="button"], [role="tab"]')]
      .filter((element) => element.getClientRects().length > 0 && !element.closest('.calendar-container, .modal'))
      .map((element) => ({ element, box: element.getBoundingClientRect() }));
    const name = ({ element }) => `${element.tagName} ${element.id || element.textContent.trim().slice(0, 30)}`;
    const cut = controls.filter(({ box }) => box.left < 0 || box.right > width).map(name);
    const overlapping = [];
    for (let i = 0; i < controls.length; i++) {
      for (let j = i + 1; j < controls.length; j++) {
        const [a, b] = [controls[i], controls[j]];
        if (a.element.contains(b.element) || b.element.contains(a.element)) continue;
        const x = Math.min(a.box.right, b.box.right) - Math.max(a.box.left, b.box.left);
        const y = Math.min(a.box.bottom, b.box.bottom) - Math.max(a.box.top, b.box.top);
        if (x > 1 && y > 1) overlapping.push(`${name(a)} / ${name(b)}`);
      }
    }
    return { cut, overlapping, pageWidth: document.documentElement.scrollWidth };
  }, PHONE.width);
}

const screenshot = (page, name) => page.screenshot({ path: path.join(workDir, `phone-${name}.png`) });

test('no control is cut off or overlaps another, on every tab and with the menus open', async (t) => {
  const { page } = await openPhone(t);
  const found = {};
  for (const tab of ['all-courses', 'planning-mode', 'room-conflicts', 'edit-schedule', 'changes', 'rooms']) {
    await page.click(`.tab-btn[data-tab="${tab}"]`);
    found[tab] = await misplacedControls(page);
    await screenshot(page, tab);
  }
  await page.click('.tab-btn[data-tab="all-courses"]');
  for (const button of ['#levelDropdownBtn', '#instructorDropdownBtn']) {
    await page.click(button);
    found[button] = await misplacedControls(page);
    await page.click(button);
  }
  const fine = { cut: [], overlapping: [], pageWidth: PHONE.width };
  assert.deepEqual(found, {
    'all-courses': fine, 'planning-mode': fine, 'room-conflicts': fine, 'edit-schedule': fine, changes: fine, rooms: fine,
    '#levelDropdownBtn': fine, '#instructorDropdownBtn': fine,
  });
});

test('the week grid scrolls sideways with the hour column and the day header kept in view', async (t) => {
  const { page } = await openPhone(t);
  const grid = page.locator('#all-courses-tab .calendar-container');
  await grid.scrollIntoViewIfNeeded();
  const before = await grid.evaluate((box) => ({ scrolls: box.scrollWidth > box.clientWidth }));
  assert.equal(before.scrolls, true);
  await grid.evaluate((box) => { box.scrollLeft = 500; box.scrollTop = 400; });
  await screenshot(page, 'grid-scrolled');
  const after = await grid.evaluate((box) => {
    const frame = box.getBoundingClientRect();
    const hours = box.querySelector('.time-column').getBoundingClientRect();
    const header = box.querySelector('.calendar-header').getBoundingClientRect();
    const friday = box.querySelector('[data-day="friday"]').getBoundingClientRect();
    return {
      scrolled: box.scrollLeft > 0 && box.scrollTop > 0,
      hoursAtLeft: Math.abs(hours.left - frame.left - box.clientLeft) < 1,
      headerAtTop: Math.abs(header.top - frame.top - box.clientTop) < 1,
      fridayShown: friday.left < frame.right && friday.right > frame.left,
      hourLabelOnTop: document.elementFromPoint(hours.left + 10, header.bottom + 30)?.closest('.time-column') !== null,
    };
  });
  assert.deepEqual(after, { scrolled: true, hoursAtLeft: true, headerAtTop: true, fridayShown: true, hourLabelOnTop: true });
});

test('both dialogs fit the screen', async (t) => {
  const { page } = await openPhone(t);
  const fits = (selector) => page.$eval(selector, (box, screen) => {
    const rect = box.getBoundingClientRect();
    return rect.left >= 0 && rect.top >= 0 && rect.right <= screen.width && rect.bottom <= screen.height
      && box.scrollWidth <= box.clientWidth;
  }, PHONE);
  await page.locator('#monday .course-block').first().click();
  await page.locator('#modal').waitFor({ state: 'visible' });
  await stillness(page);
  await screenshot(page, 'details');
  assert.equal(await fits('#modal .modal-content'), true);
  await page.keyboard.press('Escape');
  await page.click('.tab-btn[data-tab="edit-schedule"]');
  await page.click('text=➕ Add New Course');
  await page.locator('#editModal').waitFor({ state: 'visible' });
  await stillness(page);
  await screenshot(page, 'editor');
  assert.equal(await fits('#editModal .modal-content'), true);
});

// Keyboard and screen-reader use: labelled course blocks, tabs, menus, modal dialogs, focus rings.
import { before, after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from './support/browser.mjs';
import { records } from './support/a11y.mjs';
import { openCourses, assertNoPageErrors } from './support/view.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

const focused = (page) => page.evaluate(() => {
  const element = document.activeElement;
  return element ? { id: element.id, className: element.className, label: element.getAttribute('aria-label') } : null;
});

async function tabUntil(page, predicate, limit = 60) {
  for (let i = 0; i < limit; i++) {
    await page.keyboard.press('Tab');
    if (await page.evaluate(predicate)) return;
  }
  assert.fail('Tab never reached the element');
}

describe('course blocks', () => {
  test('each block is a button in the Tab order named by course, day, time, place and instructor', async (t) => {
    const { page } = await openCourses(t, browser, records);
    const blocks = await page.$$eval('#monday .course-block, #tuesday .course-block, #edit-monday .course-block',
      (list) => list.map((b) => [b.getAttribute('role'), b.tabIndex, b.getAttribute('aria-label')]));
    assert.deepEqual(blocks, [
      ['button', 0, 'GEOG 1001 Physical Geography, Monday 9:05 AM to 9:55 AM, Main Hall 101, Adams, room conflict'],
      ['button', 0, 'GEOG 2000 Rivers, Monday 9:30 AM to 10:45 AM, Main Hall 101, Baker, room conflict'],
      ['button', 0, 'GEOG 6100 Seminar, Tuesday 1:00 PM to 2:15 PM, Cole'],
    ]);
    // No extra elements: a block holds its number, title, start time and tooltip, as before.
    assert.deepEqual(await page.$eval('#monday .course-block', (b) => [...b.children].map((c) => c.className)),
      ['course-number', 'course-name', 'course-time', 'tooltip']);
    await page.click('.tab-btn[data-tab="edit-schedule"]');
    assert.equal(await page.getAttribute('#edit-wednesday .course-block >> nth=1', 'aria-label'),
      'GEOG 3100 Towns, Wednesday 3:00 PM to 3:50 PM, Harlow Hall 204, Evans');
  });

  test('keyboard walk: Tab to a block, its tooltip shows, Enter opens its details, Escape closes them onto the block', async (t) => {
    const { page, errors } = await openCourses(t, browser, records);
    await tabUntil(page, () => document.activeElement.classList.contains('course-block'));
    const block = await focused(page);
    assert.equal(block.label, 'GEOG 1001 Physical Geography, Monday 9:05 AM to 9:55 AM, Main Hall 101, Adams, room conflict');
    // The tooltip fades in, so its visibility turns on with the first frame of the transition, not at once.
    await page.waitForFunction(() => getComputedStyle(document.activeElement.querySelector('.tooltip')).visibility === 'visible',
      null, { timeout: 5000 });

    await page.keyboard.press('Enter');
    await page.locator('#modal').waitFor({ state: 'visible' });
    assert.equal(await page.textContent('#modalCourseNumber'), 'GEOG 1001');
    assert.equal(await page.evaluate(() => document.getElementById('modal').contains(document.activeElement)), true);
    // Tab and Shift+Tab stay inside the dialog.
    for (const key of ['Tab', 'Tab', 'Shift+Tab']) {
      await page.keyboard.press(key);
      assert.equal(await page.evaluate(() => document.getElementById('modal').contains(document.activeElement)), true);
    }
    await page.keyboard.press('Escape');
    await page.locator('#modal').waitFor({ state: 'hidden' });
    assert.deepEqual(await focused(page), block);

    await page.keyboard.press(' ');
    await page.locator('#modal').waitFor({ state: 'visible' });
    await page.keyboard.press('Enter');
    await page.locator('#modal').waitFor({ state: 'hidden' });
    assert.deepEqual(await focused(page), block, 'Enter on the close sign closes the dialog');
    assertNoPageErrors(errors);
  });
});

describe('tabs', () => {
  test('tablist, tabs and tabpanels with aria-selected; arrow keys, Home and End move and open', async (t) => {
    const { page } = await openCourses(t, browser, records);
    const state = () => page.evaluate(() => ({
      list: document.querySelector('.tabs-container').getAttribute('role'),
      tabs: [...document.querySelectorAll('.tab-btn')].map((tab) => [tab.getAttribute('role'), tab.getAttribute('aria-selected'),
        tab.tabIndex, document.getElementById(tab.getAttribute('aria-controls')).getAttribute('aria-labelledby') === tab.id]),
      shown: [...document.querySelectorAll('[role="tabpanel"]')].filter((panel) => panel.style.display !== 'none').map((panel) => panel.id),
      focus: document.activeElement.dataset.tab,
    }));
    const tabs = (selected) => ['all-courses', 'planning-mode', 'room-conflicts', 'edit-schedule', 'changes', 'rooms']
      .map((tab) => ['tab', String(tab === selected), tab === selected ? 0 : -1, true]);
    assert.deepEqual(await state(), { list: 'tablist', tabs: tabs('all-courses'), shown: ['all-courses-tab'], focus: undefined });

    await page.focus('.tab-btn[data-tab="all-courses"]');
    const steps = [
      ['ArrowRight', 'planning-mode'], ['ArrowRight', 'room-conflicts'], ['ArrowRight', 'edit-schedule'], ['End', 'rooms'],
      ['ArrowRight', 'all-courses'], ['ArrowLeft', 'rooms'], ['ArrowLeft', 'changes'], ['Home', 'all-courses'],
    ];
    for (const [key, tab] of steps) {
      await page.keyboard.press(key);
      assert.deepEqual(await state(), { list: 'tablist', tabs: tabs(tab), shown: [`${tab}-tab`], focus: tab }, `${key} to ${tab}`);
    }
  });
});

describe('menus', () => {
  for (const [buttonId, menuId, tab] of [
    ['levelDropdownBtn', 'levelDropdown', 'all-courses'],
    ['instructorDropdownBtn', 'instructorDropdown', 'all-courses'],
    ['editRoomDropdownBtn', 'editRoomDropdown', 'edit-schedule'],
    ['editInstructorDropdownBtn', 'editInstructorDropdown', 'edit-schedule'],
  ]) {
    test(`${buttonId}: aria-expanded and aria-controls follow the menu; Escape closes it onto its button`, async (t) => {
      const { page } = await openCourses(t, browser, records);
      await page.click(`.tab-btn[data-tab="${tab}"]`);
      const expanded = () => page.getAttribute(`#${buttonId}`, 'aria-expanded');
      assert.equal(await page.getAttribute(`#${buttonId}`, 'aria-controls'), menuId);
      assert.equal(await expanded(), 'false');
      await page.focus(`#${buttonId}`);
      await page.keyboard.press('Enter');
      await page.locator(`#${menuId}`).waitFor({ state: 'visible' });
      assert.equal(await expanded(), 'true');
      await page.keyboard.press('Tab');
      assert.equal(await page.evaluate((id) => document.getElementById(id).contains(document.activeElement), menuId), true);
      await page.keyboard.press('Escape');
      await page.locator(`#${menuId}`).waitFor({ state: 'hidden' });
      assert.equal(await expanded(), 'false');
      assert.equal((await focused(page)).id, buttonId);
    });
  }

  test('level items answer Enter like a click', async (t) => {
    const { page } = await openCourses(t, browser, records);
    await page.click('#levelDropdownBtn');
    await page.focus('#levelDropdown [role="button"] >> nth=2');
    await page.keyboard.press('Enter');
    assert.equal(await page.textContent('#levelBtnText'), 'Grad');
    assert.equal(await page.getAttribute('#levelDropdownBtn', 'aria-expanded'), 'false');
  });
});

describe('dialogs', () => {
  test('both dialogs are labelled modal dialogs; the editor takes the focus and gives it back to its opener', async (t) => {
    const { page } = await openCourses(t, browser, records);
    const dialogs = await page.$$eval('.modal', (list) => list.map((dialog) => [dialog.id, dialog.getAttribute('role'),
      dialog.getAttribute('aria-modal'),
      dialog.getAttribute('aria-labelledby').split(' ').map((id) => document.getElementById(id) !== null)]));
    assert.deepEqual(dialogs, [['modal', 'dialog', 'true', [true, true]], ['editModal', 'dialog', 'true', [true]]]);

    await page.click('.tab-btn[data-tab="edit-schedule"]');
    await page.focus('text=➕ Add New Course');
    await page.keyboard.press('Enter');
    await page.locator('#editModal').waitFor({ state: 'visible' });
    assert.equal((await focused(page)).id, 'editSubject');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await page.evaluate(() => document.getElementById('editModal').contains(document.activeElement)), true,
      'Shift+Tab from the first field stays in the dialog');
    await page.keyboard.press('Escape');
    await page.locator('#editModal').waitFor({ state: 'hidden' });
    assert.equal(await page.evaluate(() => document.activeElement.textContent), '➕ Add New Course');
  });
});

test('every element reached by Tab shows a focus ring', async (t) => {
  const { page } = await openCourses(t, browser, records);
  const seen = [];
  for (let i = 0; i < 40; i++) {
    await page.keyboard.press('Tab');
    const ring = await page.evaluate(() => {
      const element = document.activeElement;
      // Past the last control, Tab leaves the document for the browser's own controls.
      if (element === document.body) return null;
      const style = getComputedStyle(element);
      return { what: `${element.tagName}.${element.className}#${element.id}`, outline: style.outlineStyle,
        width: parseFloat(style.outlineWidth) };
    });
    if (ring) seen.push(ring);
  }
  assert.ok(seen.length > 10, `only ${seen.length} elements reached by Tab`);
  assert.deepEqual(seen.filter((ring) => ring.outline === 'none' || ring.width < 2), []);
});

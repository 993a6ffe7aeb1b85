// axe-core over the page: no serious or critical violations on any tab or with either dialog open.
import { before, after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from './support/browser.mjs';
import { openCourses, assertNoPageErrors } from './support/view.mjs';
import { records, seriousViolations } from './support/a11y.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

describe('axe-core', () => {
  test('no serious or critical violations on the six tabs and with either dialog open', async (t) => {
    const { page, errors } = await openCourses(t, browser, records);
    const found = {};
    for (const tab of ['all-courses', 'planning-mode', 'room-conflicts', 'edit-schedule', 'changes', 'rooms']) {
      await page.click(`.tab-btn[data-tab="${tab}"]`);
      found[tab] = await seriousViolations(page);
    }
    await page.click('.tab-btn[data-tab="all-courses"]');
    await page.locator('#monday .course-block').first().click();
    await page.locator('#modal').waitFor({ state: 'visible' });
    found.details = await seriousViolations(page);
    await page.keyboard.press('Escape');
    await page.click('.tab-btn[data-tab="edit-schedule"]');
    await page.locator('#edit-monday .course-block').first().click();
    await page.locator('#editModal').waitFor({ state: 'visible' });
    found.editor = await seriousViolations(page);
    assert.deepEqual(found, {
      'all-courses': [], 'planning-mode': [], 'room-conflicts': [], 'edit-schedule': [], changes: [], rooms: [], details: [], editor: [],
    });
    assertNoPageErrors(errors);
  });
});


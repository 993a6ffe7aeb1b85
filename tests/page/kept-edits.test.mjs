// Unsaved edits survive a closed tab: the kept working list per calendar, the restore banner, storage failures, the leave-page question.
import { before, after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { pathToFileURL } from 'node:url';
import { course, makePage, launchBrowser, newQuickPage, reloadAfterStorage } from './support/browser.mjs';
import {
  answerDialogs, openEditTab, openCourse, fillEditor, saveEditor, workingList, markedCRNs, editCount, exportSchedule,
} from './support/edit.mjs';
import { logToastsFromStart, shownToasts } from './support/toasts.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

const FAILED = 'Unsaved changes could not be kept in this browser';
const BANNER = /^Restore (\d+) unsaved changes from ([A-Z][a-z]{2} \d{1,2}, \d{4}, \d{1,2}:\d\d [AP]M)\?$/;

const calendar = (title) => makePage([
  course({ crn: '1', title, start: '10:00AM', end: '10:50AM', room: '1' }),
  course({ crn: '2', title: 'Other', start: '01:00PM', end: '01:50PM', room: '2' }),
]);

// Opens a page file in the context, on the edit tab, with dialogs answered from a queue.
async function openCalendar(context, file) {
  const page = await newQuickPage(context);
  page.setDefaultTimeout(15000);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  const dialogs = answerDialogs(page);
  await page.goto(pathToFileURL(file).href);
  await openEditTab(page);
  return { page, dialogs, errors };
}

async function renameCourse(page, crn, title) {
  await openCourse(page, crn);
  await fillEditor(page, { title });
  await saveEditor(page);
}

// The banner's question, or null when there is none.
const bannerText = (page) => page.evaluate(() =>
  document.getElementById('restoreEditsBanner')?.querySelector('.restore-edits-text').textContent ?? null);

const keptEntries = (page) => page.evaluate(() => Object.keys(localStorage).filter((key) => key.startsWith('keptEdits:')));

// Reloads past the leave-page question (accepted) and opens the edit tab again.
async function reloadAccepting(page, dialogs) {
  dialogs.next(true);
  await reloadAfterStorage(page);
  await openEditTab(page);
}

async function newContext(t, options = {}) {
  const context = await browser.newContext({ acceptDownloads: true, ...options });
  t.after(() => context.close());
  return context;
}

describe('keeping the working list', () => {
  test('edit, reload, Restore brings the edit and the count back; the list stays kept, also over an export', async (t) => {
    const context = await newContext(t);
    const { page, dialogs, errors } = await openCalendar(context, calendar('Maps'));
    assert.equal(await bannerText(page), null);
    await renameCourse(page, '1', 'Maps and Atlases');
    await renameCourse(page, '2', 'Other Things');
    assert.equal((await keptEntries(page)).length, 1);

    await reloadAccepting(page, dialogs);
    const question = BANNER.exec(await bannerText(page));
    assert.ok(question, await bannerText(page));
    assert.equal(question[1], '2');
    assert.ok(await page.isVisible('#restoreEditsBanner button:has-text("Restore")'));
    assert.ok(await page.isVisible('#restoreEditsBanner button:has-text("Discard")'));
    assert.equal((await workingList(page))[0].title, 'Maps', 'nothing is restored before the user asks');

    await page.click('#restoreEditsBanner button:has-text("Restore")');
    assert.equal(await bannerText(page), null);
    assert.deepEqual((await workingList(page)).map((record) => record.title), ['Maps and Atlases', 'Other Things']);
    assert.deepEqual((await markedCRNs(page)).sort(), ['1', '2']);
    assert.equal(await editCount(page), '2');
    assert.equal(await page.locator('#editCalendarBody .course-block.edited').count(), 4);

    await exportSchedule(page, dialogs, 'plan');
    assert.equal((await keptEntries(page)).length, 1, 'Export Schedule keeps the list');
    await reloadAccepting(page, dialogs);
    assert.match(await bannerText(page), BANNER);
    assert.deepEqual(errors, []);
  });

  test('Discard removes the kept list for good', async (t) => {
    const context = await newContext(t);
    const { page, dialogs } = await openCalendar(context, calendar('Maps'));
    await renameCourse(page, '1', 'Changed');
    await reloadAccepting(page, dialogs);
    await page.click('#restoreEditsBanner button:has-text("Discard")');
    assert.equal(await bannerText(page), null);
    assert.deepEqual(await keptEntries(page), []);
    assert.equal((await workingList(page))[0].title, 'Maps');
    assert.equal(await editCount(page), '0');
    await reloadAfterStorage(page);
    await openEditTab(page);
    assert.equal(await bannerText(page), null);
  });

  test('a save keeps the unchanged records as places in the page; a list kept in full by an earlier page still restores', async (t) => {
    const context = await newContext(t);
    const file = calendar('Maps');
    const { page, dialogs, errors } = await openCalendar(context, file);
    await renameCourse(page, '1', 'Maps and Atlases');
    const key = await page.evaluate(() => KeptEdits.storageKey);
    const kept = JSON.parse(await page.evaluate((k) => localStorage.getItem(k), key));
    assert.deepEqual(kept.items.map((item) => (typeof item === 'number' ? item : item.title)), ['Maps and Atlases', 1]);

    const records = await workingList(page);
    await page.evaluate(([k, list]) => localStorage.setItem(k, JSON.stringify({
      savedAt: '2026-12-01T10:00:00Z', count: 1, changedCRNs: ['2'], courses: [list[1], { ...list[0], title: 'Kept in full' }],
    })), [key, records]);
    await reloadAccepting(page, dialogs);
    assert.equal(BANNER.exec(await bannerText(page))[1], '1');
    await page.click('#restoreEditsBanner button:has-text("Restore")');
    assert.deepEqual((await workingList(page)).map((record) => record.title), ['Other', 'Kept in full']);
    assert.deepEqual(await markedCRNs(page), ['2']);
    assert.deepEqual(errors, []);
  });

  test('two calendars with different data keep separate lists', async (t) => {
    const context = await newContext(t);
    const fileA = calendar('Maps');
    const fileB = calendar('Rivers');
    const a = await openCalendar(context, fileA);
    await renameCourse(a.page, '1', 'Maps changed');
    const b = await openCalendar(context, fileB);
    assert.equal(await bannerText(b.page), null, 'the other calendar offers nothing');
    await renameCourse(b.page, '1', 'Rivers changed');
    await renameCourse(b.page, '2', 'Other changed');
    assert.equal((await keptEntries(b.page)).length, 2);

    for (const [file, titles, count] of [[fileA, ['Maps changed', 'Other'], '1'],
      [fileB, ['Rivers changed', 'Other changed'], '2']]) {
      const { page } = await openCalendar(context, file);
      assert.equal(BANNER.exec(await bannerText(page))[1], count);
      await page.click('#restoreEditsBanner button:has-text("Restore")');
      assert.deepEqual((await workingList(page)).map((record) => record.title), titles);
    }
  });
});

describe('storage problems', () => {
  const brokenStores = [
    ['a store that throws on every use', () => {
      Object.defineProperty(window, 'localStorage', {
        get() { throw new DOMException('The operation is insecure.', 'SecurityError'); },
      });
    }],
    ['a full store', () => {
      Storage.prototype.setItem = function full() {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    }],
  ];
  for (const [name, breakStore] of brokenStores) {
    test(`${name} leaves a working page and gives one toast`, async (t) => {
      const context = await newContext(t);
      await context.addInitScript(breakStore);
      await logToastsFromStart(context);
      const { page, errors } = await openCalendar(context, calendar('Maps'));
      await renameCourse(page, '1', 'First change');
      await renameCourse(page, '2', 'Second change');
      assert.deepEqual((await workingList(page)).map((record) => record.title), ['First change', 'Second change']);
      assert.equal(await editCount(page), '2');
      assert.deepEqual((await shownToasts(page)).filter((text) => text === FAILED), [FAILED]);
      assert.deepEqual(errors, []);
    });
  }

  test('an unreadable kept list is dropped at start-up without a banner', async (t) => {
    const context = await newContext(t);
    const file = calendar('Maps');
    const { page, errors } = await openCalendar(context, file);
    const key = await page.evaluate(() => KeptEdits.storageKey);
    const head = '"savedAt":"2026-12-01T10:00:00Z","count":1,"changedCRNs":["1"]';
    for (const value of ['{not json', '{"courses": "none"}', '[]', 'null', `{${head},"items":[0,2]}`, `{${head},"items":[0,"1"]}`]) {
      await page.evaluate(([k, v]) => localStorage.setItem(k, v), [key, value]);
      await reloadAfterStorage(page);
      await openEditTab(page);
      assert.equal(await bannerText(page), null, value);
      assert.deepEqual(await keptEntries(page), [], value);
      assert.deepEqual(errors, []);
    }
  });
});

describe('the leave-page question', () => {
  // Asks the page to close as a user would; returns the dialog types seen and whether it stayed open.
  async function tryToLeave(page) {
    const seen = [];
    page.removeAllListeners('dialog');
    // The page either closes or asks first; a dismissed question keeps it open.
    const asked = new Promise((resolve) => page.on('dialog', async (dialog) => {
      seen.push(dialog.type());
      await dialog.dismiss();
      resolve();
    }));
    const closed = new Promise((resolve) => page.once('close', resolve));
    await page.close({ runBeforeUnload: true });
    await Promise.race([closed, asked]);
    return { seen, open: !page.isClosed() };
  }

  test('appears only while there are unsaved changes', async (t) => {
    const context = await newContext(t);
    const file = calendar('Maps');
    const unchanged = await openCalendar(context, file);
    await unchanged.page.click('#editInstructorDropdownBtn');
    assert.deepEqual(await tryToLeave(unchanged.page), { seen: [], open: false });

    const changed = await openCalendar(context, file);
    await renameCourse(changed.page, '1', 'Changed');
    assert.deepEqual(await tryToLeave(changed.page), { seen: ['beforeunload'], open: true });
  });
});

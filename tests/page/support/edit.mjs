// Helpers of the edit-tab browser tests: the tab, the course editor, the browser's boxes, CSV files and downloads.
import { readFileSync } from 'node:fs';
import { openPage } from './browser.mjs';

// Opens a page file on the edit tab, in a context of its own closed after the test, with dialogs answered.
export async function openOnEditTab(t, browser, file) {
  const { context, page, errors } = await openPage(browser, file);
  t.after(() => context.close());
  const dialogs = answerDialogs(page);
  await openEditTab(page);
  return { context, page, errors, dialogs };
}

export async function openEditTab(page) {
  await page.click('.tab-btn[data-tab="edit-schedule"]');
}

// Answers confirm and prompt boxes from a queue (true accepts, a text answers a prompt, anything
// else cancels); a box with no queued answer is cancelled. Records every message and proposal.
export function answerDialogs(page) {
  const queue = [];
  const seen = [];
  page.on('dialog', async (dialog) => {
    seen.push({ type: dialog.type(), message: dialog.message(), proposed: dialog.defaultValue() });
    const answer = queue.length > 0 ? queue.shift() : false;
    if (answer === true) await dialog.accept();
    else if (typeof answer === 'string') await dialog.accept(answer);
    else await dialog.dismiss();
  });
  return {
    seen,
    next(...answers) { queue.push(...answers); },
    messages() { return seen.map((box) => box.message); },
  };
}

export const workingList = (page) => page.evaluate(() => editedCourses);
export const markedCRNs = (page) => page.evaluate(() => [...editedCRNs]);
export const editCount = (page) => page.textContent('#editCount');

// Texts of the toasts standing on the page now.
export function toastTexts(page) {
  return page.evaluate(() => [...document.body.children]
    .filter((element) => element.classList.contains('toast'))
    .map((element) => element.textContent));
}

export function clearToasts(page) {
  return page.evaluate(() => {
    [...document.body.children].filter((element) => element.classList.contains('toast'))
      .forEach((element) => element.remove());
    window.toastLogForTest?.taken.fill(true);
  });
}

// Waits until a toast with this text stands on the page or has been shown since it was last waited
// for (each shown toast answers one wait), so a toast gone before a slow machine looks still counts.
export async function waitForToast(page, text) {
  await page.waitForFunction((wanted) => {
    const log = window.toastLogForTest;
    const logged = log ? log.texts.findIndex((text, at) => text === wanted && !log.taken[at]) : -1;
    if (logged >= 0) {
      log.taken[logged] = true;
      return true;
    }
    return [...document.body.children]
      .some((element) => element.classList.contains('toast') && element.textContent === wanted);
  }, text);
}

const EDITOR_FIELDS = {
  subject: '#editSubject', course_num: '#editCourseNum', section: '#editSection', crn: '#editCRNInput',
  title: '#editTitle', credits: '#editCredits', instructor: '#editInstructor', building: '#editBuilding',
  room: '#editRoom', dates: '#editDates',
};

// Types into the open editor the way a user would; days is a string of letters, start/end pick options.
export async function fillEditor(page, fields) {
  for (const [key, value] of Object.entries(fields)) {
    if (EDITOR_FIELDS[key]) {
      await page.fill(EDITOR_FIELDS[key], value);
    } else if (key === 'days') {
      for (const letter of 'MTWRF') {
        await page.setChecked(`input[name="editDay"][value="${letter}"]`, value.includes(letter));
      }
    } else if (key === 'start') {
      await page.selectOption('#editStartTime', value);
    } else if (key === 'end') {
      await page.selectOption('#editEndTime', value);
    } else {
      throw new Error(`no editor field for ${key}`);
    }
  }
}

export async function saveEditor(page) {
  await page.click('#editCourseForm button[type="submit"]');
}

// Opens the editor on the edit calendar's first block of the course with this CRN.
export async function openCourse(page, crn) {
  const block = page.locator('#editCalendarBody .course-block', {
    has: page.locator('.tooltip-row', { hasText: `CRN: ${crn}` }),
  }).first();
  await block.click();
}

// Chooses a file through the Import CSV button and its file chooser.
export async function importCSV(page, content, name = 'schedule.csv') {
  const [chooser] = await Promise.all([
    page.waitForEvent('filechooser'),
    page.click('text=📤 Import CSV'),
  ]);
  await chooser.setFiles({ name, mimeType: 'text/csv', buffer: Buffer.isBuffer(content) ? content : Buffer.from(content) });
}

// Presses Export Schedule with the given answer to the prompt and returns the three downloads in
// the order they started, each with its proposed name and its bytes.
// The files come back in the order the page started them: the browser may report finished
// downloads in another order, so the page's link clicks are recorded as they happen.
export async function exportSchedule(page, dialogs, baseName) {
  await page.evaluate(() => {
    window.downloadsStartedForTest = [];
    if (!window.downloadClicksRecorded) {
      const click = HTMLAnchorElement.prototype.click;
      HTMLAnchorElement.prototype.click = function recordedClick() {
        if (this.download) window.downloadsStartedForTest.push(this.download);
        return click.call(this);
      };
      window.downloadClicksRecorded = true;
    }
  });
  const downloads = [];
  let collect;
  const allThree = new Promise((resolve) => {
    collect = (download) => {
      downloads.push(download);
      if (downloads.length === 3) resolve();
    };
  });
  page.on('download', collect);
  dialogs.next(baseName);
  await page.click('text=📦 Export Schedule');
  await allThree;
  page.off('download', collect);
  const started = await page.evaluate(() => window.downloadsStartedForTest);
  const files = [];
  for (const download of downloads) {
    const bytes = readFileSync(await download.path());
    files.push({ name: download.suggestedFilename(), bytes, text: bytes.toString('utf8') });
  }
  return files.sort((a, b) => started.indexOf(a.name) - started.indexOf(b.name));
}

// Runs `start` (what begins an action) and waits for the page's own word that the action has ended: the
// document event `eventName` (such as "schedule-import-done"). Gives the outcome the page reports.
export async function untilPageSays(page, eventName, start) {
  await page.evaluate((name) => {
    window.pageSaidForTest = new Promise((resolve) => {
      document.addEventListener(name, (event) => resolve(event.detail.outcome), { once: true });
    });
  }, eventName);
  await start();
  return page.evaluate(() => window.pageSaidForTest);
}

// Elements that unsafe course text would have made had it become markup: no image, frame or object,
// and no script besides the page's own.
export function injectedElements(page) {
  return page.evaluate(() => document.querySelectorAll('img, iframe, object, embed').length + document.scripts.length - 1);
}

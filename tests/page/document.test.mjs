// The calendar page as generated: its document, ids, tabs and the texts it shows at load.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { course, makePage, launchBrowser, openPage } from './support/browser.mjs';

const EVERY_ID = [
  'totalCourses', 'totalInstructors', 'mainCalendarFilters', 'levelDropdownBtn', 'levelBtnText', 'levelDropdown',
  'instructorDropdownBtn', 'instructorBtnText', 'instructorDropdown', 'instructorList', 'filterStatus',
  'all-courses-tab', 'timeColumn', 'monday', 'tuesday', 'wednesday', 'thursday', 'friday', 'instructorLegend',
  'planning-mode-tab', 'planningModeContent', 'room-conflicts-tab', 'conflictsContent', 'edit-schedule-tab',
  'editStatus', 'editCount', 'editRoomDropdownBtn', 'editRoomBtnText', 'editRoomDropdown', 'editRoomList',
  'editLevelDropdownBtn', 'editLevelBtnText', 'editLevelDropdown', 'editInstructorDropdownBtn',
  'editInstructorBtnText', 'editInstructorDropdown', 'editInstructorList', 'editFilterStatus', 'editCalendarBody',
  'editTimeColumn', 'edit-monday', 'edit-tuesday', 'edit-wednesday', 'edit-thursday', 'edit-friday', 'csvFileInput',
  'editConflictsContainer', 'editConflictsContent', 'modal', 'statusBadge', 'modalCourseNumber', 'modalCourseName',
  'modalCRN', 'modalInstructor', 'modalTime', 'modalDays', 'modalBuilding', 'modalRoom', 'modalCredits', 'modalDates',
  'editModal', 'editModalTitle', 'editCourseForm', 'originalCRN', 'editSubject', 'editCourseNum', 'editSection',
  'editCRNInput', 'editTitle', 'editCredits', 'editInstructor', 'daysError', 'timeError', 'editStartTime',
  'editEndTime', 'editBuilding', 'editRoom', 'editDates', 'deleteCourseBtn', 'duplicateCourseBtn',
];

let browser;
let file;
let page;
let errors;

before(async () => {
  browser = await launchBrowser();
  file = makePage([
    course({ instructor: 'Halvorsen, M' }),
    course({ instructor: 'Okafor, T', days: 'TR', start: '02:20PM', end: '03:35PM' }),
  ]);
  ({ page, errors } = await openPage(browser, file));
});

after(async () => {
  await browser?.close();
});

test('every id of the document is carried by exactly one element', async () => {
  const counts = await page.evaluate((ids) => ids.map((id) => document.querySelectorAll(`[id="${id}"]`).length), EVERY_ID);
  assert.deepEqual(Object.fromEntries(EVERY_ID.map((id, i) => [id, counts[i]])),
    Object.fromEntries(EVERY_ID.map((id) => [id, 1])));
  // The editor's suggestion list has an id of its own, named by the instructor field.
  const suggestions = await page.evaluate(() => {
    const list = document.getElementById('editInstructor').getAttribute('list');
    const element = document.getElementById(list);
    return { list, tag: element?.tagName, copies: document.querySelectorAll(`[id="${list}"]`).length };
  });
  assert.equal(suggestions.tag, 'DATALIST');
  assert.notEqual(suggestions.list, 'instructorList');
  assert.equal(suggestions.copies, 1);
});

test('title, header and footer carry the generated texts', async () => {
  assert.equal(await page.title(), 'Corvane Courses - Spring 2026');
  assert.equal(await page.textContent('.header h1'), '🗓️ Corvane Courses - Spring 2026');
  assert.match(await page.textContent('.header p'),
    /^Interactive Course Schedule \| Scraped from Corvane website on [A-Z][a-z]+ \d\d, \d{4}$/);
  assert.match(await page.textContent('.rtd-footer-attribution'),
    /Scraped on [A-Z][a-z]+ \d\d, \d{4} at \d\d:\d\d [AP]M \| /);
  assert.equal(await page.textContent('.rtd-navbar-title'), '🎓 Corvane Course Calendar');
  const layout = await page.evaluate(() => ({
    footerOutside: document.querySelector('footer.rtd-footer').parentElement === document.body,
    scriptInside: [...document.querySelectorAll('.main-content > script')].length === 1,
    scriptAfterDialogs: document.querySelector('#editModal').compareDocumentPosition(
      document.querySelector('.main-content > script')) === Node.DOCUMENT_POSITION_FOLLOWING,
  }));
  assert.deepEqual(layout, { footerOutside: true, scriptInside: true, scriptAfterDialogs: true });
});

test('the six tabs, with only All Courses shown at load', async () => {
  const tabs = await page.$$eval('.tabs-container .tab-btn', (buttons) => buttons.map((b) => ({
    text: b.textContent.trim(), tab: b.dataset.tab, active: b.classList.contains('active'),
  })));
  assert.deepEqual(tabs, [
    { text: '📅 All Courses', tab: 'all-courses', active: true },
    { text: '📋 Class List', tab: 'planning-mode', active: false },
    { text: '⚠️ Room Conflicts', tab: 'room-conflicts', active: false },
    { text: '✏️ Edit Schedule', tab: 'edit-schedule', active: false },
    { text: '📝 Changes', tab: 'changes', active: false },
    { text: '🏫 Rooms', tab: 'rooms', active: false },
  ]);
  const shown = await page.$$eval('.tab-content', (panels) => panels
    .filter((panel) => getComputedStyle(panel).display !== 'none').map((panel) => panel.id));
  assert.deepEqual(shown, ['all-courses-tab']);
});

test('the texts shown before any filter is used', async () => {
  const texts = await page.evaluate(() => Object.fromEntries(
    ['levelBtnText', 'instructorBtnText', 'editRoomBtnText', 'editLevelBtnText', 'editInstructorBtnText',
      'filterStatus', 'editStatus', 'editCount', 'editConflictsContent', 'editModalTitle']
      .map((id) => [id, document.getElementById(id).textContent.trim()])));
  assert.deepEqual(texts, {
    levelBtnText: 'All Levels', instructorBtnText: 'All Instructors', editRoomBtnText: 'All Rooms',
    editLevelBtnText: 'All Levels', editInstructorBtnText: 'All Instructors',
    filterStatus: 'Showing all days, all instructors', editStatus: '0 unsaved changes', editCount: '0',
    editConflictsContent: 'Loading conflicts...', editModalTitle: 'Edit Course',
  });
  const levels = await page.$$eval('#levelDropdown .instructor-checkbox-item', (items) => items.map((i) => i.textContent.trim()));
  assert.deepEqual(levels, ['All Levels', 'Undergrad (< 6000)', 'Grad (>= 6000)']);
  const days = await page.$$eval('.calendar-header .day-header[data-day]', (cells) => cells.map((c) => [c.textContent.trim(), c.dataset.day]));
  assert.deepEqual(days, [['Monday', 'monday'], ['Tuesday', 'tuesday'], ['Wednesday', 'wednesday'],
    ['Thursday', 'thursday'], ['Friday', 'friday']]);
});

test('the script starts with the export template line, then the course data', () => {
  const html = readFileSync(file, 'utf8');
  assert.match(html, /<script>\n {8}const EXPORT_TEMPLATE_B64 = "[A-Za-z0-9+/]+=*";\n {8}const courses = \[\{"status": "OPEN"/);
});

test('the page loads without a script error', () => {
  assert.deepEqual(errors.map(String), []);
});

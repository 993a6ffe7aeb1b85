// The subject filter: the menu and its captions, its interplay with the instructor menu and the other filters,
// the views that follow it, the keyboard, the edit twin, and a page of one subject.
import { before, after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { course, launchBrowser } from './support/browser.mjs';
import { openCourses, assertNoPageErrors, boxStates, gridNumbers, legendNames } from './support/view.mjs';
import { answerDialogs, openEditTab } from './support/edit.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

const records = [
  course({ crn: '1', subject: 'GEOG', course_num: '1001', instructor: 'Adams, J', days: 'M' }),
  course({ crn: '2', subject: 'GEOG', course_num: '6100', instructor: 'Baker, K', days: 'M', start: '10:00AM', end: '10:50AM' }),
  course({ crn: '3', subject: 'ENVS', course_num: '2000', instructor: 'Baker, K', days: 'T' }),
  course({ crn: '4', subject: 'ENVS', course_num: '2100', instructor: 'Cole, L', days: 'T', start: '11:00AM', end: '11:50AM' }),
  course({ crn: '5', subject: 'HIST', course_num: '1500', instructor: 'Dunn, P', days: 'W' }),
].map((record) => ({ ...record, course_number: `${record.subject} ${record.course_num}` }));

const menuRows = (page, listId = 'subjectList') => page.$$eval(`#${listId} .instructor-checkbox-item`, (rows) => rows.map((row) =>
  [row.querySelector('input').value, row.querySelector('label').textContent, row.querySelector('input').checked]));
const status = (page) => page.textContent('#filterStatus');
const shownNumbers = async (page) => Object.values(await gridNumbers(page)).flat().sort();

async function tickSubject(page, subject, prefix = '') {
  await page.click(`#${prefix}subjectList input[value="${subject}"]`);
}

describe('subject menu', () => {
  test('one box per subject in code-unit order with its count; Clear All, ticks, captions and the status line', async (t) => {
    const { page, errors } = await openCourses(t, browser, records);
    assert.equal(await page.textContent('#subjectBtnText'), 'All Subjects');
    assert.equal(await status(page), 'Showing all days, all instructors', 'the first status text stands as it was');
    await page.click('#subjectDropdownBtn');
    assert.deepEqual(await menuRows(page), [['ENVS', 'ENVS (2)', true], ['GEOG', 'GEOG (2)', true], ['HIST', 'HIST (1)', true]]);

    await page.click('#subjectDropdown >> text=Clear All');
    assert.equal(await page.textContent('#subjectBtnText'), 'ENVS');
    assert.deepEqual(await shownNumbers(page), ['ENVS 2000', 'ENVS 2100']);
    assert.equal(await status(page), 'Showing: all days | all levels | subject ENVS | all instructors');

    await tickSubject(page, 'GEOG');
    assert.equal(await page.textContent('#subjectBtnText'), 'ENVS, GEOG');
    assert.equal(await status(page), 'Showing: all days | all levels | subjects ENVS, GEOG | all instructors');
    await tickSubject(page, 'HIST');
    assert.equal(await page.textContent('#subjectBtnText'), '3 subjects');
    assert.equal(await status(page), 'Showing: all days | all levels | 3 subjects | all instructors');

    // Unticking one while every subject shows keeps the others.
    await page.click('#subjectDropdown >> text=Select All');
    assert.equal(await page.textContent('#subjectBtnText'), 'All Subjects');
    await tickSubject(page, 'HIST');
    assert.equal(await page.textContent('#subjectBtnText'), 'ENVS, GEOG');
    assert.deepEqual(await shownNumbers(page), ['ENVS 2000', 'ENVS 2100', 'GEOG 1001', 'GEOG 6100']);
    assertNoPageErrors(errors);
  });

  test('the instructor menu lists the chosen subjects\' instructors, and lets go of the others', async (t) => {
    const { page } = await openCourses(t, browser, records);
    await page.click('#instructorDropdownBtn');
    await page.click('#instructorDropdown >> text=Clear All');
    assert.equal(await page.textContent('#instructorBtnText'), 'Adams, J');
    await page.click('#instructorDropdownBtn');

    await page.click('#subjectDropdownBtn');
    await page.click('#subjectDropdown >> text=Clear All');
    assert.deepEqual(await boxStates(page), [['Baker, K', true], ['Cole, L', true]], 'ENVS instructors, Adams let go');
    assert.equal(await page.textContent('#instructorBtnText'), 'All Instructors');
    assert.deepEqual(await legendNames(page), ['Baker, K', 'Cole, L']);

    // A chosen instructor of the chosen subjects stays chosen across another subject choice.
    await page.click('#subjectDropdownBtn');
    await page.click('#instructorDropdownBtn');
    await page.click('#instructorList input[value="Cole, L"]');
    assert.equal(await page.textContent('#instructorBtnText'), 'Baker, K');
    await page.click('#instructorDropdownBtn');
    await page.click('#subjectDropdownBtn');
    await tickSubject(page, 'GEOG');
    assert.deepEqual(await boxStates(page), [['Adams, J', false], ['Baker, K', true], ['Cole, L', false]]);
    assert.deepEqual(await shownNumbers(page), ['ENVS 2000', 'GEOG 6100']);
    assert.equal(await status(page), 'Showing: all days | all levels | subjects ENVS, GEOG | Baker, K');
  });

  test('with the level and day filters, and followed by the class list and the teaching load', async (t) => {
    const { page } = await openCourses(t, browser, records);
    await page.click('#subjectDropdownBtn');
    await page.click('#subjectDropdown >> text=Clear All');
    await tickSubject(page, 'GEOG');
    await page.click('#subjectDropdownBtn');
    await page.click('#levelDropdownBtn');
    await page.click('#levelDropdown >> text=Undergrad (< 6000)');
    assert.deepEqual(await shownNumbers(page), ['ENVS 2000', 'ENVS 2100', 'GEOG 1001']);
    await page.click('.day-header[data-day="monday"]');
    assert.equal(await status(page), 'Showing: Monday only | undergrad only | subjects ENVS, GEOG | all instructors');

    await page.click('#planningModeTabBtn');
    const cards = () => page.$$eval('#planningModeContent .instructor-schedule', (list) => list.map((card) =>
      [card.querySelector('.instructor-schedule-header').textContent.split('(')[0].trim(),
        [...card.querySelectorAll('.schedule-course-item')].length]));
    assert.deepEqual(await cards(), [['Adams, J', 1], ['Baker, K', 2], ['Cole, L', 1]]);
    assert.deepEqual(await page.$$eval('#teachingLoadTable tbody th', (cells) => cells.map((cell) => cell.textContent)),
      ['Adams, J', 'Baker, K', 'Cole, L']);
    // The open class list follows another choice at once.
    await page.click('#subjectDropdownBtn');
    await tickSubject(page, 'GEOG');
    assert.deepEqual(await cards(), [['Baker, K', 1], ['Cole, L', 1]]);
  });

  test('the keyboard opens the menu, ticks a box and closes it onto its button', async (t) => {
    const { page } = await openCourses(t, browser, records);
    await page.focus('#subjectDropdownBtn');
    await page.keyboard.press('Enter');
    assert.equal(await page.getAttribute('#subjectDropdownBtn', 'aria-expanded'), 'true');
    await page.focus('#subjectList input[value="HIST"]');
    await page.keyboard.press(' ');
    assert.equal(await page.textContent('#subjectBtnText'), 'ENVS, GEOG');
    await page.keyboard.press('Escape');
    assert.equal(await page.getAttribute('#subjectDropdownBtn', 'aria-expanded'), 'false');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'subjectDropdownBtn');
  });
});

test('the edit twin filters the edit calendar and its instructor menu', async (t) => {
  const { page, errors } = await openCourses(t, browser, records);
  answerDialogs(page);
  await openEditTab(page);
  const editNumbers = () => page.$$eval('#editCalendarBody .course-block .course-number', (list) => list.map((item) => item.textContent).sort());
  assert.equal(await page.textContent('#editSubjectBtnText'), 'All Subjects');
  await page.click('#editSubjectDropdownBtn');
  assert.deepEqual(await menuRows(page, 'editSubjectList'), [['ENVS', 'ENVS (2)', true], ['GEOG', 'GEOG (2)', true], ['HIST', 'HIST (1)', true]]);
  await page.click('#editSubjectDropdown >> text=Clear All');
  assert.equal(await page.textContent('#editSubjectBtnText'), 'ENVS');
  assert.deepEqual(await editNumbers(), ['ENVS 2000', 'ENVS 2100']);
  assert.deepEqual(await boxStates(page, 'editInstructorList'), [['Baker, K', true], ['Cole, L', true]]);
  assert.match(await page.textContent('#editFilterStatus'), /Subjects: ENVS/);
  // The main bar's choice is its own.
  assert.equal(await page.textContent('#subjectBtnText'), 'All Subjects');
  assertNoPageErrors(errors);
});

test('a page of one subject shows the menu with that subject alone', async (t) => {
  const { page, errors } = await openCourses(t, browser, records.filter((record) => record.subject === 'GEOG'));
  await page.click('#subjectDropdownBtn');
  assert.deepEqual(await menuRows(page), [['GEOG', 'GEOG (2)', true]]);
  await page.click('#subjectDropdown >> text=Clear All');
  assert.equal(await page.textContent('#subjectBtnText'), 'GEOG');
  assert.deepEqual(await shownNumbers(page), ['GEOG 1001', 'GEOG 6100']);
  await tickSubject(page, 'GEOG');
  assert.equal(await page.textContent('#subjectBtnText'), 'All Subjects');
  assert.deepEqual(await shownNumbers(page), ['GEOG 1001', 'GEOG 6100']);
  assertNoPageErrors(errors);
});

// Teaching load: the Class List tab's table and load lines, its sort order kept across reloads, the CSV export, and the edit tab's copy following the working list.
import { before, after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { course, launchBrowser, reloadAfterStorage } from './support/browser.mjs';
import { openCourses, clickInstructorBox, chooseLevel, assertNoPageErrors } from './support/view.mjs';
import { answerDialogs, openEditTab, openCourse, fillEditor, saveEditor, workingList } from './support/edit.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

const HOSTILE = '<img src=x onerror="window.ran=1">';

// Each instructor shows one rule of the counting.
const records = [
  // Baker: a credit range counted at its upper bound, and two combined sections (same days, times
  // and room) whose meeting time counts once.
  course({ crn: '1', course_number: 'GEOG 1001', instructor: 'Baker, K', credits: '1.00-3.00', days: 'MW',
    start: '10:00AM', end: '11:15AM', room: '204' }),
  course({ crn: '2', course_number: 'GEOG 1002', instructor: 'Baker, K', credits: '3.00', days: 'MW',
    start: '10:00AM', end: '11:15AM', room: '204' }),
  // Adams: a blank and an unreadable credits field count 0; a course without a time counts no hours.
  course({ crn: '3', course_number: 'GEOG 2000', instructor: 'Adams, J', credits: '', days: 'TR',
    start: '09:00AM', end: '09:50AM' }),
  course({ crn: '4', course_number: 'GEOG 2001', instructor: 'Adams, J', credits: 'TBA', days: 'F', start: 'TBA', end: 'TBA' }),
  course({ crn: '5', course_number: 'GEOG 2002', instructor: 'Adams, J', credits: '4.5', days: '' }),
  // Placeholders are gathered under Unassigned, each record counting.
  course({ crn: '6', course_number: 'GEOG 3000', instructor: 'TBA', days: 'M', start: '01:00PM', end: '01:50PM' }),
  course({ crn: '7', course_number: 'GEOG 3001', instructor: 'Staff', days: 'M', start: '01:00PM', end: '01:50PM' }),
  course({ crn: '8', course_number: 'GEOG 3002', instructor: '', days: 'W', start: '01:00PM', end: '01:50PM' }),
  course({ crn: '9', course_number: 'GEOG 3003', instructor: 'tbd', days: 'W', start: '01:00PM', end: '01:50PM' }),
  // A name that must stay text, and a graduate course the level filter does not hide from the table.
  course({ crn: '99', course_number: 'GEOG 6100', instructor: HOSTILE, credits: '2', days: 'MTWRF',
    start: '08:00AM', end: '08:30AM' }),
];

// Body rows (and the total) of a load table as the cells read.
function tableRows(page, id = 'teachingLoadTable', part = 'tbody') {
  return page.$$eval(`#${id} ${part} tr`, (rows) => rows.map((row) =>
    [...row.cells].map((cell) => cell.firstChild?.textContent ?? '')));
}

const namesIn = async (page, id) => (await tableRows(page, id)).map((row) => row[0]);

async function openLoad(t, list = records) {
  const opened = await openCourses(t, browser, list);
  await opened.page.click('.tab-btn[data-tab="planning-mode"]');
  return opened;
}

describe('teaching load table', () => {
  test('rows count sections, credits and hours by the rules, with Unassigned last and the total', async (t) => {
    const { page, errors } = await openLoad(t);
    const table = page.locator('#teachingLoadTable');
    assert.equal(await table.evaluate((element) => element.tagName), 'TABLE');
    assert.equal(await table.locator('caption').textContent(), 'Teaching Load');
    assert.deepEqual(await table.locator('thead th').evaluateAll((cells) => cells.map((cell) => cell.firstChild.textContent)),
      ['Instructor', 'Sections', 'Credits', 'Hours/week']);
    // The table stands before the instructors' lists.
    assert.equal(await page.evaluate(() => Boolean(document.getElementById('teachingLoadTable')
      .compareDocumentPosition(document.getElementById('planningModeContent')) & Node.DOCUMENT_POSITION_FOLLOWING)), true);

    assert.deepEqual(await tableRows(page), [
      [HOSTILE, '1', '2', '2.5'],
      ['Adams, J', '3', '4.5', '1.7'],
      ['Baker, K', '2', '6', '2.5'],
      ['Unassigned', '4', '12', '3.3'],
    ]);
    assert.deepEqual(await tableRows(page, 'teachingLoadTable', 'tfoot'), [['Total', '10', '24.5', '10.0']]);

    // Only Baker's row has a range; its note names the course.
    const notes = await table.locator('.load-variable').evaluateAll((list) => list.map((note) =>
      [note.closest('tr').cells[0].textContent, note.textContent, note.title]));
    assert.equal(notes.length, 1);
    assert.equal(notes[0][0], 'Baker, K');
    assert.equal(notes[0][1], 'variable');
    assert.match(notes[0][2], /GEOG 1001 \(1\.00-3\.00\)/);
    assert.doesNotMatch(notes[0][2], /GEOG 1002/);

    assert.equal(await page.locator('#teachingLoad img').count(), 0);
    assert.equal(await page.evaluate(() => window.ran ?? null), null);
    assertNoPageErrors(errors);
  });

  test('each instructor heading in the class list carries its load line', async (t) => {
    const { page } = await openLoad(t);
    const lines = await page.$$eval('#planningModeContent .instructor-schedule', (cards) => cards.map((card) => [
      card.querySelector('.instructor-schedule-header').textContent,
      card.querySelector('.instructor-load').textContent,
    ]));
    assert.deepEqual(lines, [
      ['', '1 section · 3 credits · 0.8 h/week'],
      [`${HOSTILE} (1 course)`, '1 section · 2 credits · 2.5 h/week'],
      ['Adams, J (3 courses)', '3 sections · 4.5 credits · 1.7 h/week'],
      ['Baker, K (2 courses)', '2 sections · 6 credits · 2.5 h/week'],
      ['Staff (1 course)', '1 section · 3 credits · 0.8 h/week'],
      ['TBA (1 course)', '1 section · 3 credits · 0.8 h/week'],
      ['tbd (1 course)', '1 section · 3 credits · 0.8 h/week'],
    ].map(([header, line]) => [header === '' ? ' (1 course)' : header, line]));
  });

  test('the table follows the instructor filter as the class list does, not the level filter', async (t) => {
    const { page, errors } = await openLoad(t);
    await chooseLevel(page, 'Undergrad');
    assert.deepEqual(await namesIn(page), [HOSTILE, 'Adams, J', 'Baker, K', 'Unassigned']);
    await page.click('#instructorDropdownBtn');
    await page.click('#instructorDropdown >> text=Clear All');
    // Clear All keeps the first name, the empty one; it is taken off once the others are on.
    await clickInstructorBox(page, 'Baker, K');
    await clickInstructorBox(page, 'TBA');
    await clickInstructorBox(page, '');
    assert.deepEqual(await tableRows(page), [['Baker, K', '2', '6', '2.5'], ['Unassigned', '1', '3', '0.8']]);
    assert.deepEqual(await tableRows(page, 'teachingLoadTable', 'tfoot'), [['Total', '3', '9', '3.3']]);
    await page.click('#instructorDropdown >> text=Select All');
    assert.equal((await namesIn(page)).length, 4);
    assertNoPageErrors(errors);
  });

  test('headers sort by click, Enter and Space, reverse on the second use, and the order survives a reload', async (t) => {
    const { page, errors } = await openLoad(t);
    const sortStates = () => page.$$eval('#teachingLoadTable thead th', (cells) => cells.map((cell) => cell.getAttribute('aria-sort')));
    const header = (name) => page.locator('#teachingLoadTable thead th', { hasText: name });
    assert.deepEqual(await sortStates(), ['ascending', null, null, null]);

    const steps = [
      ['click', 'Instructor', ['descending', null, null, null], ['Baker, K', 'Adams, J', HOSTILE, 'Unassigned']],
      ['click', 'Credits', [null, null, 'ascending', null], [HOSTILE, 'Adams, J', 'Baker, K', 'Unassigned']],
      ['click', 'Credits', [null, null, 'descending', null], ['Baker, K', 'Adams, J', HOSTILE, 'Unassigned']],
      ['Enter', 'Sections', [null, 'ascending', null, null], [HOSTILE, 'Baker, K', 'Adams, J', 'Unassigned']],
      ['Space', 'Sections', [null, 'descending', null, null], ['Adams, J', 'Baker, K', HOSTILE, 'Unassigned']],
      ['Enter', 'Hours/week', [null, null, null, 'ascending'], ['Adams, J', HOSTILE, 'Baker, K', 'Unassigned']],
      ['Space', 'Hours/week', [null, null, null, 'descending'], [HOSTILE, 'Baker, K', 'Adams, J', 'Unassigned']],
    ];
    for (const [how, name, states, order] of steps) {
      if (how === 'click') {
        await header(name).click();
      } else {
        await header(name).focus();
        await page.keyboard.press(how);
      }
      assert.deepEqual(await sortStates(), states, `${how} on ${name}`);
      assert.deepEqual(await namesIn(page), order, `${how} on ${name}`);
    }
    // The redrawn header keeps the focus, so the key works again at once.
    assert.equal(await page.evaluate(() => document.activeElement.dataset.column), 'hours');
    assert.deepEqual(JSON.parse(await page.evaluate(() => localStorage.getItem('teachingLoadSort'))),
      { column: 'hours', direction: 'descending' });

    await reloadAfterStorage(page);
    await page.click('.tab-btn[data-tab="planning-mode"]');
    assert.deepEqual(await sortStates(), [null, null, null, 'descending']);
    assert.deepEqual(await namesIn(page), [HOSTILE, 'Baker, K', 'Adams, J', 'Unassigned']);
    assertNoPageErrors(errors);
  });

  test('an unreadable stored order falls back to the name order', async (t) => {
    const { page, errors } = await openLoad(t);
    await page.evaluate(() => localStorage.setItem('teachingLoadSort', '{not json'));
    await page.reload();
    await page.click('.tab-btn[data-tab="planning-mode"]');
    assert.deepEqual(await namesIn(page), [HOSTILE, 'Adams, J', 'Baker, K', 'Unassigned']);
    assertNoPageErrors(errors);
  });

  test('Export Load downloads the rows in their shown order and the total, guarded and quoted', async (t) => {
    const list = [
      course({ instructor: '=SUM(A1)', credits: '3' }),
      course({ instructor: 'Baker, "K"', credits: '1-4', days: 'TR', start: '10:00AM', end: '11:15AM' }),
      course({ instructor: 'Staff', credits: '' }),
    ];
    const { page, errors } = await openLoad(t, list);
    assert.equal(await page.locator('#exportLoadBtn').textContent(), '📤 Export Load');
    await page.locator('#teachingLoadTable thead th', { hasText: 'Credits' }).click();
    await page.locator('#teachingLoadTable thead th', { hasText: 'Credits' }).click();
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#exportLoadBtn')]);
    assert.equal(download.suggestedFilename(), `teaching_load_${new Date().toISOString().slice(0, 10)}.csv`);
    assert.equal(readFileSync(await download.path(), 'utf8'), [
      'Instructor,Sections,Credits,Hours/week',
      '"Baker, ""K""",1,4,2.5',
      `'=SUM(A1),1,3,1.7`,
      'Unassigned,1,0,1.7',
      'Total,3,7,5.8',
    ].join('\n'));
    assertNoPageErrors(errors);
  });
});

describe('teaching load in edit mode', () => {
  test('a folded table under the edit filters follows saves, deletes and the edit instructor filter', async (t) => {
    const { page, errors } = await openCourses(t, browser, records);
    const dialogs = answerDialogs(page);
    await openEditTab(page);
    const details = page.locator('#editTeachingLoad');
    assert.equal(await details.evaluate((element) => element.tagName), 'DETAILS');
    assert.equal(await details.locator('summary').textContent(), 'Teaching Load');
    assert.equal(await details.evaluate((element) => element.open), false);
    assert.equal(await page.evaluate(() => Boolean(document.getElementById('editFilterStatus')
      .compareDocumentPosition(document.getElementById('editTeachingLoad')) & Node.DOCUMENT_POSITION_FOLLOWING)), true);
    await details.locator('summary').click();
    assert.equal(await page.locator('#editTeachingLoadTable').isVisible(), true);
    assert.deepEqual((await tableRows(page, 'editTeachingLoadTable'))[2], ['Baker, K', '2', '6', '2.5']);

    // Moving one of Baker's combined sections to Adams: Baker's hours stay (the other section still
    // meets), Adams gains the section, its credits and its meetings.
    await openCourse(page, '2');
    await fillEditor(page, { instructor: 'Adams, J' });
    await saveEditor(page);
    await page.waitForFunction(() => document.querySelector('#editTeachingLoadTable tbody tr:nth-child(3) td').textContent === '1');
    assert.deepEqual(await tableRows(page, 'editTeachingLoadTable'), [
      [HOSTILE, '1', '2', '2.5'],
      ['Adams, J', '4', '7.5', '4.2'],
      ['Baker, K', '1', '3', '2.5'],
      ['Unassigned', '4', '12', '3.3'],
    ]);
    // The Class List tab still counts the page's own courses.
    const shownTable = await page.evaluateHandle(() => document.getElementById('editTeachingLoadTable'));
    await page.click('.tab-btn[data-tab="planning-mode"]');
    assert.deepEqual((await tableRows(page))[2], ['Baker, K', '2', '6', '2.5']);
    // Nothing changed meanwhile: the edit tab shows the table it showed, not a rebuilt one.
    await openEditTab(page);
    assert.equal(await shownTable.evaluate((table) => table === document.getElementById('editTeachingLoadTable')), true);

    await openCourse(page, '1');
    dialogs.next(true);
    await page.click('#deleteCourseBtn');
    await page.waitForFunction(() => !document.querySelector('#editTeachingLoadTable').textContent.includes('Baker'));
    assert.equal((await workingList(page)).length, records.length - 1);
    assert.deepEqual(await tableRows(page, 'editTeachingLoadTable', 'tfoot'), [['Total', '9', '21.5', '10.0']]);

    const editBox = (name) => clickInstructorBox(page, name, 'editInstructorList', 'editInstructorDropdown',
      'editInstructorDropdownBtn');
    await page.click('#editInstructorDropdownBtn');
    await page.click('#editInstructorDropdown >> text=Clear All');
    await editBox('Adams, J');
    await editBox('');
    assert.deepEqual(await namesIn(page, 'editTeachingLoadTable'), ['Adams, J']);
    assertNoPageErrors(errors);
  });
});

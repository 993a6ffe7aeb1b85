// Course fields from the schedule site are text everywhere: markup, script breakers, quotes and backslashes show
// literally and run nothing, in the grid, dialog, menus, legend, class list, conflict report and its ignore buttons.
import { before, after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { course, launchBrowser, reloadAfterStorage } from './support/browser.mjs';
import { openCourses, conflictCards, legendNames, boxStates, assertNoPageErrors } from './support/view.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

const TITLE = '<img src=x onerror="window.__ran=1">';
const SCRIPT_END = '</script><script>window.__ran=2</script>';
const NAME = `O'Brien "Bob" \\ <b>bold</b>`;
const BUILDING = `Hall'); window.__ran=3; ('`;
const ROOM = 'B"12 <i>x</i>';
const CRN_A = `1"><img src=x onerror=window.__ran=4>`;
const CRN_B = `2\\'); window.__ran=5;//`;

const hostile = [
  course({ crn: CRN_A, course_number: 'GEOG <u>1</u>', title: TITLE, instructor: NAME, building: BUILDING,
    room: ROOM, days: 'MW', start: '10:00AM', end: '10:50AM', status: '<b>OPEN</b>', dates: '${window.__ran=6}' }),
  course({ crn: CRN_B, course_number: 'GEOG 2', title: SCRIPT_END, instructor: 'Plain, P', building: BUILDING,
    room: ROOM, days: 'W', start: '10:30AM', end: '11:20AM' }),
  course({ crn: '3', title: 'Unplaced', instructor: '</div><div>', room: '<tba>', days: 'F' }),
];

// Opens the hostile page; any dialog or flag set by injected script fails the test.
async function openHostile(t) {
  const opened = await openCourses(t, browser, hostile);
  const dialogs = [];
  opened.page.on('dialog', (dialog) => { dialogs.push(dialog.message()); dialog.dismiss(); });
  t.after(async () => {
    assert.deepEqual(dialogs.filter((message) => !message.startsWith('Are you sure')), []);
  });
  return opened;
}

async function ran(page) {
  return page.evaluate(() => window.__ran ?? null);
}

describe('course fields stay text', () => {
  test('grid blocks, tooltips and counters show every field literally', async (t) => {
    const { page, errors } = await openHostile(t);
    const wednesday = await page.$$eval('#wednesday .course-block', (blocks) => blocks.map((b) => ({
      number: b.querySelector('.course-number').textContent,
      title: b.querySelector('.course-name').textContent,
      tooltip: [...b.querySelectorAll('.tooltip-value')].map((v) => v.textContent),
      elements: b.querySelectorAll('img, script, b, i, u').length,
    })));
    assert.deepEqual(wednesday, [
      { number: 'GEOG <u>1</u>', title: TITLE, tooltip: ['GEOG <u>1</u>', NAME, '10:00AM - 10:50AM', `${BUILDING} ${ROOM}`, CRN_A], elements: 0 },
      { number: 'GEOG 2', title: SCRIPT_END, tooltip: ['GEOG 2', 'Plain, P', '10:30AM - 11:20AM', `${BUILDING} ${ROOM}`, CRN_B], elements: 0 },
    ]);
    assert.equal(await page.locator('#totalCourses').textContent(), '3');
    assert.equal(await page.locator('script').count(), 1);
    assert.equal(await ran(page), null);
    assertNoPageErrors(errors);
  });

  test('the details dialog, instructor menu, legend and class list show the fields literally', async (t) => {
    const { page, errors } = await openHostile(t);
    await page.locator('#monday .course-block').click();
    const dialog = await page.evaluate(() => ['statusBadge', 'modalCourseNumber', 'modalCourseName', 'modalCRN',
      'modalInstructor', 'modalBuilding', 'modalRoom', 'modalDates'].map((id) => document.getElementById(id).textContent));
    assert.deepEqual(dialog, ['<b>OPEN</b>', 'GEOG <u>1</u>', TITLE, CRN_A, NAME, BUILDING, ROOM, '${window.__ran=6}']);
    assert.equal(await page.locator('#modal img, #modal b').count(), 0);
    await page.keyboard.press('Escape');

    assert.deepEqual(await boxStates(page), [['</div><div>', true], [NAME, true], ['Plain, P', true]]);
    assert.deepEqual(await legendNames(page), ['</div><div>', NAME, 'Plain, P']);
    await page.click('#instructorDropdownBtn');
    await page.locator('#instructorList label').nth(1).click();
    assert.equal(await page.locator('#instructorBtnText').textContent(), '2 Instructors');
    await page.click('#instructorDropdown >> text=Clear All');
    await page.locator('#instructorList label').nth(1).click();
    assert.equal(await page.locator('#filterStatus').textContent(), 'Showing: all days | all levels | 2 instructors');

    await page.click('.tab-btn[data-tab="planning-mode"]');
    const list = await page.$$eval('#planningModeContent .instructor-schedule', (cards) => cards.map((card) => [
      card.querySelector('.instructor-schedule-header').textContent,
      [...card.querySelectorAll('.schedule-course-title')].map((x) => x.textContent),
    ]));
    assert.deepEqual(list, [['</div><div> (1 course)', ['GEOG 1001 - Unplaced']],
      [`${NAME} (1 course)`, [`GEOG <u>1</u> - ${TITLE}`]]]);
    assert.equal(await page.locator('#planningModeContent img, #planningModeContent b').count(), 0);
    assert.equal(await ran(page), null);
    assertNoPageErrors(errors);
  });

  test('conflict cards carry the raw signature; ignoring and showing it again works across a reload', async (t) => {
    const { page, errors } = await openHostile(t);
    await page.click('.tab-btn[data-tab="room-conflicts"]');
    const signature = `${BUILDING} ${ROOM}_MW_10:00AM_${[CRN_A, CRN_B].sort().join('-')}`;
    const [card] = await conflictCards(page);
    assert.deepEqual([card.signature, card.room, card.crns.length], [signature, `📍 ${BUILDING} ${ROOM}`, 2]);
    const report = await page.locator('#conflictsContent').innerText();
    assert.ok(report.includes(`GEOG <u>1</u> - ${TITLE}`));
    assert.ok(report.includes(`Room: <tba>`));
    assert.equal(await page.locator('#conflictsContent img, #conflictsContent script, #conflictsContent u').count(), 0);

    await page.click('#conflict-0 .conflict-ignore-btn');
    assert.deepEqual(await page.evaluate(() => JSON.parse(localStorage.getItem('ignoredConflicts'))), [signature]);
    await reloadAfterStorage(page);
    assert.equal(await page.locator('.conflict-indicator').count(), 0);
    await page.click('.tab-btn[data-tab="room-conflicts"]');
    assert.equal((await conflictCards(page))[0].hidden, true);
    await page.click('text=👁 Show ignored conflicts (1)');
    await page.click('#conflict-0 .conflict-ignore-btn');
    assert.deepEqual(await page.evaluate(() => JSON.parse(localStorage.getItem('ignoredConflicts'))), []);
    assert.equal(await page.locator('.conflict-indicator').count(), 3);
    assert.equal(await ran(page), null);
    assertNoPageErrors(errors);
  });
});

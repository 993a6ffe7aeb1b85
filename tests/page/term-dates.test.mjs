// Sections in parts of the term: the dates menus of both filter bars, the part-of-term sign on the grids and
// paper, and clashes that need a shared day of the term (reports, marks, the edit list and the save warning).
import { before, after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { course, launchBrowser } from './support/browser.mjs';
import { openCourses, gridNumbers, chooseLevel, conflictCards, assertNoPageErrors } from './support/view.mjs';
import { answerDialogs, openEditTab, openCourse, fillEditor, saveEditor } from './support/edit.mjs';
import { recordToasts, shownToasts } from './support/toasts.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

const FULL = '01/12/26 - 04/27/26';
const FIRST = '01/12/26 - 03/06/26';
const SECOND = '03/16/26 - 04/27/26';

// A Monday course numbered `number`, in its own room with its own teacher unless the fields say otherwise.
let place = 0;
const section = (number, dates, fields = {}) => course({
  crn: String(number), course_num: String(number), course_number: `GEOG ${number}`, title: `Course ${number}`,
  days: 'M', dates, instructor: `Teacher ${place}, T`, building: 'Main Hall', room: `R${place++}`, ...fields,
});

// The entries of a dates menu: [data-dates, words] in order.
const menuEntries = (page, listId) => page.$$eval(`#${listId} [data-dates]`, (entries) =>
  entries.map((entry) => [entry.dataset.dates, entry.textContent.replace(/\s+/g, ' ').trim()]));

const mondayNumbers = async (page) => (await gridNumbers(page)).monday.sort();

describe('the dates filter', () => {
  test('lists every range by start and end with its count; a range shows the courses sharing a day with it', async (t) => {
    const { page, errors } = await openCourses(t, browser, [
      section(1, FULL), section(2, SECOND), section(3, FIRST), section(4, FULL, { course_number: 'GEOG 6004' }),
      section(5, 'TBA'), section(6, '01/12/2026 - 03/06/2026'),
    ]);
    assert.equal(await page.textContent('#datesBtnText'), 'All Dates');
    assert.deepEqual(await menuEntries(page, 'datesDropdown'), [
      ['all', 'All Dates'], [FIRST, `${FIRST} (2)`], [FULL, `${FULL} (2)`], [SECOND, `${SECOND} (1)`],
    ]);

    await page.click('#datesDropdownBtn');
    assert.equal(await page.getAttribute('#datesDropdownBtn', 'aria-expanded'), 'true');
    await page.click(`#datesDropdown [data-dates="${SECOND}"]`);
    assert.equal(await page.getAttribute('#datesDropdownBtn', 'aria-expanded'), 'false');
    assert.equal(await page.textContent('#datesBtnText'), SECOND);
    assert.equal(await page.textContent('#filterStatus'),
      `Showing: all days | all levels | all instructors | dates ${SECOND}`);
    // The whole term, the second half itself and the course whose dates cannot be read.
    assert.deepEqual(await mondayNumbers(page), ['GEOG 1', 'GEOG 2', 'GEOG 5', 'GEOG 6004']);

    // With the level filter too; then all dates again, by the page's own name.
    await chooseLevel(page, 'Undergrad (< 6000)');
    assert.deepEqual(await mondayNumbers(page), ['GEOG 1', 'GEOG 2', 'GEOG 5']);
    await page.evaluate(() => setDatesFilter('all'));
    assert.equal(await page.textContent('#datesBtnText'), 'All Dates');
    assert.deepEqual(await mondayNumbers(page), ['GEOG 1', 'GEOG 2', 'GEOG 3', 'GEOG 5', 'GEOG 6']);
    assert.equal(await page.textContent('#filterStatus'), 'Showing: all days | undergrad only | all instructors');
    assertNoPageErrors(errors);
  });

  test('keyboard: the entries are buttons in the Tab order; Enter chooses, Escape closes back onto the button', async (t) => {
    const { page, errors } = await openCourses(t, browser, [section(1, FULL), section(2, FIRST)]);
    await page.focus('#datesDropdownBtn');
    await page.keyboard.press('Enter');
    assert.equal(await page.getAttribute('#datesDropdownBtn', 'aria-expanded'), 'true');
    await page.keyboard.press('Escape');
    assert.equal(await page.getAttribute('#datesDropdownBtn', 'aria-expanded'), 'false');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'datesDropdownBtn');

    await page.keyboard.press('Enter');
    for (let i = 0; i < 2; i++) await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.dates), FIRST);
    await page.keyboard.press('Enter');
    assert.equal(await page.textContent('#datesBtnText'), FIRST);
    assert.deepEqual(await page.$$eval('#datesDropdown [data-dates]', (entries) =>
      entries.map((entry) => [entry.getAttribute('role'), entry.getAttribute('aria-pressed')])),
    [['button', 'false'], ['button', 'true'], ['button', 'false']]);
    assertNoPageErrors(errors);
  });

  test('a page of one range offers All Dates and that range', async (t) => {
    const { page } = await openCourses(t, browser, [section(1, FULL), section(2, FULL)]);
    assert.deepEqual(await menuEntries(page, 'datesDropdown'), [['all', 'All Dates'], [FULL, `${FULL} (2)`]]);
    assert.equal(await page.locator('.course-block.part-term').count(), 0);
    assert.equal(await page.locator('.legend-part-term-note').count(), 0);
  });

  test('the edit calendar has its twin, listing the working list\'s ranges and following its edits', async (t) => {
    const { page, errors } = await openCourses(t, browser, [section(1, FULL), section(2, FIRST), section(3, SECOND)]);
    answerDialogs(page);
    await openEditTab(page);
    assert.deepEqual((await menuEntries(page, 'editDatesDropdown')).map(([value]) => value), ['all', FIRST, FULL, SECOND]);
    await page.click('#editDatesDropdownBtn');
    await page.click(`#editDatesDropdown [data-dates="${FIRST}"]`);
    assert.equal(await page.isVisible('#editDatesDropdown'), false);
    assert.equal(await page.textContent('#editDatesBtnText'), FIRST);
    assert.equal(await page.textContent('#editFilterStatus'), `Dates: ${FIRST} | all levels | all instructors`);
    const editMonday = () => page.$$eval('#edit-monday .course-block .course-number', (numbers) =>
      numbers.map((number) => number.textContent).sort());
    assert.deepEqual(await editMonday(), ['GEOG 1', 'GEOG 2']);
    // The main grid keeps its own choice.
    assert.equal(await page.evaluate(() => datesFilter), 'all');

    // A course moved to another range lists that range in the menu.
    await openCourse(page, '1');
    await fillEditor(page, { dates: '05/18/26 - 06/26/26' });
    await saveEditor(page);
    assert.deepEqual((await menuEntries(page, 'editDatesDropdown')).map(([value]) => value),
      ['all', FIRST, SECOND, '05/18/26 - 06/26/26']);
    assert.deepEqual(await editMonday(), ['GEOG 2']);
    await page.evaluate(() => setEditDatesFilter('all'));
    assert.deepEqual(await editMonday(), ['GEOG 1', 'GEOG 2', 'GEOG 3']);
    assertNoPageErrors(errors);
  });
});

describe('part-of-term sections on the grid', () => {
  test('a block of another range than the main one carries the sign, its dates in the tooltip and its name', async (t) => {
    const { page, errors } = await openCourses(t, browser, [
      section(1, FULL), section(2, FULL), section(3, SECOND, { start: '11:00AM', end: '11:50AM' }), section(4, 'TBA'),
    ]);
    const marks = await page.$$eval('#monday .course-block', (blocks) => blocks.map((block) => [
      block.querySelector('.course-number').textContent, block.classList.contains('part-term'),
      block.querySelector('.part-term-sign') !== null]));
    assert.deepEqual(marks.sort(), [['GEOG 1', false, false], ['GEOG 2', false, false], ['GEOG 3', true, true],
      ['GEOG 4', false, false]]);
    const block = page.locator('#monday .course-block.part-term');
    assert.match(await block.getAttribute('aria-label'), new RegExp(`, Teacher \\d+, T, Dates: ${SECOND}$`));
    await block.hover();
    assert.deepEqual(await block.locator('.tooltip-row').last().innerText(), `Dates: ${SECOND}`);
    assert.match(await page.textContent('.legend-part-term-note'), new RegExp(`Part of term: .*${FULL}`));

    // On paper the sign is there, a shape in the block's corner, and the legend still explains it.
    await page.emulateMedia({ media: 'print' });
    const printed = await page.$eval('#monday .part-term .part-term-sign', (sign) => {
      const box = sign.getBoundingClientRect();
      const blockBox = sign.parentElement.getBoundingClientRect();
      return { shown: getComputedStyle(sign).display !== 'none' && box.width > 0, inside: box.right <= blockBox.right + 0.5,
        text: sign.textContent };
    });
    assert.deepEqual(printed, { shown: true, inside: true, text: '◐' });
    assert.equal(await page.isVisible('.legend-part-term-note'), true);
    assertNoPageErrors(errors);
  });

  test('the edit calendar marks part-of-term records against the page\'s main range', async (t) => {
    const { page } = await openCourses(t, browser, [section(1, FULL), section(2, FULL), section(3, FIRST)]);
    answerDialogs(page);
    await openEditTab(page);
    const partTerm = () => page.$$eval('#edit-monday .course-block.part-term .course-number', (numbers) =>
      numbers.map((number) => number.textContent));
    assert.deepEqual(await partTerm(), ['GEOG 3']);
    await openCourse(page, '1');
    await fillEditor(page, { dates: SECOND });
    await saveEditor(page);
    assert.deepEqual((await partTerm()).sort(), ['GEOG 1', 'GEOG 3']);
  });
});

describe('clashes need a shared day of the term', () => {
  // Two sections in one room at one time by one teacher, in the two halves of the term, and a third
  // in the same room for the whole term on Tuesdays.
  const halves = () => [
    section(1, FIRST, { room: 'B12', instructor: 'Adams, J' }),
    section(2, SECOND, { room: 'B12', instructor: 'Adams, J', start: '09:30AM', end: '10:20AM' }),
    section(3, FULL, { room: 'B12', days: 'T', instructor: 'Baker, K' }),
  ];

  test('halves of the term in one room are no room or instructor conflict, on any tab', async (t) => {
    const { page, errors } = await openCourses(t, browser, halves());
    assert.equal(await page.locator('.course-block.conflict-indicator, .course-block.instructor-conflict-indicator').count(), 0);
    await page.click('.tab-btn[data-tab="room-conflicts"]');
    assert.deepEqual(await conflictCards(page), []);
    assert.equal(await page.locator('#instructorConflicts .instructor-conflict').count(), 0);
    answerDialogs(page);
    await openEditTab(page);
    assert.equal(await page.textContent('#editConflictsContent'),
      '✅ No conflicts detected! All courses are scheduled without overlap.');
    assertNoPageErrors(errors);
  });

  test('a save into the other half says nothing; a save onto shared dates warns and lists the clash', async (t) => {
    const { page, errors } = await openCourses(t, browser, halves());
    answerDialogs(page);
    await openEditTab(page);
    await recordToasts(page);

    // The Tuesday course moves onto Mondays in the first half: it meets the first section.
    await openCourse(page, '3');
    await fillEditor(page, { days: 'M', dates: FIRST });
    await saveEditor(page);
    assert.deepEqual(await shownToasts(page), ['✅ Course saved successfully!',
      '⚠️ Saved with a new room conflict in Main Hall B12: GEOG 1 (CRN 1) and GEOG 3 (CRN 3)']);
    assert.equal(await page.locator('#editConflictsContent .conflict-group').count(), 1);

    // Moved on to a later term it meets neither: the list is clear again, and a further save warns of nothing.
    await openCourse(page, '3');
    await fillEditor(page, { dates: '05/18/26 - 06/26/26' });
    await saveEditor(page);
    assert.deepEqual(await shownToasts(page), ['✅ Course saved successfully!']);
    assert.equal(await page.textContent('#editConflictsContent'),
      '✅ No conflicts detected! All courses are scheduled without overlap.');
    assertNoPageErrors(errors);
  });

  test('free rooms: a room used only in the other half of the term is free', async (t) => {
    const { page, errors } = await openCourses(t, browser, [
      section(1, FIRST, { room: 'B12' }), section(2, SECOND, { room: 'C7', days: 'T' }),
    ]);
    answerDialogs(page);
    await openEditTab(page);
    await page.click('text=➕ Add New Course');
    await fillEditor(page, { days: 'M', start: '09:00AM', end: '09:50AM', dates: SECOND });
    const free = () => page.$$eval('#freeRoomsList .free-room-choice', (buttons) =>
      buttons.map((button) => button.dataset.room).sort());
    assert.deepEqual(await free(), ['B12', 'C7']);
    await fillEditor(page, { dates: FULL });
    assert.deepEqual(await free(), ['C7']);
    assertNoPageErrors(errors);
  });
});

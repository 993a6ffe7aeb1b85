// Instructor double-booking: the rule, combined sections, placeholders, the report section, ignoring, the grid's marks and edit mode.
import { before, after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { course, launchBrowser, reloadAfterStorage } from './support/browser.mjs';
import { openCourses, blocksIn, assertNoPageErrors } from './support/view.mjs';
import { answerDialogs, openEditTab, openCourse, fillEditor, saveEditor } from './support/edit.mjs';
import { recordToasts, shownToasts } from './support/toasts.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

// A course of Adams on Mondays in its own room, so that rooms never clash unless a test says so.
let roomNumber = 100;
const taught = (crn, start, end, fields = {}) => course({
  crn, course_num: crn, course_number: `GEOG ${crn}`, title: `Course ${crn}`, instructor: 'Adams, J', days: 'M',
  building: 'Main Hall', room: String(roomNumber++), start, end, ...fields,
});

// Cards of an instructor conflict list, hidden ones included.
function instructorCards(page, containerId = 'instructorConflicts') {
  return page.$$eval(`#${containerId} .instructor-conflict`, (cards) => cards.map((card) => ({
    id: card.id,
    instructor: card.dataset.instructor,
    days: card.querySelector('p strong').textContent,
    crns: [...card.querySelectorAll('.conflict-course-details')].map((d) => /CRN: (\S*)/.exec(d.textContent)[1]),
    visible: getComputedStyle(card).display !== 'none',
    button: card.querySelector('.conflict-ignore-btn').textContent,
  })));
}

async function openReport(t, records) {
  const opened = await openCourses(t, browser, records);
  await opened.page.click('.tab-btn[data-tab="room-conflicts"]');
  return opened;
}

describe('the rule', () => {
  const cases = [
    ['a course ending at 10:00 and one starting at 10:00 do not clash',
      [taught('1', '09:00AM', '10:00AM'), taught('2', '10:00AM', '10:50AM')], []],
    ['one minute of overlap clashes',
      [taught('1', '09:00AM', '10:01AM'), taught('2', '10:00AM', '10:50AM')], [['Adams, J', 'Monday', ['1', '2']]]],
    ['two meeting days, one of them shared: the card names that day',
      [taught('1', '10:00AM', '10:50AM', { days: 'MW' }), taught('2', '10:30AM', '11:20AM', { days: 'WF' })],
      [['Adams, J', 'Wednesday', ['1', '2']]]],
    ['no shared day, no clash',
      [taught('1', '10:00AM', '10:50AM', { days: 'MW' }), taught('2', '10:00AM', '10:50AM', { days: 'TR' })], []],
    ['combined sections in one room (room text spelled differently) are one class',
      [taught('1', '10:00AM', '10:50AM', { room: 'B12' }),
        taught('2', '10:00AM', '10:50AM', { course_number: 'GEOG 6002', building: ' main  hall', room: 'b12 ' })], []],
    ['combined sections with both rooms unspecified are one class',
      [taught('1', '10:00AM', '10:50AM', { building: 'Not specified', room: 'Not specified' }),
        taught('2', '10:00AM', '10:50AM', { room: 'TBA' })], []],
    ['the same times in two rooms clash',
      [taught('1', '10:00AM', '10:50AM'), taught('2', '10:00AM', '10:50AM')], [['Adams, J', 'Monday', ['1', '2']]]],
    ['the same times with one room unspecified clash',
      [taught('1', '10:00AM', '10:50AM', { room: 'TBA' }), taught('2', '10:00AM', '10:50AM')],
      [['Adams, J', 'Monday', ['1', '2']]]],
    ['placeholders are never a person',
      ['TBA', 'tbd', ' Staff ', 'STAFF', ''].flatMap((name, i) => [
        taught(`${i}a`, '10:00AM', '10:50AM', { instructor: name }),
        taught(`${i}b`, '10:15AM', '11:05AM', { instructor: name })]), []],
    ['names compare after trimming and collapsing white space',
      [taught('1', '10:00AM', '10:50AM', { instructor: ' Adams,   J ' }),
        taught('2', '10:15AM', '11:05AM', { instructor: 'Adams,\tJ' })], [['Adams, J', 'Monday', ['1', '2']]]],
    ['different instructors at the same time do not clash',
      [taught('1', '10:00AM', '10:50AM'), taught('2', '10:00AM', '10:50AM', { instructor: 'Baker, K' })], []],
    ['clashes linked by a course form one card, its days in weekday order; instructors in name order',
      [taught('1', '01:00PM', '01:50PM', { instructor: 'Baker, K' }),
        taught('2', '01:30PM', '02:20PM', { instructor: 'Baker, K' }),
        taught('3', '10:00AM', '11:15AM', { days: 'WF' }),
        taught('4', '10:30AM', '11:20AM', { days: 'F' }),
        taught('5', '11:00AM', '11:50AM', { days: 'MW' }),
        taught('6', '03:00PM', '03:50PM', { days: 'M' }),
        taught('7', '03:30PM', '04:20PM', { days: 'M' })],
      [['Adams, J', 'Wednesday, Friday', ['3', '4', '5']], ['Adams, J', 'Monday', ['6', '7']],
        ['Baker, K', 'Monday', ['1', '2']]]],
  ];
  for (const [name, records, expected] of cases) {
    test(name, async (t) => {
      const { page, errors } = await openReport(t, records);
      const cards = await instructorCards(page);
      assert.deepEqual(cards.map((card) => [card.instructor, card.days, card.crns]), expected);
      assert.deepEqual(await page.evaluate(() => instructorConflicts.length), expected.length);
      if (expected.length === 0) {
        assert.equal(await page.textContent('#instructorConflicts .no-conflicts'),
          '✅ No instructor conflicts detected! No instructor teaches two classes at once.');
      }
      assertNoPageErrors(errors);
    });
  }
});

describe('report section', () => {
  test('stands below the room report under its heading, each card with the courses, times and rooms', async (t) => {
    const { page } = await openReport(t, [
      taught('1', '10:00AM', '10:50AM', { room: 'B12', days: 'MW' }),
      taught('2', '10:30AM', '11:20AM', { building: 'Annex', room: '7', days: 'W' }),
    ]);
    const order = await page.$$eval('#room-conflicts-tab [id]', (all) => all.map((element) => element.id));
    assert.ok(order.indexOf('instructorConflicts') > order.indexOf('conflictsContent'));
    assert.equal(await page.textContent('#instructorConflicts h3'), '👤 Instructor Conflicts');
    const text = await page.textContent('#instructorConflicts .instructor-conflict');
    for (const part of ['Adams, J', 'Wednesday', 'GEOG 1 - Course 1', 'Time: 10:00AM - 10:50AM', 'Room: Main Hall B12',
      'GEOG 2 - Course 2', 'Time: 10:30AM - 11:20AM', 'Room: Annex 7']) {
      assert.ok(text.includes(part), `card lacks ${part}: ${text}`);
    }
    assert.equal(await page.textContent('#instructorConflicts strong'), '⚠️ Found 1 instructor conflict');
  });

  test('course text stays text', async (t) => {
    const hostile = '<img src=x onerror=alert(1)>';
    const { page } = await openReport(t, [
      taught('1', '10:00AM', '10:50AM', { instructor: hostile, title: hostile }),
      taught('2', '10:30AM', '11:20AM', { instructor: hostile, room: hostile }),
    ]);
    assert.deepEqual((await instructorCards(page)).map((card) => card.instructor), [hostile]);
    assert.equal(await page.locator('#instructorConflicts img').count(), 0);
  });
});

describe('ignoring and the grid marks', () => {
  const fixture = () => [
    taught('1', '10:00AM', '10:50AM', { building: 'Main Hall', room: 'B12' }),
    taught('2', '10:30AM', '11:20AM', { building: 'Main Hall', room: 'B12', instructor: 'Baker, K' }),
    taught('3', '10:30AM', '11:20AM'),
    taught('4', '01:00PM', '01:50PM', { instructor: 'Cole, P' }),
    taught('5', '01:00PM', '01:50PM', { instructor: 'Cole, P' }),
  ];
  const marks = async (page) => (await page.$$eval('#monday .course-block', (blocks) => blocks.map((block) => [
    block.querySelector('.course-number').textContent,
    block.classList.contains('instructor-conflict-indicator'),
    block.classList.contains('conflict-indicator'),
  ]))).sort();

  test('marks, ignore, show again, reset: stored under its own key and kept over a reload', async (t) => {
    const { page, errors } = await openCourses(t, browser, fixture());
    const dialogs = answerDialogs(page);
    // 1 clashes with 3 (Adams) and with 2 in its room; 2 only in the room; 4 and 5 (Cole) with each other.
    assert.deepEqual(await marks(page), [
      ['GEOG 1', true, true], ['GEOG 2', false, true], ['GEOG 3', true, false], ['GEOG 4', true, false],
      ['GEOG 5', true, false]]);
    const frames = await page.$eval('#monday .course-block.instructor-conflict-indicator.conflict-indicator', (block) => {
      const style = getComputedStyle(block);
      return [style.outlineStyle, style.borderTopStyle, style.outlineColor !== style.borderTopColor];
    });
    assert.deepEqual(frames, ['dashed', 'solid', true]);

    await page.click('.tab-btn[data-tab="room-conflicts"]');
    const stored = () => page.evaluate(() => [localStorage.getItem('ignoredInstructorConflicts'),
      localStorage.getItem('ignoredConflicts')]);
    await page.click('#instructor-conflict-0 .conflict-ignore-btn');
    let cards = await instructorCards(page);
    assert.deepEqual(cards.map((card) => [card.instructor, card.visible]), [['Adams, J', false], ['Cole, P', true]]);
    assert.deepEqual(await stored(), [JSON.stringify(['Adams, J_M_1-3']), null]);
    assert.deepEqual(await marks(page), [
      ['GEOG 1', false, true], ['GEOG 2', false, true], ['GEOG 3', false, false], ['GEOG 4', true, false],
      ['GEOG 5', true, false]]);
    assert.equal(await page.locator('#conflictsContent .conflict-group:not(.conflict-hidden)').count(), 1,
      'the room report is untouched');

    await reloadAfterStorage(page);
    await recordToasts(page);
    await page.click('.tab-btn[data-tab="room-conflicts"]');
    assert.deepEqual((await instructorCards(page)).map((card) => card.visible), [false, true]);
    assert.deepEqual((await marks(page)).map(([number, mark]) => [number, mark]),
      [['GEOG 1', false], ['GEOG 2', false], ['GEOG 3', false], ['GEOG 4', true], ['GEOG 5', true]]);

    // Show brings a single card back.
    await page.click('#instructorConflicts button:has-text("Show ignored instructor conflicts (1)")');
    assert.equal(await page.textContent('#instructor-conflict-0 .conflict-ignore-btn'), '↶ Show');
    await page.click('#instructor-conflict-0 .conflict-ignore-btn');
    assert.deepEqual((await instructorCards(page)).map((card) => [card.visible, card.button]),
      [[true, '✕ Ignore'], [true, '✕ Ignore']]);
    assert.deepEqual(await stored(), ['[]', null]);

    // Reset: a cancelled question keeps the list, a confirmed one removes the key.
    await page.click('#instructor-conflict-0 .conflict-ignore-btn');
    await page.click('#instructor-conflict-1 .conflict-ignore-btn');
    const reset = '#instructorConflicts button.edit-action-btn';
    assert.equal(await page.textContent(reset), '↶ Reset All Ignored Instructor Conflicts (2)');
    dialogs.next(false);
    await page.click(reset);
    assert.equal(JSON.parse((await stored())[0]).length, 2);
    dialogs.next(true);
    await page.click(reset);
    assert.deepEqual(await stored(), [null, null]);
    assert.deepEqual((await instructorCards(page)).map((card) => card.visible), [true, true]);
    assert.deepEqual(await shownToasts(page), ['↶ All ignored instructor conflicts have been reset']);
    assert.equal((await marks(page)).filter(([, mark]) => mark).length, 4);
    assertNoPageErrors(errors);
  });

  test('without any instructor clash no block carries the mark', async (t) => {
    const { page } = await openCourses(t, browser, [taught('1', '10:00AM', '10:50AM'),
      taught('2', '10:00AM', '10:50AM', { instructor: 'Baker, K' })]);
    assert.equal(await page.locator('.instructor-conflict-indicator').count(), 0);
    assert.deepEqual((await blocksIn(page, 'monday')).map((block) => block.conflict), [false, false]);
  });
});

describe('edit mode', () => {
  const editCards = (page) => instructorCards(page, 'editConflictsContent');

  test('lists the working list\'s clashes with its own ignore key', async (t) => {
    const { page } = await openCourses(t, browser, [
      taught('1', '10:00AM', '10:50AM'), taught('2', '10:30AM', '11:20AM'),
    ]);
    const dialogs = answerDialogs(page);
    await openEditTab(page);
    assert.deepEqual((await editCards(page)).map((card) => [card.instructor, card.crns]), [['Adams, J', ['1', '2']]]);
    assert.equal(await page.textContent('#editConflictsContent .no-conflicts'), '✅ No room conflicts detected.');

    await page.click('#edit-instructor-conflict-0 .conflict-ignore-btn');
    assert.deepEqual((await editCards(page)).map((card) => card.visible), [false]);
    assert.deepEqual(await page.evaluate(() => [localStorage.getItem('editIgnoredInstructorConflicts'),
      localStorage.getItem('ignoredInstructorConflicts')]), [JSON.stringify(['Adams, J_M_1-2']), null]);
    await page.click('.tab-btn[data-tab="room-conflicts"]');
    assert.deepEqual((await instructorCards(page)).map((card) => card.visible), [true], 'the report keeps its own list');

    await openEditTab(page);
    dialogs.next(true);
    await page.click('#editConflictsContent button:has-text("Reset All Ignored Instructor Conflicts (1)")');
    assert.equal(await page.evaluate(() => localStorage.getItem('editIgnoredInstructorConflicts')), null);
    assert.deepEqual((await editCards(page)).map((card) => card.visible), [true]);

    // Moving one course away clears the list back to the plain message.
    await openCourse(page, '2');
    await fillEditor(page, { start: '11:00AM', end: '11:50AM' });
    await saveEditor(page);
    assert.equal(await page.textContent('#editConflictsContent'),
      '✅ No conflicts detected! All courses are scheduled without overlap.');
  });

  test('a save that creates a clash warns and names it; the save still happens', async (t) => {
    const { page, errors } = await openCourses(t, browser, [
      taught('1', '10:00AM', '10:50AM', { room: 'B12' }), taught('2', '01:00PM', '01:50PM', { instructor: 'Baker, K' }),
    ]);
    answerDialogs(page);
    await openEditTab(page);
    await recordToasts(page);

    await openCourse(page, '2');
    await fillEditor(page, { start: '10:00AM', end: '10:50AM', instructor: 'Adams, J' });
    await saveEditor(page);
    assert.equal(await page.evaluate(() => editedCourses[1].time.start), '10:00AM');
    assert.deepEqual(await shownToasts(page), ['✅ Course saved successfully!',
      '⚠️ Saved with a new instructor conflict for Adams, J: GEOG 1 (CRN 1) and GEOG 2 (CRN 2)']);

    // Saving again without a change brings nothing new.
    await openCourse(page, '2');
    await saveEditor(page);
    assert.deepEqual(await shownToasts(page), ['✅ Course saved successfully!']);

    // A new course in the first course's room at an overlapping time is a room clash.
    await page.click('text=➕ Add New Course');
    await fillEditor(page, { crn: '3', course_num: '3', title: 'Course 3', instructor: 'Cole, P', days: 'M',
      start: '10:30AM', end: '11:20AM', building: 'Main Hall', room: 'B12' });
    await saveEditor(page);
    assert.deepEqual(await shownToasts(page), ['✅ Course saved successfully!',
      '⚠️ Saved with a new room conflict in Main Hall B12: GEOG 1 (CRN 1) and GEOG 3 (CRN 3)']);
    assertNoPageErrors(errors);
  });
});

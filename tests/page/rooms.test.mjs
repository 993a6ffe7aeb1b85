// The Rooms tab: the room use table, its sort order kept across reloads, the CSV export, a room's week with its
// free times, the keyboard, and the edit tab's copy following a save.
import { before, after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { course, launchBrowser, reloadAfterStorage } from './support/browser.mjs';
import { openCourses, assertNoPageErrors } from './support/view.mjs';
import { answerDialogs, openEditTab, openCourse, fillEditor, saveEditor } from './support/edit.mjs';
import { csvCells } from '../model/support/model.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

const TERM = '01/12/26 - 04/27/26';
const HOSTILE = '<img src=x onerror="window.ran=1">';
const records = [
  // Harlow Hall 204: a combined pair (counted once) and an evening class.
  course({ crn: '1', instructor: 'Baker, K', days: 'MW', start: '09:00AM', end: '10:15AM', room: '204', dates: TERM }),
  course({ crn: '2', instructor: 'Baker, K', days: 'MW', start: '09:00AM', end: '10:15AM', room: '204', dates: TERM }),
  course({ crn: '3', instructor: 'Cole, L', days: 'T', start: '06:00PM', end: '08:00PM', room: '204', dates: TERM }),
  // Harlow Hall 110: a whole-term class and a half-term one.
  course({ crn: '4', instructor: 'Adams, J', days: 'TR', start: '08:00AM', end: '11:00AM', room: '110', dates: TERM }),
  course({ crn: '5', instructor: 'Adams, J', days: 'F', start: '01:00PM', end: '03:00PM', room: '110', dates: '01/12/26 - 03/05/26' }),
  // A room whose name must stay text, and a course without a room.
  course({ crn: '6', instructor: 'Dunn, P', days: 'M', start: '08:00AM', end: '08:50AM', building: HOSTILE, room: '1', dates: TERM }),
  course({ crn: '7', instructor: 'Dunn, P', days: 'W', start: '08:00AM', end: '08:50AM', building: 'Not specified', room: 'Not specified', dates: TERM }),
];

// Header titles, body rows and the total of a room use table, as the cells read.
function table(page, id = 'roomUseTable') {
  return page.$eval(`#${id}`, (element) => ({
    caption: element.caption.textContent,
    head: [...element.tHead.rows[0].cells].map((cell) => cell.firstChild.textContent),
    rows: [...element.tBodies[0].rows].map((row) => [...row.cells].map((cell) => cell.textContent)),
    total: [...element.tFoot.rows[0].cells].map((cell) => cell.textContent),
  }));
}

async function openRooms(t, list = records) {
  const opened = await openCourses(t, browser, list);
  await opened.page.click('#roomsTabBtn');
  return opened;
}

const sortState = (page) => page.$$eval('#roomUseTable thead th', (cells) => cells.map((cell) => cell.getAttribute('aria-sort')));

describe('room use table', () => {
  test('one row per room with sections, hours, weekday use and evening hours; the total; rooms without a room noted', async (t) => {
    const { page, errors } = await openRooms(t);
    assert.equal(await page.textContent('#roomsTabBtn'), '🏫 Rooms');
    assert.deepEqual(await page.$eval('#roomsTabBtn', (button) => [button.dataset.tab, button.getAttribute('aria-controls'),
      document.getElementById('rooms-tab').getAttribute('aria-labelledby'), button.previousElementSibling.id]),
    ['rooms', 'rooms-tab', 'roomsTabBtn', 'changesTabBtn']);
    assert.equal(await page.isVisible('#mainCalendarFilters'), false, 'the main filters do not apply here');
    assert.deepEqual(await table(page), {
      caption: 'Room Use',
      head: ['Room', 'Sections', 'Hours/week', 'Weekday use', 'Evening hours'],
      rows: [
        [`${HOSTILE} 1`, '1', '0.8', '1.9%', '0.0'],
        ['Harlow Hall 110', '2', '7.0', '15.6%', '0.0'],
        ['Harlow Hall 204', '3', '4.5', '5.6%', '2.0'],
      ],
      total: ['Total', '6', '12.3', '7.7%', '2.0'],
    });
    assert.equal(await page.textContent('#roomUseContent .room-use-note'), '1 course without a room is not counted.');
    assert.equal(await page.evaluate(() => window.ran), undefined);
    assertNoPageErrors(errors);
  });

  test('sorting by click, Enter and Space, with aria-sort, and the order kept across a reload', async (t) => {
    const { page } = await openRooms(t);
    const rooms = async () => (await table(page)).rows.map((row) => row[0].slice(-3));
    assert.deepEqual(await sortState(page), ['ascending', null, null, null, null]);
    await page.click('#roomUseTable th[data-column="hours"]');
    assert.deepEqual(await rooms(), ['> 1', '204', '110']);
    assert.deepEqual(await sortState(page), [null, null, 'ascending', null, null]);
    await page.focus('#roomUseTable th[data-column="hours"]');
    await page.keyboard.press('Enter');
    assert.deepEqual(await rooms(), ['110', '204', '> 1']);
    assert.deepEqual(await sortState(page), [null, null, 'descending', null, null]);
    assert.equal(await page.evaluate(() => document.activeElement.dataset.column), 'hours', 'the focus stays on the header');
    await page.focus('#roomUseTable th[data-column="evening"]');
    await page.keyboard.press(' ');
    assert.deepEqual(await sortState(page), [null, null, null, null, 'ascending']);
    assert.equal(await page.evaluate(() => localStorage.getItem('roomUseSort')), '{"column":"evening","direction":"ascending"}');

    await reloadAfterStorage(page);
    await page.click('#roomsTabBtn');
    assert.deepEqual(await sortState(page), [null, null, null, null, 'ascending']);
    assert.deepEqual(await rooms(), ['> 1', '110', '204']);
  });

  test('Export Room Use downloads the table as it stands, quoted and guarded', async (t) => {
    const { page } = await openRooms(t, [...records,
      course({ crn: '8', days: 'R', start: '09:00AM', end: '09:50AM', building: '=SUM(A1)', room: '2', dates: TERM })]);
    assert.equal(await page.textContent('#exportRoomUseBtn'), '📤 Export Room Use');
    await page.click('#roomUseTable th[data-column="sections"]');
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#exportRoomUseBtn')]);
    assert.equal(download.suggestedFilename(), `room_use_${new Date().toISOString().slice(0, 10)}.csv`);
    assert.deepEqual(csvCells(readFileSync(await download.path(), 'utf8')), [
      ['Room', 'Sections', 'Hours/week', 'Weekday use', 'Evening hours'],
      [`${HOSTILE} 1`, '1', '0.8', '1.9%', '0.0'],
      ["'=SUM(A1) 2", '1', '0.8', '1.9%', '0.0'],
      ['Harlow Hall 110', '2', '7.0', '15.6%', '0.0'],
      ['Harlow Hall 204', '3', '4.5', '5.6%', '2.0'],
      ['Total', '7', '13.2', '6.2%', '2.0'],
    ]);
  });
});

describe("a room's week", () => {
  test('choosing a row shows its week alone, its details and its free times; sorting keeps it, leaving the tab closes it', async (t) => {
    const { page, errors } = await openRooms(t);
    assert.equal(await page.isVisible('#roomWeek'), false);
    await page.click('#roomUseTable tr[data-room] >> text=Harlow Hall 110');
    assert.equal(await page.isVisible('#roomWeek'), true);
    assert.equal(await page.textContent('#roomWeekHeading'), 'Harlow Hall 110');
    const blocks = () => page.$$eval('#roomWeek .course-block', (list) => list.map((block) =>
      `${block.parentElement.id}:${[...block.querySelectorAll('.tooltip-row')].find((row) => row.textContent.startsWith('CRN: '))?.textContent}`));
    assert.deepEqual((await blocks()).sort(), ['roomWeek-friday:CRN: 5', 'roomWeek-thursday:CRN: 4', 'roomWeek-tuesday:CRN: 4']);
    assert.deepEqual(await page.$$eval('#roomFreeTimes li', (items) => items.map((item) => item.textContent)), [
      'Monday: 8:00 AM – 5:00 PM',
      'Tuesday: 11:00 AM – 5:00 PM',
      'Wednesday: 8:00 AM – 5:00 PM',
      'Thursday: 11:00 AM – 5:00 PM',
      'Friday: 8:00 AM – 1:00 PM, 3:00 PM – 5:00 PM',
    ]);
    assert.equal(await page.getAttribute('#roomUseTable tr.room-use-chosen', 'aria-selected'), 'true');

    // The week's blocks open the course details as the main grid's do.
    await page.click('#roomWeek-friday .course-block');
    await page.locator('#modal').waitFor({ state: 'visible' });
    assert.equal(await page.textContent('#modalCRN'), '5');
    await page.keyboard.press('Escape');

    await page.click('#roomUseTable th[data-column="hours"]');
    assert.equal(await page.textContent('#roomWeekHeading'), 'Harlow Hall 110');
    assert.equal(await page.textContent('#roomUseTable tr.room-use-chosen th'), 'Harlow Hall 110');

    await page.click('#allCoursesTabBtn');
    await page.click('#roomsTabBtn');
    assert.equal(await page.isVisible('#roomWeek'), false);
    assert.equal(await page.locator('#roomUseTable tr.room-use-chosen').count(), 0);
    assertNoPageErrors(errors);
  });

  test('rows are chosen with Enter and Space, and keep the focus', async (t) => {
    const { page } = await openRooms(t);
    for (const [key, room] of [['Enter', 'Harlow Hall 204'], [' ', 'Harlow Hall 110']]) {
      await page.focus(`#roomUseTable tr[data-room]:has-text("${room}")`);
      await page.keyboard.press(key);
      assert.equal(await page.textContent('#roomWeekHeading'), room, key);
      assert.equal(await page.evaluate(() => document.activeElement.classList.contains('room-use-chosen')), true, key);
    }
  });
});

test("the edit tab's room use follows the working list after a save", async (t) => {
  const { page, errors } = await openCourses(t, browser, records);
  answerDialogs(page);
  await openEditTab(page);
  assert.equal(await page.getAttribute('#editRoomUse', 'open'), null, 'folded at first');
  await page.click('#editRoomUse > summary');
  // The table is drawn when the panel's toggle event comes, a moment after the click.
  await page.locator('#editRoomUseTable').waitFor();
  const row204 = async () => (await table(page, 'editRoomUseTable')).rows.find((row) => row[0] === 'Harlow Hall 204');
  assert.deepEqual(await row204(), ['Harlow Hall 204', '3', '4.5', '5.6%', '2.0']);
  await openCourse(page, '3');
  await fillEditor(page, { start: '03:00PM', end: '05:00PM' });
  await saveEditor(page);
  await page.locator('#editModal').waitFor({ state: 'hidden' });
  assert.deepEqual(await row204(), ['Harlow Hall 204', '3', '4.5', '10.0%', '0.0']);
  assertNoPageErrors(errors);
});

// Free rooms: the lists a room-conflict card opens on both tabs, "Move here" opening the editor without saving, and the editor's list following the days and times entered.
import { before, after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { course, launchBrowser } from './support/browser.mjs';
import { openCourses, assertNoPageErrors } from './support/view.mjs';
import {
  answerDialogs, openEditTab, openCourse, fillEditor, saveEditor, workingList, editCount, injectedElements,
} from './support/edit.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

const NOTE = 'Rooms used in this calendar; capacities are not known.';
const HOSTILE_BUILDING = '<b>Hall</b>';
const HOSTILE_ROOM = '"><img src=x onerror="window.ran=1">';
const HOSTILE = `${HOSTILE_BUILDING} ${HOSTILE_ROOM}`;

// GEOG 1001 and 1002 clash in Harlow Hall 204 on MW. Room 101 is taken until 10:00 (touching 1001's
// start), Kell Hall 110 on W from 11:00 (inside 1002's time only), Annex 5 on Fridays; the placeholder
// places are never offered.
const records = [
  course({ crn: '11', course_number: 'GEOG 1001', title: 'Maps', instructor: 'Adams', days: 'MW', start: '10:00AM',
    end: '10:50AM', building: 'Harlow Hall', room: '204' }),
  course({ crn: '12', course_number: 'GEOG 1002', title: 'Rivers', instructor: 'Baker', days: 'MW', start: '10:30AM',
    end: '11:20AM', building: 'Harlow Hall', room: '204' }),
  course({ crn: '13', course_number: 'GEOG 2000', instructor: 'Cole', days: 'MW', start: '09:00AM', end: '10:00AM',
    building: 'Harlow Hall', room: '101' }),
  course({ crn: '14', course_number: 'GEOG 2100', instructor: 'Diaz', days: 'W', start: '11:00AM', end: '11:50AM',
    building: 'Kell Hall', room: '110' }),
  course({ crn: '15', course_number: 'GEOG 2200', instructor: 'Evans', days: 'F', start: '10:00AM', end: '10:50AM',
    building: 'Annex', room: '5' }),
  course({ crn: '16', course_number: 'GEOG 2300', instructor: 'Fox', days: 'TR', building: 'Online', room: 'Online' }),
  course({ crn: '17', course_number: 'GEOG 2400', instructor: 'Gray', days: 'TR', building: 'Harlow Hall', room: 'TBA' }),
  course({ crn: '18', course_number: 'GEOG 2500', instructor: 'Hale', days: 'TR', building: 'Not specified',
    room: 'Not specified' }),
  course({ crn: '19', course_number: 'GEOG 2600', instructor: 'Ives', days: 'TR', start: '01:00PM', end: '01:50PM',
    building: HOSTILE_BUILDING, room: HOSTILE_ROOM }),
];

// What the free-room lists under the first card of a conflict list show: per course, its heading and
// its rooms grouped by building, or its message.
function freeLists(page, container) {
  return page.$$eval(`#${container} .conflict-group .free-rooms-list`, (lists) => lists.map((list) => ({
    course: list.querySelector('.free-rooms-course strong').textContent,
    buildings: [...list.querySelectorAll('.free-rooms-building')].map((group) => [
      group.querySelector('.free-rooms-building-name').textContent,
      [...group.querySelectorAll('.free-room-name')].map((room) => room.textContent),
    ]),
    empty: list.querySelector('.free-rooms-empty')?.textContent ?? null,
    moves: list.querySelectorAll('.free-room-move').length,
  })));
}

const EXPECTED = [
  { course: 'GEOG 1001 - Maps', buildings: [[HOSTILE_BUILDING, [HOSTILE]], ['Annex', ['Annex 5']],
    ['Harlow Hall', ['Harlow Hall 101']], ['Kell Hall', ['Kell Hall 110']]], empty: null },
  { course: 'GEOG 1002 - Rivers', buildings: [[HOSTILE_BUILDING, [HOSTILE]], ['Annex', ['Annex 5']],
    ['Harlow Hall', ['Harlow Hall 101']]], empty: null },
];

describe('free rooms under a room-conflict card', () => {
  test('the Room Conflicts tab lists the rooms free for each course of the conflict, as text', async (t) => {
    const { page, errors } = await openCourses(t, browser, records);
    await page.click('.tab-btn[data-tab="room-conflicts"]');
    const button = page.locator('#conflictsContent .conflict-group .free-rooms-btn');
    assert.equal(await button.count(), 1);
    assert.equal(await button.textContent(), '🔎 Free rooms');
    assert.equal(await page.locator('#conflictsContent .free-rooms-list').count(), 0);

    await button.click();
    assert.equal(await button.getAttribute('aria-expanded'), 'true');
    assert.deepEqual(await freeLists(page, 'conflictsContent'), EXPECTED.map((list) => ({ ...list, moves: 0 })));
    assert.equal(await page.locator('#conflictsContent .free-rooms-note').textContent(), NOTE);
    assert.equal(await injectedElements(page), 0);
    assert.equal(await page.evaluate(() => window.ran ?? null), null);

    await button.click();
    assert.equal(await page.locator('#conflictsContent .free-rooms-list').count(), 0);
    assertNoPageErrors(errors);
  });

  test('each list says so when no room is free', async (t) => {
    const { page, errors } = await openCourses(t, browser, [
      course({ crn: '1', course_number: 'GEOG 1', days: 'MW', building: 'Hall', room: '1' }),
      course({ crn: '2', course_number: 'GEOG 2', days: 'MWF', building: 'Hall', room: '1' }),
      course({ crn: '3', course_number: 'GEOG 3', days: 'F', start: '09:45AM', end: '10:00AM', building: 'Hall', room: '2' }),
      course({ crn: '4', course_number: 'GEOG 4', days: 'M', start: '09:30AM', end: '09:40AM', building: 'Hall', room: '3' }),
    ]);
    await page.click('.tab-btn[data-tab="room-conflicts"]');
    await page.click('#conflictsContent .free-rooms-btn');
    // GEOG 1 meets MW, so only room 3 is taken and room 2 is free; GEOG 2 also meets on Fridays.
    assert.deepEqual(await freeLists(page, 'conflictsContent'), [
      { course: 'GEOG 1 - Introduction to Geography', buildings: [['Hall', ['Hall 2']]], empty: null, moves: 0 },
      { course: 'GEOG 2 - Introduction to Geography', buildings: [], empty: 'No room in this calendar is free then', moves: 0 },
    ]);
    assertNoPageErrors(errors);
  });

  test('in edit mode "Move here" opens the editor with the room filled in and saves nothing until Save', async (t) => {
    const { page, errors } = await openCourses(t, browser, records);
    const dialogs = answerDialogs(page);
    await openEditTab(page);
    await page.click('#editConflictsContent .free-rooms-btn');
    assert.deepEqual(await freeLists(page, 'editConflictsContent'),
      EXPECTED.map((list) => ({ ...list, moves: list.buildings.flatMap(([, rooms]) => rooms).length })));

    const move = (crn, room) => page.locator(`#editConflictsContent .free-rooms-list[data-crn="${crn}"] .free-room`,
      { hasText: room }).getByRole('button', { name: /Move/ });
    assert.equal(await move('12', 'Harlow Hall 101').textContent(), 'Move here');
    const before = await workingList(page);
    await move('12', 'Harlow Hall 101').click();
    assert.equal(await page.locator('#editModal').isVisible(), true);
    assert.equal(await page.locator('#editModalTitle').textContent(), 'Edit Course');
    assert.deepEqual(await page.evaluate(() => [originalCRN.value, editTitle.value, editBuilding.value, editRoom.value]),
      ['12', 'Rivers', 'Harlow Hall', '101']);
    assert.deepEqual(await workingList(page), before);
    assert.equal(await editCount(page), '0');

    await page.click('#editModal button:has-text("Cancel")');
    assert.deepEqual(await workingList(page), before);
    assert.equal(await page.locator('#editConflictsContent .conflict-group').count(), 1);

    // The lists stay open and follow the working list; the move, saved, ends the conflict.
    await move('12', 'Harlow Hall 101').click();
    await saveEditor(page);
    await page.waitForFunction(() => document.querySelectorAll('#editConflictsContent .conflict-group').length === 0);
    const moved = (await workingList(page)).find((record) => record.crn === '12');
    assert.deepEqual([moved.building, moved.room], ['Harlow Hall', '101']);
    assert.equal(await editCount(page), '1');
    assert.equal(dialogs.seen.length, 0);
    assertNoPageErrors(errors);
  });

  test('an open edit-mode list follows a save that leaves its card in place', async (t) => {
    const { page, errors } = await openCourses(t, browser, records);
    answerDialogs(page);
    await openEditTab(page);
    await page.click('#editConflictsContent .free-rooms-btn');
    // Kell Hall 110 moves to Tuesdays: it is free for GEOG 1002 too now.
    await openCourse(page, '14');
    await fillEditor(page, { days: 'T' });
    await saveEditor(page);
    await page.waitForFunction(() => document.querySelectorAll(
      '#editConflictsContent .free-rooms-list[data-crn="12"] .free-room-name').length === 4);
    assert.deepEqual((await freeLists(page, 'editConflictsContent'))[1].buildings.at(-1), ['Kell Hall', ['Kell Hall 110']]);
    assertNoPageErrors(errors);
  });
});

describe('free rooms in the course editor', () => {
  const listText = (page) => page.locator('#freeRoomsList').innerText();
  const choices = (page) => page.$$eval('#freeRoomsList .free-room-choice', (list) => list.map((choice) => choice.textContent));

  test('the list follows the days and times entered and says what is missing', async (t) => {
    const { page, errors } = await openCourses(t, browser, records);
    await openEditTab(page);
    await page.click('text=➕ Add New Course');
    // Both pickers start on 09:00AM, so days and times are both missing.
    assert.match(await listText(page), /Tick at least one day and choose a start time before the end time/);
    await fillEditor(page, { days: 'M' });
    assert.match(await listText(page), /start time before the end time/);
    assert.doesNotMatch(await listText(page), /Tick/);
    await fillEditor(page, { days: '', end: '10:00AM' });
    assert.match(await listText(page), /Tick at least one day/);
    assert.doesNotMatch(await listText(page), /start time/);

    // [days, start, end, the rooms offered]
    const cases = [
      ['M', '09:00AM', '10:00AM', [HOSTILE, 'Annex 5', 'Harlow Hall 204', 'Kell Hall 110']],
      ['MW', '09:00AM', '11:00AM', [HOSTILE, 'Annex 5', 'Kell Hall 110']],
      ['W', '10:00AM', '11:05AM', [HOSTILE, 'Annex 5', 'Harlow Hall 101']],
      ['F', '09:00AM', '10:00AM', [HOSTILE, 'Annex 5', 'Harlow Hall 101', 'Harlow Hall 204', 'Kell Hall 110']],
      ['F', '09:00AM', '10:05AM', [HOSTILE, 'Harlow Hall 101', 'Harlow Hall 204', 'Kell Hall 110']],
      ['T', '01:00PM', '01:30PM', ['Annex 5', 'Harlow Hall 101', 'Harlow Hall 204', 'Kell Hall 110']],
    ];
    for (const [days, start, end, rooms] of cases) {
      await fillEditor(page, { days, start, end });
      assert.deepEqual(await choices(page), rooms, `${days} ${start}-${end}`);
    }
    assert.match(await listText(page), new RegExp(NOTE.replace('.', '\\.')));

    // Choosing a room fills building and room, and marks it.
    await page.locator('#freeRoomsList .free-room-choice', { hasText: 'Kell Hall 110' }).click();
    assert.deepEqual(await page.evaluate(() => [editBuilding.value, editRoom.value]), ['Kell Hall', '110']);
    assert.deepEqual(await page.$$eval('#freeRoomsList [aria-pressed="true"]', (list) => list.map((x) => x.textContent)),
      ['Kell Hall 110']);
    assert.equal(await injectedElements(page), 0);
    assertNoPageErrors(errors);
  });

  test('the course being edited does not block its own room, and every other record does', async (t) => {
    const { page, errors } = await openCourses(t, browser, [...records,
      course({ crn: '30', course_number: 'GEOG 3000', days: 'TR', start: '09:00AM', end: '09:50AM', building: 'Annex',
        room: '6' })]);
    await openEditTab(page);
    await openCourse(page, '30');
    assert.deepEqual(await choices(page), [HOSTILE, 'Annex 5', 'Annex 6', 'Harlow Hall 101', 'Harlow Hall 204',
      'Kell Hall 110']);
    // GEOG 1001 keeps Harlow Hall 204 taken by GEOG 1002, its clash partner; moved off that time it is free.
    await page.click('#editModal button:has-text("Cancel")');
    await openCourse(page, '11');
    assert.deepEqual(await choices(page), [HOSTILE, 'Annex 5', 'Annex 6', 'Harlow Hall 101', 'Kell Hall 110']);
    await fillEditor(page, { start: '09:00AM', end: '10:00AM' });
    assert.deepEqual(await choices(page), [HOSTILE, 'Annex 5', 'Annex 6', 'Harlow Hall 204', 'Kell Hall 110']);
    assertNoPageErrors(errors);
  });
});

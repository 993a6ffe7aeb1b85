// Edit tab: the edit calendar's layout and blocks, its three filters with their status line, and the menus' closing.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { course, makePage, launchBrowser, openPage } from './support/browser.mjs';
import { openOnEditTab, openEditTab, openCourse, injectedElements } from './support/edit.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const editPage = (t, courses) => openOnEditTab(t, browser, makePage(courses));

function columnBlocks(page, day) {
  return page.$$eval(`#edit-${day} .course-block`, (blocks) => blocks.map((block) => ({
    number: block.querySelector('.course-number').textContent,
    top: block.style.top,
    height: block.style.height,
    left: block.style.left,
    width: block.style.width,
  })));
}

// Course numbers drawn anywhere on the edit calendar, each once, sorted.
async function shownCourses(page) {
  const numbers = await page.$$eval('#editCalendarBody .course-number', (cells) => cells.map((cell) => cell.textContent));
  return [...new Set(numbers)].sort();
}

function tickedInstructors(page) {
  return page.$$eval('#editInstructorList input[type="checkbox"]', (boxes) => boxes.filter((box) => box.checked).map((box) => box.value));
}

test('the edit calendar draws the working list with the overlap layout, its own hour column and no hour lines', async (t) => {
  const { page, errors } = await editPage(t, [
    course({ course_number: 'A', days: 'M', start: '09:00AM', end: '10:00AM' }),
    course({ course_number: 'B', days: 'M', start: '09:30AM', end: '11:00AM' }),
    course({ course_number: 'C', days: 'M', start: '10:30AM', end: '11:30AM' }),
    course({ course_number: 'Early', days: 'MWF', start: '08:00AM', end: '08:50AM', room: '101' }),
    course({ course_number: 'Late', days: 'R', start: '01:00PM', end: '10:30PM', room: '102' }),
    course({ course_number: 'NoDays', days: '', room: '103' }),
    course({ course_number: 'T1', days: 'TS', start: '09:00AM', end: '10:15AM', room: '104' }),
    course({ course_number: 'T2', days: 'T', start: '09:00AM', end: '10:15AM', room: '105' }),
    course({ course_number: 'T3', days: 'T', start: '09:00AM', end: '10:15AM', room: '106' }),
  ]);

  const monday = Object.fromEntries((await columnBlocks(page, 'monday')).map((block) => [block.number, block]));
  assert.deepEqual(Object.keys(monday).sort(), ['A', 'B', 'C', 'Early']);
  // The 8:00 AM course opens the calendar at 8:00 AM, so every top counts from there.
  assert.deepEqual(monday.A, { number: 'A', top: '60px', height: '60px', left: '0%', width: 'calc(50% - 4px)' });
  assert.deepEqual(monday.B, { number: 'B', top: '90px', height: '90px', left: '50%', width: 'calc(50% - 4px)' });
  // C overlaps B but not A, so it takes A's column again, clear of B.
  assert.deepEqual(monday.C, { number: 'C', top: '150px', height: '60px', left: '0%', width: 'calc(50% - 4px)' });
  assert.equal(monday.Early.top, '0px');
  assert.equal(monday.Early.height, '50px');

  for (const day of ['wednesday', 'friday']) {
    assert.deepEqual((await columnBlocks(page, day)).map((block) => block.number), ['Early']);
  }
  const late = await columnBlocks(page, 'thursday');
  assert.deepEqual(late.map(({ number, top, height }) => ({ number, top, height })),
    [{ number: 'Late', top: '300px', height: '570px' }]);

  const tuesday = await columnBlocks(page, 'tuesday');
  assert.deepEqual(tuesday.map((block) => block.number), ['T1', 'T2', 'T3']);
  assert.deepEqual(tuesday.map((block) => Math.round(parseFloat(block.left))), [0, 33, 67]);

  assert.deepEqual(await shownCourses(page), ['A', 'B', 'C', 'Early', 'Late', 'T1', 'T2', 'T3']);
  const hours = await page.$$eval('#editTimeColumn .time-slot', (slots) => slots.map((slot) => slot.textContent));
  // From 8:00 AM to the slot of 10:00 PM, which reaches the 10:30 PM end.
  assert.equal(hours.length, 15);
  assert.deepEqual([hours[0], hours[4], hours[5], hours[14]], ['8:00 AM', '12:00 PM', '1:00 PM', '10:00 PM']);
  assert.equal(await page.locator('#editCalendarBody .hour-line').count(), 0);

  // Entering the tab again rebuilds rather than adds.
  await page.click('.tab-btn[data-tab="all-courses"]');
  await openEditTab(page);
  assert.equal(await page.locator('#editTimeColumn .time-slot').count(), 15);
  assert.equal(await page.locator('#edit-monday .course-block').count(), 4);
  assert.deepEqual(errors, []);
});

test('an edit block carries the edit tooltip and never a conflict mark', async (t) => {
  const { page } = await editPage(t, [
    course({ crn: '412', course_number: 'GEOG 1001', title: 'Maps', instructor: 'Adams, A', credits: '3.00',
      start: '09:00AM', end: '09:50AM' }),
    course({ crn: '413', course_number: 'GEOG 1002', start: '09:30AM', end: '10:20AM' }),
  ]);
  // The same two courses clash in one room, as the main grid shows.
  assert.equal(await page.locator('#monday .course-block.conflict-indicator').count(), 2);
  assert.equal(await page.locator('#editCalendarBody .conflict-indicator').count(), 0);

  const block = page.locator('#edit-monday .course-block').first();
  const rows = await block.locator('.tooltip-row').allTextContents();
  assert.deepEqual(rows, [
    'Course: GEOG 1001', 'Title: Maps', 'Instructor: Adams, A', 'Time: 09:00AM - 09:50AM',
    'Room: Harlow Hall 204', 'CRN: 412', 'Credits: 3.00', 'Click to edit',
  ]);
  assert.equal(await block.locator('.course-time').textContent(), '09:00AM');
  assert.equal(await block.evaluate((element) => element.classList.contains('edited')), false);

  await block.click();
  assert.equal(await page.textContent('#editModalTitle'), 'Edit Course');
  assert.equal(await page.inputValue('#editCRNInput'), '412');
});

test('instructor filter: boundary rules, Clear All, Select All, caption and calendar', async (t) => {
  const { page } = await editPage(t, [
    course({ course_number: 'C1', instructor: 'Cole', room: '1' }),
    course({ course_number: 'A1', instructor: 'Adams', room: '2' }),
    course({ course_number: 'B1', instructor: 'Baker', room: '3' }),
    course({ course_number: 'A2', instructor: 'Adams', room: '4', days: 'F' }),
  ]);
  const ids = await page.$$eval('#editInstructorList input', (boxes) => boxes.map((box) => box.id));
  assert.deepEqual(ids, ['edit-instructor-Adams', 'edit-instructor-Baker', 'edit-instructor-Cole']);
  // Instructors of the page's data keep the colours the main view gives them.
  const colours = await page.evaluate(() => {
    const blockOf = (column, number) => [...document.querySelectorAll(`#${column} .course-block`)]
      .find((block) => block.querySelector('.course-number').textContent === number);
    return [
      blockOf('monday', 'B1').style.backgroundColor,
      blockOf('edit-monday', 'B1').style.backgroundColor,
      document.querySelector('label[for="edit-instructor-Baker"] .instructor-color-indicator').style.backgroundColor,
    ];
  });
  assert.equal(new Set(colours).size, 1);
  assert.match(colours[0], /^rgb/);
  assert.equal(await page.textContent('#editFilterStatus'), '', 'the status line waits for the first filter change');

  await page.click('#editInstructorDropdownBtn');
  const steps = [
    { act: 'untick Baker', ticked: ['Adams', 'Cole'], caption: '2 Instructors', shown: ['A1', 'A2', 'C1'], status: 'all levels | 2 instructors' },
    { act: 'untick Adams', ticked: ['Cole'], caption: 'Cole', shown: ['C1'], status: 'all levels | Cole' },
    { act: 'untick Cole', ticked: ['Adams', 'Baker', 'Cole'], caption: 'All Instructors', shown: ['A1', 'A2', 'B1', 'C1'], status: 'all levels | all instructors' },
    { act: 'Clear All', ticked: ['Adams'], caption: 'Adams', shown: ['A1', 'A2'], status: 'all levels | Adams' },
    { act: 'tick Baker', ticked: ['Adams', 'Baker'], caption: '2 Instructors', shown: ['A1', 'A2', 'B1'], status: 'all levels | 2 instructors' },
    { act: 'Select All', ticked: ['Adams', 'Baker', 'Cole'], caption: 'All Instructors', shown: ['A1', 'A2', 'B1', 'C1'], status: 'all levels | all instructors' },
    // A call by name, as the markup makes it, toggles the instructor like a click on the box.
    { act: 'call Baker', ticked: ['Adams', 'Cole'], caption: '2 Instructors', shown: ['A1', 'A2', 'C1'], status: 'all levels | 2 instructors' },
    { act: 'call Baker', ticked: ['Adams', 'Baker', 'Cole'], caption: '3 Instructors', shown: ['A1', 'A2', 'B1', 'C1'], status: 'all levels | 3 instructors' },
  ];
  for (const step of steps) {
    const [verb, name] = step.act.split(' ');
    if (verb === 'untick' || verb === 'tick') {
      await page.click(`#edit-instructor-${name}`);
    } else if (verb === 'call') {
      await page.evaluate((instructor) => toggleEditInstructorSelection(instructor), name);
    } else {
      await page.click(`#editInstructorDropdown button:text-is("${step.act}")`);
    }
    assert.deepEqual(await tickedInstructors(page), step.ticked, step.act);
    assert.equal(await page.textContent('#editInstructorBtnText'), step.caption, step.act);
    assert.deepEqual(await shownCourses(page), step.shown, step.act);
    assert.equal(await page.textContent('#editFilterStatus'), step.status, step.act);
    assert.ok(await page.isVisible('#editInstructorDropdown'), `the menu stays open after ${step.act}`);
  }

  // The main filter knows nothing of the edit selection.
  assert.equal(await page.evaluate(() => selectedInstructors.size), 0);
});

test('room and level filters narrow the calendar and write the status line', async (t) => {
  const { page, dialogs } = await editPage(t, [
    course({ crn: '1', course_number: 'GEOG 6100', instructor: 'Cole', building: 'Harlow Hall', room: '204' }),
    course({ crn: '2', course_number: 'GEOG 5999', instructor: 'Adams', building: 'Harlow Hall', room: '204', days: 'T' }),
    course({ crn: '3', course_number: 'GEOG 6000', instructor: 'Adams', building: 'harlow hall', room: '204', days: 'W' }),
    course({ crn: '4', course_number: 'GEOG', instructor: 'Baker', building: 'Main  Hall', room: 'B12', days: 'R' }),
    course({ crn: '5', course_number: 'GEOG 7000', instructor: 'Baker', building: 'Not specified', room: '9', days: 'F' }),
    course({ crn: '6', course_number: 'GEOG 6200', instructor: 'Adams', building: 'Harlow Hall', room: '204', days: 'F' }),
  ]);
  await page.click('#editRoomDropdownBtn');
  const rooms = await page.$$eval('#editRoomList .instructor-checkbox-item', (rows) => rows.map((row) => row.textContent));
  assert.deepEqual(rooms, ['All Rooms', 'Harlow Hall 204', 'Main  Hall B12', 'harlow hall 204']);

  await page.click('#editRoomList .instructor-checkbox-item:nth-child(2)');
  assert.equal(await page.isVisible('#editRoomDropdown'), false);
  assert.equal(await page.textContent('#editRoomBtnText'), 'Harlow Hall 204');
  assert.deepEqual(await shownCourses(page), ['GEOG 5999', 'GEOG 6100', 'GEOG 6200']);

  await page.click('#editLevelDropdownBtn');
  await page.click('#editLevelDropdown .instructor-checkbox-item:has-text("Grad (>= 6000)")');
  assert.equal(await page.isVisible('#editLevelDropdown'), false);
  assert.equal(await page.textContent('#editLevelBtnText'), 'Grad');
  assert.deepEqual(await shownCourses(page), ['GEOG 6100', 'GEOG 6200']);

  await page.click('#editInstructorDropdownBtn');
  await page.click('#editInstructorDropdown button:text-is("Clear All")');
  assert.equal(await page.innerHTML('#editFilterStatus'),
    'Room: <strong>Harlow Hall 204</strong> | <strong>grad only</strong> | Adams');
  assert.deepEqual(await shownCourses(page), ['GEOG 6200']);

  await page.click('#editInstructorDropdown button:text-is("Select All")');
  await page.click('#editLevelDropdownBtn');
  await page.click('#editLevelDropdown .instructor-checkbox-item:has-text("Undergrad")');
  assert.equal(await page.innerHTML('#editFilterStatus'),
    'Room: <strong>Harlow Hall 204</strong> | <strong>undergrad only</strong> | <strong>all instructors</strong>');
  assert.deepEqual(await shownCourses(page), ['GEOG 5999']);

  // Leaving the tab and coming back keeps the filters, their captions and the status line.
  await page.click('.tab-btn[data-tab="planning-mode"]');
  await openEditTab(page);
  assert.equal(await page.textContent('#editRoomBtnText'), 'Harlow Hall 204');
  assert.equal(await page.textContent('#editLevelBtnText'), 'Undergrad');
  assert.deepEqual(await shownCourses(page), ['GEOG 5999']);

  // Deleting the room's last shown course keeps the room filter, though the room list may lose it.
  dialogs.next(true);
  await openCourse(page, '2');
  await page.click('#deleteCourseBtn');
  assert.deepEqual(await shownCourses(page), []);
  assert.equal(await page.textContent('#editRoomBtnText'), 'Harlow Hall 204');

  await page.click('#editLevelDropdownBtn');
  await page.click('#editLevelDropdown .instructor-checkbox-item:has-text("All Levels")');
  await page.click('#editRoomDropdownBtn');
  await page.click('#editRoomList .instructor-checkbox-item:has-text("All Rooms")');
  assert.equal(await page.innerHTML('#editFilterStatus'), '<strong>all levels</strong> | <strong>all instructors</strong>');
  assert.deepEqual(await shownCourses(page), ['GEOG', 'GEOG 6000', 'GEOG 6100', 'GEOG 6200', 'GEOG 7000']);
});

test('a click outside an edit menu closes it; clicks inside and on its own button do not', async (t) => {
  const { page } = await editPage(t, [course({ instructor: 'Adams' }), course({ instructor: 'Baker', days: 'T' })]);
  const open = async () => ({
    instructor: await page.isVisible('#editInstructorDropdown'),
    room: await page.isVisible('#editRoomDropdown'),
    level: await page.isVisible('#editLevelDropdown'),
  });

  await page.click('#editInstructorDropdownBtn');
  await page.click('#edit-instructor-Baker');
  assert.deepEqual(await open(), { instructor: true, room: false, level: false });
  await page.click('#editRoomDropdownBtn');
  assert.deepEqual(await open(), { instructor: false, room: true, level: false });
  await page.click('#editLevelDropdownBtn');
  assert.deepEqual(await open(), { instructor: false, room: false, level: true });
  await page.click('#editLevelDropdownBtn');
  assert.deepEqual(await open(), { instructor: false, room: false, level: false });

  await page.click('#editRoomDropdownBtn');
  await page.click('.edit-container h2');
  assert.deepEqual(await open(), { instructor: false, room: false, level: false });
});

test('unsafe course text stays text on the calendar, in the menus and in the status line', async (t) => {
  const hostile = '<img src=x onerror=alert(1)>';
  const { page, dialogs, errors } = await editPage(t, [
    course({ crn: '1', title: hostile, course_number: `"><b>x</b>`, instructor: `"O'Neil" <i>`,
      building: '<script>alert(2)</script>', room: `'"` }),
  ]);
  const block = page.locator('#edit-monday .course-block');
  assert.equal(await block.locator('.course-name').textContent(), hostile);
  assert.equal(await block.locator('.course-number').textContent(), `"><b>x</b>`);
  assert.ok((await block.locator('.tooltip').textContent()).includes(`Room: <script>alert(2)</script> '"`));

  await page.click('#editRoomDropdownBtn');
  await page.click('#editRoomList .instructor-checkbox-item:nth-child(2)');
  await page.click('#editInstructorDropdownBtn');
  await page.click('#editInstructorDropdown button:text-is("Clear All")');
  assert.equal(await page.textContent('#editFilterStatus'),
    `Room: <script>alert(2)</script> '" | all levels | "O'Neil" <i>`);
  assert.equal(await page.textContent('#editInstructorBtnText'), `"O'Neil" <i>`);
  assert.equal(await injectedElements(page), 0);
  assert.deepEqual(dialogs.seen, []);
  assert.deepEqual(errors, []);
});

// A campus's working list: the tab shows its menus and calendar at once, and the parts below them (conflict
// list, teaching load, meeting patterns, course sets) right after, whole; a print before then draws them at once.
test('on a campus-sized working list the edit tab draws its calendar first and every other part right after', async (t) => {
  const { context, page, errors } = await openPage(browser, makePage([course({ course_number: 'GEOG 1000' })]));
  t.after(() => context.close());
  // Replacing the list leaves nothing drawn ahead for it, so the next showing draws the tab itself.
  const replaceAndShow = (printAtOnce) => page.evaluate((print) => {
    editedCourses = Array.from({ length: 2400 }, (unused, at) => ({
      ...courses[0],
      crn: String(30000 + at),
      course_number: `GEOG ${1000 + (at % 600)}`,
      instructor: `Instructor ${at % 40}, A`,
      room: String(100 + (at % 30)),
      days: ['MW', 'TR', 'F'][at % 3],
    }));
    switchTab('edit-schedule');
    if (print) window.dispatchEvent(new Event('beforeprint'));
    return {
      later: EditTabDrawing.isDrawingLater(),
      blocks: document.querySelectorAll('#editCalendarBody .course-block').length,
      conflicts: document.getElementById('editConflictsContent').textContent.trim(),
      unbuiltCards: document.querySelectorAll('#editConflictsContent .list-stub').length,
    };
  }, printAtOnce);
  const parts = () => page.evaluate(() => ({
    conflicts: document.querySelectorAll('#editConflictsContent .conflict-group').length,
    loadRows: document.querySelectorAll('#editTeachingLoad tbody tr').length,
    patterns: document.querySelectorAll('#meetingPatternList li').length,
    numbers: document.querySelectorAll('#courseSetCourseNumbers option').length,
  }));
  const whole = { conflicts: (value) => value > 0, loadRows: (value) => value === 40, patterns: (value) => value > 0, numbers: (value) => value === 600 };

  const first = await replaceAndShow(false);
  assert.equal(first.later, true);
  assert.ok(first.blocks > 0, 'the calendar is drawn at once');
  assert.equal(first.conflicts, 'Loading conflicts...');
  await page.waitForFunction(() => !EditTabDrawing.isDrawingLater());
  for (const [part, value] of Object.entries(await parts())) assert.ok(whole[part](value), `${part}: ${value}`);

  const printed = await replaceAndShow(true);
  assert.equal(printed.later, false);
  assert.notEqual(printed.conflicts, 'Loading conflicts...');
  assert.equal(printed.unbuiltCards, 0, 'the printed conflict list is whole');
  for (const [part, value] of Object.entries(await parts())) assert.ok(whole[part](value), `${part}: ${value}`);
  assert.deepEqual(errors, []);
});

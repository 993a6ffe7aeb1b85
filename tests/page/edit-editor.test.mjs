// Course editor dialog: time pickers, add and open, save checks and the saved record, delete, duplicate and the refresh.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { course, makePage, launchBrowser } from './support/browser.mjs';
import {
  openOnEditTab, openEditTab, workingList, markedCRNs, editCount, waitForToast, fillEditor, saveEditor,
  openCourse, injectedElements,
} from './support/edit.mjs';
import { recordToasts, shownToasts } from './support/toasts.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const editPage = (t, courses) => openOnEditTab(t, browser, makePage(courses));

const isShown = (page, selector) => page.isVisible(selector);

test('the time pickers hold 156 five-minute steps from 09:00AM to 09:55PM, filled once', async (t) => {
  const { page } = await editPage(t, [course()]);
  for (const id of ['#editStartTime', '#editEndTime']) {
    const options = await page.$$eval(`${id} option`, (list) => list.map((option) => [option.textContent, option.value]));
    assert.equal(options.length, 156);
    assert.ok(options.every(([text, value]) => text === value));
    const texts = options.map(([text]) => text);
    assert.equal(texts[0], '09:00AM');
    assert.equal(texts[texts.indexOf('11:55AM') + 1], '12:00PM');
    assert.equal(texts[texts.indexOf('12:55PM') + 1], '01:00PM');
    assert.equal(texts.at(-1), '09:55PM');
    assert.equal(new Set(texts).size, 156);
  }
  await page.click('.tab-btn[data-tab="room-conflicts"]');
  await openEditTab(page);
  assert.equal(await page.locator('#editStartTime option').count(), 156);
  assert.equal(await page.locator('#editEndTime option').count(), 156);
});

test('opening a course selects its times, also when the listing wrote a one-digit hour', async (t) => {
  const { page } = await editPage(t, [
    course({ crn: '501', start: '9:05AM', end: '10:20AM' }),
    course({ crn: '502', start: '02:20PM', end: '03:35PM' }),
  ]);
  const cases = [['501', '09:05AM', '10:20AM'], ['502', '02:20PM', '03:35PM']];
  for (const [crn, start, end] of cases) {
    await openCourse(page, crn);
    assert.deepEqual([await page.inputValue('#editStartTime'), await page.inputValue('#editEndTime')], [start, end], crn);
    await page.click('#editModal .modal-actions .btn-secondary');
  }
});

test('Add New Course opens a reset form with the defaults and appends on save', async (t) => {
  const { page, errors } = await editPage(t, [
    course({ crn: '412', subject: 'HIST', instructor: 'Adams, A' }),
    course({ crn: '430', subject: 'GEOG', instructor: 'Baker, B', days: 'TR' }),
  ]);
  // Opening a course first: nothing of it may leak into the new course.
  await openCourse(page, '412');
  await page.click('#editModal .close-btn');
  await page.click('text=➕ Add New Course');

  assert.equal(await page.textContent('#editModalTitle'), 'Add New Course');
  assert.equal(await isShown(page, '#deleteCourseBtn'), false);
  assert.equal(await isShown(page, '#duplicateCourseBtn'), false);
  const form = await page.evaluate(() => ({
    original: originalCRN.value, subject: editSubject.value, courseNum: editCourseNum.value,
    section: editSection.value, crn: editCRNInput.value, title: editTitle.value, credits: editCredits.value,
    instructor: editInstructor.value, building: editBuilding.value, room: editRoom.value, dates: editDates.value,
    days: [...document.querySelectorAll('input[name="editDay"]:checked')].length,
    start: editStartTime.value, end: editEndTime.value,
  }));
  assert.deepEqual(form, {
    original: '', subject: 'HIST', courseNum: '', section: '10', crn: 'XXXXX', title: '', credits: '3',
    instructor: '', building: '', room: '', dates: '', days: 0, start: '09:00AM', end: '09:00AM',
  });

  await fillEditor(page, { course_num: '2000', title: 'New', instructor: 'Zed, Z', days: 'W', end: '10:15AM' });
  await saveEditor(page);
  const list = await workingList(page);
  assert.deepEqual(list.map((record) => record.crn), ['412', '430', 'XXXXX']);
  assert.equal(list[0].title, 'Introduction to Geography', 'the course opened before stays as it was');
  assert.equal(await editCount(page), '1');
  // A new instructor gets a random hue at 70% and 60%, the same on swatch and block.
  const colour = await page.evaluate(() => getInstructorColor('Zed, Z'));
  assert.match(colour, /^hsl\((\d|[1-9]\d|[12]\d\d|3[0-5]\d), 70%, 60%\)$/);
  const suggestions = await page.$$eval('#instructorSuggestions option', (options) => options.map((option) => option.value));
  assert.deepEqual(suggestions, ['Adams, A', 'Baker, B', 'Zed, Z']);
  assert.equal(await page.locator('#instructorList input').count(), 2, 'the main filter list is not touched');
  assert.deepEqual(errors, []);
});

test('Add New Course on an empty working list leaves the subject empty', async (t) => {
  const { page, dialogs } = await editPage(t, [course({ crn: '1' })]);
  dialogs.next(true);
  await openCourse(page, '1');
  await page.click('#deleteCourseBtn');
  await page.click('text=➕ Add New Course');
  assert.equal(await page.inputValue('#editSubject'), '');
});

test('save refuses a missing day, a start not before the end, and what the form constraints reject', async (t) => {
  const { page } = await editPage(t, [course({ crn: '412', start: '09:02AM', end: '09:50AM', credits: '1-3' })]);
  const before = await workingList(page);
  await openCourse(page, '412');

  // Off the pickers' grid the start has no selection; a credits range leaves the number field empty.
  assert.equal(await page.inputValue('#editStartTime'), '');
  assert.equal(await page.inputValue('#editCredits'), '');
  await saveEditor(page);
  assert.notEqual(await page.$eval('#editCredits', (field) => field.validationMessage), '');
  assert.deepEqual(await workingList(page), before);

  const cases = [
    { name: 'no day', fields: { credits: '3', days: '', start: '10:00AM', end: '10:50AM' }, daysError: true, timeError: false },
    { name: 'equal times', fields: { days: 'M', start: '10:00AM', end: '10:00AM' }, daysError: false, timeError: true },
    { name: 'end before start', fields: { start: '01:00PM', end: '12:55PM' }, daysError: false, timeError: true },
    { name: 'no day again keeps the time error', fields: { days: '' }, daysError: true, timeError: true },
  ];
  for (const { name, fields, daysError, timeError } of cases) {
    await fillEditor(page, fields);
    await saveEditor(page);
    assert.equal(await isShown(page, '#daysError'), daysError, name);
    assert.equal(await isShown(page, '#timeError'), timeError, name);
    assert.equal(await isShown(page, '#editModal'), true, name);
    assert.deepEqual(await workingList(page), before, name);
  }
  assert.equal(await page.textContent('#daysError'), 'Please select at least one day');
  assert.equal(await page.textContent('#timeError'), 'End time must be after start time');

  const constraints = [
    { field: '#editTitle', value: '' },
    { field: '#editCredits', value: '20.5' },
    { field: '#editCredits', value: '3.001' },
  ];
  await fillEditor(page, { days: 'M', start: '10:00AM', end: '10:50AM' });
  for (const { field, value } of constraints) {
    const old = await page.inputValue(field);
    await page.fill(field, value);
    await saveEditor(page);
    assert.notEqual(await page.$eval(field, (element) => element.validationMessage), '', `${field}=${value}`);
    assert.deepEqual(await workingList(page), before, `${field}=${value}`);
    await page.fill(field, old);
  }
  // The four short fields take no more than ten characters.
  await page.fill('#editCRNInput', '');
  await page.type('#editCRNInput', '12345678901234');
  assert.equal(await page.inputValue('#editCRNInput'), '1234567890');

  // Escape closes the dialog and hides both error lines.
  await page.keyboard.press('Escape');
  assert.equal(await isShown(page, '#editModal'), false);
  await openCourse(page, '412');
  assert.equal(await isShown(page, '#daysError'), false);
  assert.equal(await isShown(page, '#timeError'), false);
});

test('a saved record has the editor key order, derived fields and defaults, in the place of the old one', async (t) => {
  const { page, errors } = await editPage(t, [
    course({ crn: '400', room: '1' }),
    course({ crn: '412', status: 'CLOSED', subject: 'GEOG', course_num: '1001', room: '2' }),
    course({ crn: '420', room: '3' }),
  ]);
  await openCourse(page, '412');
  await fillEditor(page, {
    crn: '499', subject: 'HIST', course_num: '3300', section: '02', title: '  Spaced  ', credits: '4.5',
    instructor: 'Baker, B', days: 'FM', start: '02:20PM', end: '03:35PM', building: '', room: '', dates: '',
  });
  await saveEditor(page);
  await waitForToast(page, '✅ Course saved successfully!');
  assert.equal(await isShown(page, '#editModal'), false);

  const list = await workingList(page);
  assert.deepEqual(list.map((record) => record.crn), ['400', '499', '420']);
  const saved = list[1];
  assert.deepEqual(Object.keys(saved), ['crn', 'subject', 'course_num', 'section', 'title', 'credits', 'instructor',
    'days', 'time', 'building', 'room', 'dates', 'course_number', 'status']);
  assert.deepEqual(saved, {
    crn: '499', subject: 'HIST', course_num: '3300', section: '02', title: '  Spaced  ', credits: '4.5',
    instructor: 'Baker, B', days: 'MF', time: { start: '02:20PM', end: '03:35PM', raw: '02:20PM - 03:35PM' },
    building: 'Not specified', room: 'Not specified', dates: '01/12/26 - 04/27/26', course_number: 'HIST 3300',
    status: 'OPEN',
  });
  assert.deepEqual(Object.keys(saved.time), ['start', 'end', 'raw']);
  assert.deepEqual(await markedCRNs(page), ['499']);
  assert.equal(await editCount(page), '1');

  // Saving the same course again counts once; the main data and the main grid stay as they were.
  await openCourse(page, '499');
  await saveEditor(page);
  assert.equal(await editCount(page), '1');
  assert.equal(await page.evaluate(() => courses[1].crn), '412');
  assert.equal(await page.locator('#monday .course-block').count(), 3);
  assert.equal(await page.locator('#editCalendarBody .course-block.edited').count(), 2, 'Monday and Friday');
  const rows = await page.locator('#edit-friday .course-block.edited .tooltip-row').allTextContents();
  assert.deepEqual(rows.slice(-3), ['Credits: 4.5', '⚠️ Modified', 'Click to edit']);
  assert.deepEqual(errors, []);
});

test('a CRN shared with another record is saved silently, and edits reach the first record with it', async (t) => {
  const { page, dialogs } = await editPage(t, [course({ crn: '1', title: 'First' }), course({ crn: '2', title: 'Second', days: 'T' })]);
  await openCourse(page, '2');
  await fillEditor(page, { crn: '1' });
  await saveEditor(page);
  assert.deepEqual((await workingList(page)).map((record) => [record.crn, record.title]), [['1', 'First'], ['1', 'Second']]);
  assert.deepEqual(await markedCRNs(page), ['1']);

  // Delete through the second record's dialog removes the first record carrying the CRN.
  dialogs.next(true);
  await page.click('#edit-tuesday .course-block');
  await page.click('#deleteCourseBtn');
  assert.deepEqual((await workingList(page)).map((record) => record.title), ['Second']);
});

test('delete asks first, takes the typed CRN, and lowers the count only for a marked course', async (t) => {
  const { page, dialogs } = await editPage(t, [
    course({ crn: '412', room: '1' }), course({ crn: '413', room: '2' }), course({ crn: '414', room: '3' }),
  ]);
  // Mark 413 by saving it unchanged.
  await openCourse(page, '413');
  await saveEditor(page);
  assert.equal(await editCount(page), '1');

  await openCourse(page, '412');
  dialogs.next(false);
  await page.click('#deleteCourseBtn');
  assert.equal(dialogs.seen.at(-1).message, 'Are you sure you want to delete this course? This cannot be undone.');
  assert.equal((await workingList(page)).length, 3);
  assert.equal(await isShown(page, '#editModal'), true, 'a cancelled delete leaves the dialog open');

  // A typed CRN that no record has: nothing happens, the dialog stays.
  await page.fill('#editCRNInput', '999');
  dialogs.next(true);
  await page.click('#deleteCourseBtn');
  assert.equal((await workingList(page)).length, 3);
  assert.equal(await isShown(page, '#editModal'), true);
  await page.click('#editModal button:text-is("Cancel")');

  const steps = [
    { crn: '412', typed: '412', count: '1', left: ['413', '414'] },
    { crn: '414', typed: '413', count: '0', left: ['414'] },
  ];
  for (const { crn, typed, count, left } of steps) {
    await openCourse(page, crn);
    await page.fill('#editCRNInput', typed);
    dialogs.next(true);
    await page.click('#deleteCourseBtn');
    await waitForToast(page, '🗑️ Course deleted');
    assert.deepEqual((await workingList(page)).map((record) => record.crn), left);
    assert.equal(await editCount(page), count);
    assert.equal(await isShown(page, '#editModal'), false);
  }
  assert.equal(await page.evaluate(() => courses.length), 3);
});

test('duplicate takes the largest numeric CRN plus one and the section plus ten', async (t) => {
  const { page, errors } = await editPage(t, [
    course({ crn: '412', section: '10', room: '1', title: 'Ten' }),
    course({ crn: '430', section: '11', room: '2', title: 'Eleven', status: 'CLOSED' }),
    course({ crn: 'XXXXX', section: '0', room: '3', title: 'Zero' }),
    course({ crn: '99a', section: 'A1', room: '4', title: 'Letter' }),
  ]);
  const cases = [
    { source: '412', typedTitle: 'ignored', crn: '431', section: '20' },
    { source: '430', crn: '432', section: '21' },
    { source: 'XXXXX', crn: '433', section: '20' },
    { source: '99a', crn: '434', section: '20' },
  ];
  for (const [index, { source, typedTitle, crn, section }] of cases.entries()) {
    await openCourse(page, source);
    if (typedTitle) await page.fill('#editTitle', typedTitle);
    await page.click('#duplicateCourseBtn');
    await waitForToast(page, '📋 Course duplicated successfully!');
    assert.equal(await isShown(page, '#editModal'), false);
    const list = await workingList(page);
    const copy = list.at(-1);
    const original = list.find((record) => record.crn === source);
    assert.equal(list.length, 5 + index);
    assert.equal(copy.crn, crn, source);
    assert.equal(copy.section, section, source);
    assert.deepEqual(Object.keys(copy), Object.keys(original));
    assert.deepEqual({ ...copy, crn: original.crn, section: original.section }, original, 'every other field as stored');
    assert.equal(await editCount(page), String(index + 1));
  }
  // The copy's time is its own: changing it leaves the source alone.
  const separate = await page.evaluate(() => {
    editedCourses.at(-1).time.start = '01:00PM';
    return editedCourses[3].time.start;
  });
  assert.equal(separate, '09:00AM');

  // No CRN beginning with a digit: the copy gets 1.
  const { page: other } = await editPage(t, [course({ crn: 'ABC', course_num: '1001', subject: 'GEOG', course_number: 'GEOG 01' })]);
  await openCourse(other, 'ABC');
  await other.click('#duplicateCourseBtn');
  const copy = (await workingList(other)).at(-1);
  assert.equal(copy.crn, '1');
  assert.equal(copy.course_number, 'GEOG 1001', 'the copy names subject and course number');
  assert.deepEqual(errors, []);
});

// What the edit tab shows after each change: the change count, the instructor and room menus, the
// calendar (a new instructor's block already in that instructor's own colour), the conflict list and the
// editor's suggestions; and that showing the tab again rebuilds nothing.
function editTabShows(page) {
  return page.evaluate(() => ({
    count: document.getElementById('editCount').textContent,
    instructors: [...document.querySelectorAll('#editInstructorList input')].map((box) => box.value),
    rooms: [...document.querySelectorAll('#editRoomList .instructor-checkbox-item')].map((row) => row.textContent),
    blocks: [...document.querySelectorAll('#editCalendarBody .course-block')].map((block) => {
      const crn = WeekGrid.courseOf(block).crn;
      const record = editedCourses.find((course) => course.crn === crn);
      const probe = document.createElement('div');
      probe.style.background = getInstructorColor(record.instructor);
      return [crn, block.style.backgroundColor === probe.style.backgroundColor];
    }),
    conflicts: document.getElementById('editConflictsContent').textContent.includes('Found 1 conflict'),
    suggestions: [...document.querySelectorAll('#instructorSuggestions option')].map((option) => option.value),
    editorOpen: document.getElementById('editModal').style.display === 'block',
  }));
}

test('each change brings the whole edit tab up to date; showing the tab again rebuilds nothing', async (t) => {
  const { page, dialogs } = await editPage(t, [course({ crn: '412', room: '101' }), course({ crn: '430', days: 'TR', room: '102' })]);
  await recordToasts(page);
  const before = await editTabShows(page);
  assert.deepEqual(before.blocks.map(([crn]) => crn).sort(), ['412', '412', '430', '430']);

  // Nothing changed: the very same blocks stand after a trip to another tab.
  await page.evaluate(() => { window.firstBlockBefore = document.querySelector('#editCalendarBody .course-block'); });
  await page.click('.tab-btn[data-tab="room-conflicts"]');
  await openEditTab(page);
  assert.equal(await page.evaluate(() => document.querySelector('#editCalendarBody .course-block') === window.firstBlockBefore), true);

  // A save by a new instructor into the other course's room and time: a conflict, a new colour, a suggestion.
  await openCourse(page, '412');
  await fillEditor(page, { instructor: 'Newcomer, N', days: 'TR', room: '102' });
  await saveEditor(page);
  let shown = await editTabShows(page);
  assert.equal(shown.count, '1');
  assert.ok(shown.instructors.includes('Newcomer, N'));
  assert.deepEqual(shown.rooms, ['All Rooms', 'Harlow Hall 102']);
  assert.ok(shown.blocks.every(([, coloured]) => coloured), 'every block in its instructor\'s colour');
  assert.equal(shown.conflicts, true);
  assert.ok(shown.suggestions.includes('Newcomer, N'));
  assert.equal(shown.editorOpen, false);
  assert.deepEqual(await shownToasts(page), ['✅ Course saved successfully!',
    '⚠️ Saved with a new room conflict in Harlow Hall 102: GEOG 1001 (CRN 412) and GEOG 1001 (CRN 430)']);

  // A duplicate adds a course and a block on each of its days.
  await openCourse(page, '430');
  await page.click('#duplicateCourseBtn');
  shown = await editTabShows(page);
  assert.equal(shown.blocks.length, 6);
  assert.equal(shown.editorOpen, false);
  assert.deepEqual(await shownToasts(page), ['📋 Course duplicated successfully!']);

  // A delete takes its blocks and its conflict away.
  await openCourse(page, '412');
  dialogs.next(true);
  await page.click('#deleteCourseBtn');
  shown = await editTabShows(page);
  assert.deepEqual(shown.blocks.map(([crn]) => crn).includes('412'), false);
  assert.equal(shown.editorOpen, false);
  assert.deepEqual(await shownToasts(page), ['🗑️ Course deleted']);

  // A working list replaced from outside is drawn when the tab is shown next.
  await page.click('.tab-btn[data-tab="room-conflicts"]');
  await page.evaluate(() => { editedCourses = editedCourses.slice(0, 1); });
  await openEditTab(page);
  shown = await editTabShows(page);
  assert.equal(shown.blocks.length, 2);
  assert.deepEqual(shown.rooms, ['All Rooms', 'Harlow Hall 102']);
});

test('typed text stays text: a saved title with markup shows literally everywhere', async (t) => {
  const { page, dialogs } = await editPage(t, [course({ crn: '1' })]);
  await openCourse(page, '1');
  const hostile = '<img src=x onerror=alert(1)>';
  await fillEditor(page, { title: hostile, instructor: `"Q" <b>`, building: `x" onmouseover="alert(2)` });
  await saveEditor(page);
  const block = page.locator('#edit-monday .course-block');
  assert.equal(await block.locator('.course-name').textContent(), hostile);
  await block.hover();
  assert.equal(await page.$eval('#instructorSuggestions option', (option) => option.value), `"Q" <b>`);
  assert.equal(await injectedElements(page), 0);
  assert.deepEqual(dialogs.seen, []);
});

test('a backdrop click closes the editor; a click inside its box does not', async (t) => {
  const { page } = await editPage(t, [course({ crn: '1' })]);
  await openCourse(page, '1');
  await fillEditor(page, { days: '' });
  await saveEditor(page);
  await page.click('#editModal .modal-body label[for="editTitle"]');
  assert.equal(await isShown(page, '#editModal'), true);
  await page.mouse.click(5, 500);
  assert.equal(await isShown(page, '#editModal'), false);
  assert.equal(await isShown(page, '#daysError'), false);
  assert.equal((await workingList(page))[0].days, 'MW', 'closing saves nothing');
});

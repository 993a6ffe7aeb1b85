// Course editor dialog: time pickers, add and open, save checks and the saved record, delete, duplicate and the refresh.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { course, makePage, launchBrowser } from './support/browser.mjs';
import {
  openOnEditTab, openEditTab, workingList, markedCRNs, editCount, waitForToast, fillEditor, saveEditor,
  openCourse, injectedElements,
} from './support/edit.mjs';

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

// The refresh steps each change runs, in order: the colour a new instructor gets in the filter list
// must exist before the calendar draws its block, and only a save rebuilds the suggestions.
const REFRESH_STEPS = ['updateEditCount', 'populateEditInstructorFilter', 'populateEditRoomDropdown',
  'renderEditCalendar', 'displayEditModeConflicts'];
const ENTERING_STEPS = ['populateTimePickers', 'populateInstructorDatalist', 'populateEditInstructorFilter',
  'populateEditRoomDropdown', 'renderEditCalendar', 'displayEditModeConflicts', 'updateEditCount'];
const REFRESH_CASES = [
  {
    // Nothing changed since the tab was drawn: showing it again builds nothing.
    name: 'entering the tab again',
    act: (page) => page.click('.tab-btn[data-tab="room-conflicts"]').then(() => openEditTab(page)),
    calls: [],
  },
  {
    name: 'entering the tab after the working list was replaced',
    act: (page) => page.click('.tab-btn[data-tab="room-conflicts"]')
      .then(() => page.evaluate(() => { editedCourses = editedCourses.slice(0, 1); }))
      .then(() => openEditTab(page)),
    calls: ENTERING_STEPS,
  },

  {
    name: 'save',
    act: (page) => openCourse(page, '412').then(() => saveEditor(page)),
    calls: [...REFRESH_STEPS, 'populateInstructorDatalist', 'closeEditModal', 'showToast ✅ Course saved successfully!'],
  },
  {
    name: 'duplicate',
    act: (page) => openCourse(page, '412').then(() => page.click('#duplicateCourseBtn')),
    calls: [...REFRESH_STEPS, 'closeEditModal', 'showToast 📋 Course duplicated successfully!'],
  },
  {
    name: 'delete',
    act: (page, dialogs) => openCourse(page, '412').then(() => { dialogs.next(true); return page.click('#deleteCourseBtn'); }),
    calls: [...REFRESH_STEPS, 'closeEditModal', 'showToast 🗑️ Course deleted'],
  },
];

test('each change refreshes the edit view in its fixed order', async (t) => {
  for (const { name, act, calls } of REFRESH_CASES) {
    const { context, page, dialogs } = await editPage(t, [course({ crn: '412' }), course({ crn: '430', days: 'TR' })]);
    // Wrapped only after the first opening, so that only the steps of this change are recorded.
    await page.evaluate((names) => {
      window.recordedCalls = [];
      for (const fn of names) {
        const original = window[fn];
        window[fn] = function (...args) {
          window.recordedCalls.push(fn === 'showToast' ? `${fn} ${args[0]}` : fn);
          return original.apply(this, args);
        };
      }
    }, [...new Set(REFRESH_CASES.flatMap((entry) => entry.calls.map((call) => call.split(' ')[0])))]);
    await act(page, dialogs);
    assert.deepEqual(await page.evaluate(() => window.recordedCalls), calls, name);
    // Given back at once, so that the next case reuses the page instead of starting a renderer.
    await context.close();
  }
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

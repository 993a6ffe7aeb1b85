// The edit tab's scheduling rules: the Meeting Patterns panel and its off-pattern cards and marks, the Course Sets
// panel and its results, both lists kept across a reload, the save's warnings, the sets file out and in, the
// keyboard, and axe.
import { before, after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { course, launchBrowser, reloadAfterStorage } from './support/browser.mjs';
import { openCourses, assertNoPageErrors } from './support/view.mjs';
import { answerDialogs, openEditTab, openCourse, fillEditor, saveEditor, waitForToast, toastTexts } from './support/edit.mjs';
import { seriousViolations } from './support/a11y.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

let crn = 100;
// Each record in a room and with an instructor of its own, so that no room or instructor clash adds its warning.
const at = (number, section, days, start, end, fields = {}) => {
  crn++;
  const [subject, courseNum] = number.split(' ');
  return course({ crn: String(crn), subject, course_num: courseNum, course_number: number, section, days, start, end, room: String(crn),
    instructor: `Teacher ${crn}`, title: `Course ${number}`, ...fields });
};
// Three sections at MWF 9:00-9:50 and three at TR 9:30-10:45 make those the first patterns (GEOG 2100 and GEOG
// 2500 add to them); GEOG 3310 meets off them, GEOG 4000 at no set time.
const records = [
  at('GEOG 1001', '01', 'MWF', '09:00AM', '09:50AM'),
  at('GEOG 1001', '02', 'MWF', '09:00AM', '09:50AM'),
  at('GEOG 1002', '01', 'TR', '09:30AM', '10:45AM'),
  at('GEOG 1002', '02', 'TR', '09:30AM', '10:45AM'),
  at('GEOG 2100', '01', 'MWF', '09:00AM', '09:50AM'),
  at('GEOG 2100', '02', 'TR', '09:30AM', '10:45AM'),
  at('GEOG 2500', '01', 'MW', '09:00AM', '09:50AM'),
  at('GEOG 3310', '01', 'MW', '01:00PM', '02:15PM', { instructor: 'Okafor, N', building: 'Main Hall', room: 'B12' }),
  at('GEOG 4000', '01', '', '', '', { time: undefined }),
];
const CRN_2100_02 = records[5].crn;
const CRN_3310 = records[7].crn;
const FIRST_PATTERNS = ['MWF 9:00 AM – 9:50 AM', 'TR 9:30 AM – 10:45 AM'];

async function openRules(t, list = records) {
  const opened = await openCourses(t, browser, list);
  const dialogs = answerDialogs(opened.page);
  await openEditTab(opened.page);
  return { ...opened, dialogs };
}

async function openPanel(page, id) {
  await page.click(`#${id} > summary`);
  await page.waitForSelector(`#${id}[open]`);
}

const patternRows = (page) => page.$$eval('#meetingPatternList .rules-row-text', (rows) => rows.map((row) => row.textContent));
const storedJson = (page, key) => page.evaluate((name) => JSON.parse(localStorage.getItem(name)), key);

// What the conflict area and the edit calendar show of off-pattern meetings.
const offPattern = (page) => page.evaluate(() => ({
  count: document.querySelector('#offPatternContent .off-pattern-count').textContent,
  cards: [...document.querySelectorAll('#offPatternContent .off-pattern-card')].map((card) => card.innerText.replace(/\s+/g, ' ').trim()),
  marked: [...document.querySelectorAll('#editCalendarBody .course-block.off-pattern')]
    .map((block) => `${block.parentElement.id}:${block.querySelector('.course-number').textContent}`),
  heading: document.getElementById('offPatternTitle').textContent,
}));

async function addPattern(page, days, start, end) {
  for (const letter of 'MTWRF') await page.setChecked(`#meetingPatternForm input[value="${letter}"]`, days.includes(letter));
  await page.fill('#patternStart', start);
  await page.fill('#patternEnd', end);
  await page.click('#meetingPatternForm button[type="submit"]');
}

describe('meeting patterns', () => {
  test('the first list, the off-pattern card and marks, adding, refusing and removing patterns, kept across a reload, and the reset', async (t) => {
    const { page, errors, dialogs } = await openRules(t);
    await openPanel(page, 'meetingPatterns');
    assert.equal(await page.textContent('#meetingPatterns > summary'), 'Meeting Patterns');
    assert.deepEqual(await patternRows(page), FIRST_PATTERNS);
    // Nothing is stored until the user changes the list.
    assert.equal(await storedJson(page, 'meetingPatterns'), null);

    const before = await offPattern(page);
    assert.deepEqual(before, {
      count: '1 meeting outside the standard meeting patterns',
      cards: ['GEOG 3310-01 Course GEOG 3310 ✏️ Edit Days: Monday, Wednesday | Time: 01:00PM - 02:15PM Instructor: Okafor, N | Room: Main Hall B12'],
      marked: ['edit-monday:GEOG 3310', 'edit-wednesday:GEOG 3310'],
      heading: 'Off-pattern meetings',
    });
    // The mark is more than a colour: a sign drawn on the block, and words for screen readers.
    const mark = await page.$eval('#edit-monday .course-block.off-pattern', (block) => ({
      sign: getComputedStyle(block, '::before').content, border: getComputedStyle(block).borderTopStyle,
      label: block.getAttribute('aria-label'),
    }));
    assert.deepEqual(mark, { sign: '"⏱"', border: 'dashed',
      label: 'GEOG 3310 Course GEOG 3310, Monday 1:00 PM to 2:15 PM, Main Hall B12, Okafor, N, outside the standard meeting patterns' });

    // An end not after the start, and no day, are refused with the list unchanged.
    await addPattern(page, 'MW', '13:00', '13:00');
    assert.equal(await page.textContent('#patternError'), 'End time must be after start time');
    await addPattern(page, '', '13:00', '14:15');
    assert.equal(await page.textContent('#patternError'), 'Please select at least one day');
    assert.deepEqual(await patternRows(page), FIRST_PATTERNS);

    await addPattern(page, 'MWF', '13:00', '14:15');
    assert.equal(await page.isVisible('#patternError'), false);
    assert.deepEqual(await patternRows(page), [...FIRST_PATTERNS, 'MWF 1:00 PM – 2:15 PM']);
    assert.deepEqual(await offPattern(page), { ...before, count: '✅ Every meeting follows the standard meeting patterns.', cards: [], marked: [] });
    assert.deepEqual(await storedJson(page, 'meetingPatterns'), [
      { days: 'MWF', start: '09:00AM', end: '09:50AM' }, { days: 'TR', start: '09:30AM', end: '10:45AM' },
      { days: 'MWF', start: '01:00PM', end: '02:15PM' }]);

    // Removing the TR pattern puts its four sections off pattern.
    await page.click('#meetingPatternList button[aria-label="Remove TR 9:30 AM – 10:45 AM"]');
    assert.deepEqual(await patternRows(page), ['MWF 9:00 AM – 9:50 AM', 'MWF 1:00 PM – 2:15 PM']);
    assert.equal((await offPattern(page)).count, '3 meetings outside the standard meeting patterns');

    await reloadAfterStorage(page);
    await openEditTab(page);
    await openPanel(page, 'meetingPatterns');
    assert.deepEqual(await patternRows(page), ['MWF 9:00 AM – 9:50 AM', 'MWF 1:00 PM – 2:15 PM']);
    assert.equal((await offPattern(page)).marked.length, 6);

    // The reset asks first; a cancelled one changes nothing.
    dialogs.next(false);
    await page.click('#resetMeetingPatterns');
    assert.equal((await patternRows(page)).length, 2);
    dialogs.next(true);
    await page.click('#resetMeetingPatterns');
    assert.deepEqual(await patternRows(page), FIRST_PATTERNS);
    assert.equal(await storedJson(page, 'meetingPatterns'), null);
    assert.deepEqual((await offPattern(page)).marked, before.marked);
    assert.match(dialogs.messages().at(-1), /schedule's own/);
    assertNoPageErrors(errors);
  });

  test('with every pattern removed nothing is checked; a card opens its course in the editor', async (t) => {
    const { page, errors } = await openRules(t);
    await page.click('#offPatternContent .rules-edit-btn');
    assert.equal(await page.inputValue('#editCRNInput'), CRN_3310);
    await page.click('#editModal .close-btn');
    await openPanel(page, 'meetingPatterns');
    for (const text of FIRST_PATTERNS) await page.click(`#meetingPatternList button[aria-label="Remove ${text}"]`);
    assert.deepEqual(await patternRows(page), []);
    assert.equal(await page.textContent('#meetingPatternList'), 'No standard patterns: meeting times are not checked.');
    const shown = await offPattern(page);
    assert.deepEqual([shown.count, shown.cards, shown.marked],
      ['No standard meeting patterns are set, so meeting times are not checked.', [], []]);
    assert.deepEqual(await storedJson(page, 'meetingPatterns'), []);
    assertNoPageErrors(errors);
  });
});

// ---- Course sets ----

const setRows = (page) => page.$$eval('#courseSetList .course-set-row', (rows) => rows.map((row) => ({
  name: row.querySelector('.course-set-name').value,
  courses: [...row.querySelectorAll('.course-set-chip > span')].map((chip) => chip.textContent),
  result: row.querySelector('.course-set-result').textContent,
  className: row.querySelector('.course-set-result').className,
})));
const areaResults = (page) => page.$$eval('#courseSetResultList .course-set-result-item', (items) => items.map((item) => [
  item.querySelector('.course-set-result-name').textContent, item.querySelector('.course-set-result').className.replace('course-set-result ', ''),
  item.querySelector('.course-set-result').textContent]));

const FITS = '✅ Students can take all 2 courses together (for example: GEOG 2100-02, GEOG 2500-01)';
const BLOCKED = '❌ No timetable fits GEOG 2100 and GEOG 2500 together';

async function addSet(page, name, numbers) {
  await page.fill('#courseSetName', name);
  for (const number of numbers) {
    await page.fill('#courseSetCourse', number);
    await page.click('#courseSetAddCourse');
  }
  await page.click('#courseSetForm button[type="submit"]');
}

describe('course sets', () => {
  test('adding from the working list\'s course numbers, results in the row and the conflict area, changes in place, a reload', async (t) => {
    const { page, errors } = await openRules(t);
    await openPanel(page, 'courseSets');
    assert.equal(await page.textContent('#courseSets > summary'), 'Course Sets');
    assert.deepEqual(await page.$$eval('#courseSetCourseNumbers option', (options) => options.map((option) => option.value)),
      ['GEOG 1001', 'GEOG 1002', 'GEOG 2100', 'GEOG 2500', 'GEOG 3310', 'GEOG 4000']);
    assert.equal(await page.getAttribute('#courseSetCourse', 'list'), 'courseSetCourseNumbers');
    assert.equal(await page.isVisible('#courseSetResults'), false, 'no sets, no results');

    // A set is refused without a course or a name; the courses picked stay for the next try.
    await page.fill('#courseSetName', 'Year 1');
    await page.click('#courseSetForm button[type="submit"]');
    assert.equal(await page.textContent('#courseSetError'), 'Please add at least one course');
    await addSet(page, '', ['geog 2100']);
    assert.equal(await page.textContent('#courseSetError'), 'Please give the set a name');
    await addSet(page, 'Year 1', ['GEOG 2500']);
    assert.equal(await page.isVisible('#courseSetError'), false);
    assert.deepEqual(await setRows(page), [
      { name: 'Year 1', courses: ['GEOG 2100', 'GEOG 2500'], result: FITS, className: 'course-set-result course-set-ok' }]);
    assert.deepEqual(await areaResults(page), [['Year 1', 'course-set-ok', FITS]]);
    assert.equal(await page.textContent('#courseSetResultsTitle'), 'Course Sets');

    // Changed in place: a course added (one without sections is named missing), removed, the set renamed.
    const row = page.locator('#courseSetList .course-set-row').first();
    await row.locator('.course-set-course').fill('GEOG 9999');
    await row.locator('.course-set-add button').click();
    assert.deepEqual((await setRows(page))[0].result, '❌ GEOG 9999 has no sections in the working list');
    assert.equal((await setRows(page))[0].className, 'course-set-result course-set-blocked');
    await page.click('#courseSetList button[aria-label="Remove GEOG 9999 from Year 1"]');
    await page.fill('#courseSetList .course-set-name', 'Year 1 core');
    await page.press('#courseSetList .course-set-name', 'Tab');
    await addSet(page, 'Evening', ['GEOG 3310']);
    assert.deepEqual((await setRows(page)).map((set) => [set.name, set.courses]),
      [['Year 1 core', ['GEOG 2100', 'GEOG 2500']], ['Evening', ['GEOG 3310']]]);
    // A name another set has is refused and the old one comes back.
    await page.fill('#courseSetList .course-set-row >> nth=1 >> .course-set-name', 'year 1 CORE');
    await page.press('#courseSetList .course-set-row >> nth=1 >> .course-set-name', 'Enter');
    await waitForToast(page, '❌ A set named "year 1 CORE" already exists');
    assert.equal((await setRows(page))[1].name, 'Evening');
    assert.deepEqual(await storedJson(page, 'courseSets'), [
      { name: 'Year 1 core', courses: ['GEOG 2100', 'GEOG 2500'] }, { name: 'Evening', courses: ['GEOG 3310'] }]);

    await reloadAfterStorage(page);
    await openEditTab(page);
    await openPanel(page, 'courseSets');
    assert.deepEqual((await setRows(page)).map((set) => set.name), ['Year 1 core', 'Evening']);
    assert.deepEqual((await areaResults(page))[0], ['Year 1 core', 'course-set-ok', FITS]);
    await page.click('#courseSetList button[aria-label="Remove the set Year 1 core"]');
    assert.deepEqual((await setRows(page)).map((set) => set.name), ['Evening']);
    assert.deepEqual(await storedJson(page, 'courseSets'), [{ name: 'Evening', courses: ['GEOG 3310'] }]);
    assertNoPageErrors(errors);
  });
});

// ---- The save's warnings ----

describe('the save warnings', () => {
  test('a save off the patterns and a save that blocks a set each warn, and the save stands', async (t) => {
    const { page, errors } = await openRules(t);
    await openPanel(page, 'courseSets');
    await addSet(page, 'Year 1', ['GEOG 2100', 'GEOG 2500']);

    // GEOG 2100's Tuesday section moved onto GEOG 2500's only time: the set no longer fits. The new time is
    // a standard one, so no pattern warning.
    await openCourse(page, CRN_2100_02);
    await fillEditor(page, { days: 'MWF', start: '09:00AM', end: '09:50AM' });
    await saveEditor(page);
    await waitForToast(page, '✅ Course saved successfully!');
    await waitForToast(page, '⚠️ Students can no longer take the course set "Year 1" together');
    assert.equal(await page.isVisible('#editModal'), false);
    assert.deepEqual(await areaResults(page), [['Year 1', 'course-set-blocked', BLOCKED]]);
    assert.equal((await setRows(page))[0].result, BLOCKED);
    assert.equal(await page.evaluate((number) => editedCourses.find((record) => record.crn === number).days, CRN_2100_02), 'MWF');

    // A save off the patterns warns and is saved; the course's card and marks follow it.
    await openCourse(page, CRN_3310);
    await fillEditor(page, { start: '01:00PM', end: '02:10PM' });
    await saveEditor(page);
    await waitForToast(page, '⚠️ GEOG 3310 meets outside the standard meeting patterns');
    assert.equal(await page.evaluate((number) => editedCourses.find((record) => record.crn === number).time.raw, CRN_3310),
      '01:00PM - 02:10PM');
    assert.match((await offPattern(page)).cards[0], /Time: 01:00PM - 02:10PM/);

    // A save that changes neither rule's answer says nothing of them.
    await openCourse(page, records[0].crn);
    await fillEditor(page, { title: 'Renamed' });
    await saveEditor(page);
    await waitForToast(page, '✅ Course saved successfully!');
    assert.deepEqual((await toastTexts(page)).filter((text) => text.startsWith('⚠️') && !/3310|Year 1/.test(text)), []);
    assertNoPageErrors(errors);
  });
});

// ---- The sets file ----

async function chooseSetsFile(page, content, name = 'course_sets.json') {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#importCourseSets')]);
  await chooser.setFiles({ name, mimeType: 'application/json', buffer: Buffer.from(content) });
}

describe('the course sets file', () => {
  test('exported as course_sets.json and imported into another page; a bad file changes nothing, with one error', async (t) => {
    const { page, errors } = await openRules(t);
    await openPanel(page, 'courseSets');
    await addSet(page, 'Year 1', ['GEOG 2100', 'GEOG 2500']);
    await addSet(page, 'Evening "late"', ['GEOG 3310']);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#exportCourseSets')]);
    assert.equal(download.suggestedFilename(), 'course_sets.json');
    const text = readFileSync(await download.path(), 'utf8');
    assert.deepEqual(JSON.parse(text), [
      { name: 'Year 1', courses: ['GEOG 2100', 'GEOG 2500'] }, { name: 'Evening "late"', courses: ['GEOG 3310'] }]);

    // Another page with a set of its own: the file's sets join it.
    const other = await openRules(t);
    await openPanel(other.page, 'courseSets');
    await addSet(other.page, 'Seminars', ['GEOG 4000']);
    await chooseSetsFile(other.page, text);
    await waitForToast(other.page, '📥 Imported 2 course sets from course_sets.json');
    assert.deepEqual((await setRows(other.page)).map((set) => [set.name, set.result]), [
      ['Seminars', '✅ Students can take GEOG 4000 (for example: GEOG 4000-01)'],
      ['Year 1', FITS],
      ['Evening "late"', '✅ Students can take GEOG 3310 (for example: GEOG 3310-01)'],
    ]);

    // Bad files: each gives one error toast, and the sets and their storage stay as they were.
    const stored = await storedJson(other.page, 'courseSets');
    const bad = [
      ['notes.json', 'GEOG 2100, GEOG 2500', '❌ notes.json is not a course sets file: it is not JSON'],
      ['course_sets.json', '[{"name":"Year 2"}]', '❌ course_sets.json is not a course sets file: set 1 has no list of course numbers'],
    ];
    for (const [name, content, message] of bad) {
      await chooseSetsFile(other.page, content, name);
      await waitForToast(other.page, message);
      assert.deepEqual(await storedJson(other.page, 'courseSets'), stored);
      assert.equal((await setRows(other.page)).length, 3);
    }
    assert.deepEqual(await other.page.evaluate(() => window.toastLogForTest.texts.filter((message) => message.startsWith('❌'))),
      bad.map(([, , message]) => message));
    assertNoPageErrors([...errors, ...other.errors]);
  });
});

// ---- Keyboard and axe ----

describe('keyboard and accessibility', () => {
  test('both panels work from the keyboard alone', async (t) => {
    const { page, errors } = await openRules(t);
    await page.focus('#meetingPatterns > summary');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#meetingPatterns[open]');
    await page.focus('#meetingPatternForm input[value="T"]');
    await page.keyboard.press('Space');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Space');
    // The time fields' own keys are the browser's; their values go in as typed text would.
    await page.fill('#patternStart', '08:00');
    await page.fill('#patternEnd', '08:50');
    await page.focus('#patternEnd');
    await page.keyboard.press('Enter');
    assert.deepEqual(await patternRows(page), ['TW 8:00 AM – 8:50 AM', ...FIRST_PATTERNS]);
    // Removing a row leaves the keyboard on the next row's button.
    await page.focus('#meetingPatternList button[aria-label="Remove TW 8:00 AM – 8:50 AM"]');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), `Remove ${FIRST_PATTERNS[0]}`);

    await page.focus('#courseSets > summary');
    await page.keyboard.press('Enter');
    await page.focus('#courseSetName');
    await page.keyboard.type('Year 1');
    await page.keyboard.press('Tab');
    // Enter picks a course; several may be typed at once.
    await page.keyboard.type('GEOG 2100, GEOG 2500');
    await page.keyboard.press('Enter');
    assert.deepEqual(await page.$$eval('#courseSetPicked .course-set-chip > span', (chips) => chips.map((chip) => chip.textContent)),
      ['GEOG 2100', 'GEOG 2500']);
    await page.focus('#courseSetForm button[type="submit"]');
    await page.keyboard.press('Enter');
    assert.equal((await setRows(page))[0].result, FITS);
    // A course added to the set by Enter in its row keeps the keyboard there.
    await page.focus('#courseSetList .course-set-course');
    await page.keyboard.type('GEOG 3310');
    await page.keyboard.press('Enter');
    assert.deepEqual((await setRows(page))[0].courses, ['GEOG 2100', 'GEOG 2500', 'GEOG 3310']);
    assert.equal(await page.evaluate(() => document.activeElement.classList.contains('course-set-course')), true);
    assertNoPageErrors(errors);
  });

  test('axe finds no serious problem with both panels open, a card, a set and its results', async (t) => {
    const { page } = await openRules(t);
    await openPanel(page, 'meetingPatterns');
    await openPanel(page, 'courseSets');
    await addSet(page, 'Year 1', ['GEOG 2100', 'GEOG 2500']);
    await addPattern(page, 'MW', '13:00', '13:00');
    assert.deepEqual(await seriousViolations(page), []);
  });
});

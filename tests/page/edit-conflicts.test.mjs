// Edit-mode conflict check: grouping by shared days and overlap window, the cards, and the separate ignore store.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { pathToFileURL } from 'node:url';
import { course, makePage, launchBrowser, openPage, newQuickPage, reloadAfterStorage } from './support/browser.mjs';
import { openEditTab, answerDialogs, fillEditor, saveEditor, openCourse, toastTexts, injectedElements } from './support/edit.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

async function editPage(t, courses, context) {
  // A shared context keeps localStorage across pages and reloads; otherwise each test has its own.
  const file = makePage(courses);
  const opened = context ? { context, page: await newQuickPage(context) } : await openPage(browser, file);
  if (context) await opened.page.goto(pathToFileURL(file).href);
  else t.after(() => opened.context.close());
  const dialogs = answerDialogs(opened.page);
  await openEditTab(opened.page);
  return { ...opened, dialogs };
}

// Every card of the edit list, hidden ones included.
function cards(page) {
  return page.$$eval('#editConflictsContent .conflict-group', (groups) => groups.map((group) => ({
    id: group.id,
    signature: group.dataset.signature,
    hidden: getComputedStyle(group).display === 'none',
    header: group.querySelector('.conflict-header').textContent,
    days: group.querySelector('p strong')?.textContent,
    crns: [...group.querySelectorAll('.conflict-course-details')].map((details) => /CRN: (\S+)/.exec(details.textContent)[1]),
  })));
}

const summary = (page) => page.$eval('#editConflictsContent', (content) => content.querySelector('strong').textContent);

test('staggered clashes split into one entry per overlap window, where the room report shows one group', async (t) => {
  const { page, errors } = await editPage(t, [
    course({ crn: 'A', course_number: 'GEOG A', days: 'MW', start: '09:00AM', end: '10:15AM' }),
    course({ crn: 'B', course_number: 'GEOG B', days: 'MW', start: '09:30AM', end: '10:45AM' }),
    course({ crn: 'C', course_number: 'GEOG C', days: 'MW', start: '10:00AM', end: '11:15AM' }),
  ]);
  assert.equal(await summary(page), '⚠️ Found 3 conflicts');
  const found = await cards(page);
  assert.deepEqual(found.map((card) => [card.id, card.crns]), [
    ['edit-conflict-0', ['A', 'B']], ['edit-conflict-1', ['A', 'C']], ['edit-conflict-2', ['B', 'C']],
  ]);
  assert.deepEqual(found.map((card) => card.signature), [
    'Harlow Hall 204_MW_09:00AM_A-B', 'Harlow Hall 204_MW_09:00AM_A-C', 'Harlow Hall 204_MW_09:30AM_B-C',
  ]);
  assert.equal(found[0].header, '📍 Harlow Hall 2042 COURSES');
  const paragraph = await page.$eval('#edit-conflict-0 p', (p) => p.textContent);
  assert.equal(paragraph, 'These courses are scheduled in the same room at overlapping times on Monday, Wednesday');
  const details = await page.$eval('#edit-conflict-0 .conflict-course-item', (item) => item.innerText);
  assert.equal(details, 'GEOG A - Introduction to Geography\nCRN: A | Instructor: Halvorsen, M\nTime: 09:00AM - 10:15AM | Days: Monday, Wednesday');

  await page.click('.tab-btn[data-tab="room-conflicts"]');
  assert.equal(await page.locator('#conflictsContent .conflict-group').count(), 1);
  assert.deepEqual(errors, []);
});

test('which pairs clash and how the shared days are named', async (t) => {
  const cases = [
    { name: 'T and R clash names Thursday first', a: { days: 'TR' }, b: { days: 'RT' }, days: 'Thursday, Tuesday' },
    { name: 'MWF against MW shares M and W', a: { days: 'MWF' }, b: { days: 'WM' }, days: 'Monday, Wednesday' },
    { name: 'MWF against FWM in sorted letter order', a: { days: 'MWF' }, b: { days: 'FWM' }, days: 'Friday, Monday, Wednesday' },
    { name: 'no common day', a: { days: 'TR' }, b: { days: 'MW' }, days: null },
    { name: 'touching ends', a: { end: '10:50AM' }, b: { start: '10:50AM', end: '11:40AM' }, days: null },
    { name: 'cross-listed sections', a: { section: '01' }, b: { section: '02', title: 'Introduction to Geography' }, days: null },
    { name: 'same room in other case and spacing', a: { building: 'Main Hall', room: 'B12' }, b: { building: 'main  hall', room: ' b12' }, days: 'Monday, Wednesday', room: '📍 Main Hall B12' },
    { name: 'building not specified', a: { building: 'Not specified' }, b: { building: 'Not specified' }, days: null },
    { name: 'room not specified', a: { room: 'Not specified' }, b: { room: 'Not specified' }, days: null },
  ];
  const courses = [];
  cases.forEach(({ a, b }, index) => {
    const room = `R${index}`;
    courses.push(course({ crn: `${index}a`, room, start: '10:00AM', end: '10:50AM', ...a }));
    courses.push(course({ crn: `${index}b`, room, start: '10:00AM', end: '10:50AM', title: 'Second', ...b }));
  });
  const { page } = await editPage(t, courses);
  const found = await cards(page);
  for (const [index, { name, days, room }] of cases.entries()) {
    const card = found.find((candidate) => candidate.crns.includes(`${index}a`));
    if (days === null) {
      assert.equal(card, undefined, name);
    } else {
      assert.equal(card?.days, days, name);
      if (room) assert.ok(card.header.startsWith(room), name);
    }
  }
});

test('a clash of two records with one CRN lists that course once', async (t) => {
  const { page } = await editPage(t, [
    course({ crn: '99', title: 'One' }), course({ crn: '99', title: 'Two' }), course({ crn: '100', title: 'Three', days: 'T' }),
    course({ crn: '5', title: 'Four', days: 'T' }),
  ]);
  const found = await cards(page);
  assert.deepEqual(found.map((card) => [card.header, card.crns, card.signature]), [
    ['📍 Harlow Hall 2041 COURSES', ['99'], 'Harlow Hall 204_MW_09:00AM_99'],
    ['📍 Harlow Hall 2042 COURSES', ['100', '5'], 'Harlow Hall 204_T_09:00AM_100-5'],
  ]);
});

test('the list follows edits at once; no clash gives the plain message and no reset button', async (t) => {
  const { page } = await editPage(t, [course({ crn: '1', start: '10:00AM', end: '10:50AM' })]);
  const content = () => page.textContent('#editConflictsContent');
  assert.equal(await content(), '✅ No conflicts detected! All courses are scheduled without overlap.');

  await page.click('text=➕ Add New Course');
  await fillEditor(page, { crn: '2', course_num: '2000', title: 'Added', instructor: 'Baker, B', days: 'W',
    start: '10:30AM', end: '11:20AM', building: 'Harlow Hall', room: '204' });
  await saveEditor(page);
  assert.deepEqual((await cards(page)).map((card) => [card.crns, card.days]), [[['1', '2'], 'Wednesday']]);

  await openCourse(page, '2');
  await fillEditor(page, { start: '10:50AM', end: '11:40AM' });
  await saveEditor(page);
  assert.equal(await content(), '✅ No conflicts detected! All courses are scheduled without overlap.');

  // A saved course without building or room is stored as "Not specified" and never listed.
  await openCourse(page, '2');
  await fillEditor(page, { start: '10:00AM', end: '10:50AM', building: '', room: '' });
  await saveEditor(page);
  assert.equal(await content(), '✅ No conflicts detected! All courses are scheduled without overlap.');
});

test('ignoring uses its own store, survives a reload, and a single ignored entry can be shown again', async (t) => {
  const context = await browser.newContext();
  t.after(() => context.close());
  const fixture = [
    course({ crn: '1', days: 'MW' }), course({ crn: '2', days: 'MW', title: 'Other' }),
    course({ crn: '3', days: 'T', room: '9' }), course({ crn: '4', days: 'T', room: '9', title: 'Other' }),
  ];
  const { page, dialogs } = await editPage(t, fixture, context);
  const stored = () => page.evaluate(() => ({
    edit: localStorage.getItem('editIgnoredConflicts'), room: localStorage.getItem('ignoredConflicts'),
  }));
  const resetButton = '#editConflictsContent button.edit-action-btn';

  await page.click('#edit-conflict-0 .conflict-ignore-btn');
  let found = await cards(page);
  assert.deepEqual(found.map((card) => card.hidden), [true, false]);
  assert.equal(await summary(page), '⚠️ Found 2 conflicts', 'ignored entries still count');
  assert.deepEqual(await stored(), { edit: JSON.stringify([found[0].signature]), room: null });
  assert.equal(await page.textContent(resetButton), '↶ Reset All Ignored Conflicts (1)');

  // The room report knows nothing of it, and the reverse.
  await page.click('.tab-btn[data-tab="room-conflicts"]');
  assert.equal(await page.locator('#conflictsContent .conflict-group:not(.conflict-hidden)').count(), 2);
  await page.click('#conflict-1 .conflict-ignore-btn');
  await openEditTab(page);
  assert.deepEqual((await cards(page)).map((card) => card.hidden), [true, false]);
  assert.equal(JSON.parse((await stored()).room).length, 1);

  // After a reload the entry stays hidden; it can be shown and brought back on its own.
  await reloadAfterStorage(page);
  await openEditTab(page);
  assert.deepEqual((await cards(page)).map((card) => card.hidden), [true, false]);
  await page.click('#editConflictsContent button:has-text("Show ignored conflicts (1)")');
  found = await cards(page);
  assert.equal(found[0].hidden, false);
  assert.equal(await page.textContent('#edit-conflict-0 .conflict-ignore-btn'), '↶ Show');
  assert.ok(found[0].header.endsWith('(Previously Ignored)'));
  await page.click('#edit-conflict-0 .conflict-ignore-btn');
  assert.deepEqual((await cards(page)).map((card) => card.hidden), [false, false]);
  assert.equal(await page.textContent('#edit-conflict-0 .conflict-ignore-btn'), '✕ Ignore');
  assert.deepEqual((await stored()).edit, '[]');
  assert.equal(await page.locator(resetButton).count(), 0);

  // Reset: a cancelled confirmation keeps the list; a confirmed one empties it and removes the key, no toast.
  await page.click('#edit-conflict-0 .conflict-ignore-btn');
  await page.click('#edit-conflict-1 .conflict-ignore-btn');
  assert.equal(await page.textContent(resetButton), '↶ Reset All Ignored Conflicts (2)');
  dialogs.next(false);
  await page.click(resetButton);
  assert.equal(dialogs.seen.at(-1).message, 'Are you sure you want to reset all ignored conflicts? They will all be shown again.');
  assert.equal(JSON.parse((await stored()).edit).length, 2);
  dialogs.next(true);
  await page.click(resetButton);
  assert.deepEqual((await cards(page)).map((card) => card.hidden), [false, false]);
  assert.equal((await stored()).edit, null);
  assert.notEqual((await stored()).room, null, 'the room report keeps its own list');
  assert.deepEqual(await toastTexts(page), []);

  // Ignored entries with no clash left: the plain message alone.
  await page.click('#edit-conflict-0 .conflict-ignore-btn');
  const other = await newQuickPage(context);
  answerDialogs(other);
  await other.goto(pathToFileURL(makePage([course({ crn: '1' })])).href);
  await openEditTab(other);
  assert.equal(await other.textContent('#editConflictsContent'),
    '✅ No conflicts detected! All courses are scheduled without overlap.');
});

test('room names and course text stay text in the cards and the signature', async (t) => {
  const hostile = '<img src=x onerror=alert(1)>';
  const { page, dialogs } = await editPage(t, [
    course({ crn: '1', building: `"'><b>`, room: hostile, title: hostile }),
    course({ crn: '2', building: `"'><b>`, room: hostile, title: 'Other', instructor: `<script>alert(3)</script>` }),
  ]);
  const [card] = await cards(page);
  assert.equal(card.header, `📍 "'><b> ${hostile}2 COURSES`);
  assert.equal(card.signature, `"'><b> ${hostile}_MW_09:00AM_1-2`);
  await page.click('#edit-conflict-0 .conflict-ignore-btn');
  assert.deepEqual(JSON.parse(await page.evaluate(() => localStorage.getItem('editIgnoredConflicts'))), [card.signature]);
  assert.equal(await injectedElements(page), 0);
  assert.deepEqual(dialogs.seen, []);
});

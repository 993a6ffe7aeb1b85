// Room conflict report: detection per room, grouping, signatures, the report, ignoring, reset, and the grid's marks.
import { before, after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { course, launchBrowser, reloadAfterStorage } from './support/browser.mjs';
import { openCourses, conflictCards, chooseLevel, gridNumbers, assertNoPageErrors } from './support/view.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

// A course in Main Hall B12 on MW; `crn` names it in the expectations.
const inRoom = (crn, start, end, fields = {}) => course({
  crn, course_number: `GEOG ${crn}`, title: `Course ${crn}`, instructor: `Teacher ${crn}`,
  building: 'Main Hall', room: 'B12', days: 'MW', start, end, ...fields,
});

async function detected(page) {
  return page.evaluate(() => roomConflicts.map((group) => [group.room, group.courses.map((c) => c.crn)]));
}

async function openReport(t, records) {
  const opened = await openCourses(t, browser, records);
  await opened.page.click('.tab-btn[data-tab="room-conflicts"]');
  return opened;
}

describe('detection', () => {
  const cases = [
    ['meetings that touch do not clash',
      [inRoom('1', '10:00AM', '10:50AM'), inRoom('2', '10:50AM', '11:40AM', { days: 'WF' })], []],
    ['five minutes of overlap on the shared Wednesday clash',
      [inRoom('1', '10:00AM', '10:50AM'), inRoom('2', '10:45AM', '11:35AM', { days: 'WF' })],
      [['Main Hall B12', ['1', '2']]]],
    ['no common day, no clash',
      [inRoom('1', '10:00AM', '10:50AM', { days: 'TR' }), inRoom('2', '10:00AM', '10:50AM')], []],
    ['a cross-listed pair is not reported',
      [inRoom('1', '10:00AM', '10:50AM', { title: 'Maps', instructor: 'Ng' }),
        inRoom('2', '10:00AM', '10:50AM', { title: 'Maps', instructor: 'Ng', section: '02' })], []],
    ['a third course clashing with a cross-listed pair makes one group of three',
      [inRoom('1', '10:00AM', '10:50AM', { title: 'Maps', instructor: 'Ng' }),
        inRoom('2', '10:00AM', '10:50AM', { title: 'Maps', instructor: 'Ng' }),
        inRoom('3', '10:30AM', '11:20AM')],
      [['Main Hall B12', ['1', '3', '2']]]],
    ['building and room texts are compared without case and spacing; the first record names the room',
      [inRoom('1', '10:00AM', '10:50AM', { building: 'main  hall', room: ' b12' }),
        inRoom('2', '10:00AM', '10:50AM', { building: 'Main\tHall ', room: 'B12' })],
      [['main  hall  b12', ['1', '2']]]],
    ['TBA rooms of one building still clash with each other',
      [inRoom('1', '10:00AM', '10:50AM', { room: 'TBA' }), inRoom('2', '10:30AM', '11:20AM', { room: 'TBA' })],
      [['Main Hall TBA', ['1', '2']]]],
    ['a building or room "Not specified" is never tested',
      [inRoom('1', '10:00AM', '10:50AM', { building: 'Not specified' }),
        inRoom('2', '10:00AM', '10:50AM', { building: 'Not specified' }),
        inRoom('3', '10:00AM', '10:50AM', { room: 'Not specified' }),
        inRoom('4', '10:00AM', '10:50AM', { room: 'Not specified' })], []],
    ['a chain A-B, B-C joins one group',
      [inRoom('A', '09:00AM', '10:00AM'), inRoom('B', '09:30AM', '10:45AM'), inRoom('C', '10:30AM', '11:30AM')],
      [['Main Hall B12', ['A', 'B', 'C']]]],
    ['groups never merge: C joins the first group and stays in its own',
      [inRoom('A', '09:00AM', '10:00AM'), inRoom('C', '10:30AM', '11:30AM'),
        inRoom('D', '11:00AM', '12:00PM'), inRoom('B', '09:30AM', '10:45AM')],
      [['Main Hall B12', ['A', 'B', 'C']], ['Main Hall B12', ['C', 'D']]]],
    ['rooms are reported in order of first appearance',
      [inRoom('1', '10:00AM', '10:50AM', { room: 'Z9' }), inRoom('2', '01:00PM', '01:50PM'),
        inRoom('3', '01:00PM', '01:50PM'), inRoom('4', '10:00AM', '10:50AM', { room: 'Z9' })],
      [['Main Hall Z9', ['1', '4']], ['Main Hall B12', ['2', '3']]]],
    ['a course with unreadable times clashes with nothing',
      [inRoom('1', 'TBA', 'TBA'), inRoom('2', '12:00AM', '11:59PM')], []],
    ['a founding pair with one CRN is kept whole',
      [inRoom('7', '10:00AM', '10:50AM'), inRoom('7', '10:00AM', '11:00AM')],
      [['Main Hall B12', ['7', '7']]]],
  ];
  for (const [name, records, expected] of cases) {
    test(name, async (t) => {
      const { page } = await openCourses(t, browser, records);
      assert.deepEqual(await detected(page), expected);
    });
  }

  test('the signature is room, first course days and start, and the CRNs in code-unit order', async (t) => {
    const { page } = await openReport(t, [
      inRoom('99', '10:00AM', '10:50AM', { days: 'MWF' }), inRoom('100', '10:30AM', '11:20AM', { days: 'W' }),
    ]);
    assert.equal(await page.evaluate(() => RoomClashes.getConflictSignature(roomConflicts[0])), 'Main Hall B12_MWF_10:00AM_100-99');
    assert.equal((await conflictCards(page))[0].signature, 'Main Hall B12_MWF_10:00AM_100-99');
  });
});

describe('report', () => {
  test('no clash and no unspecified room: one all-clear line, no reset even with stored signatures', async (t) => {
    const { page } = await openCourses(t, browser, [inRoom('1', '10:00AM', '10:50AM')]);
    await page.evaluate(() => localStorage.setItem('ignoredConflicts', '["elsewhere"]'));
    await reloadAfterStorage(page);
    await page.click('.tab-btn[data-tab="room-conflicts"]');
    assert.deepEqual(await page.$$eval('#conflictsContent > *', (items) => items.map((i) => [i.className, i.textContent])),
      [['no-conflicts', '✅ No room conflicts detected! All courses are scheduled without overlap.']]);
  });

  test('one unspecified room: singular notice, plural badge, its card, then the assigned-rooms line', async (t) => {
    const { page } = await openReport(t, [
      inRoom('1', '10:00AM', '10:50AM', { room: 'tba', days: 'TR' }),
      inRoom('2', '10:00AM', '10:50AM', { building: 'Not specified', room: '101' }),
    ]);
    const text = await page.locator('#conflictsContent').innerText();
    assert.equal(text, [
      '📋 Found 1 course with unspecified rooms',
      'The following courses do not have room assignments:',
      '📍 Unspecified Rooms',
      '1 COURSES',
      'GEOG 1 - Course 1',
      'CRN: 1 | Instructor: Teacher 1',
      'Time: 10:00AM - 10:50AM | Days: Tuesday, Thursday | Room: tba',
      '✅ No room conflicts detected for assigned rooms.',
    ].join('\n'));
  });

  test('unspecified rooms are found by room text alone, in data order', async (t) => {
    const { page } = await openReport(t, [
      inRoom('1', '10:00AM', '10:50AM', { room: '   ' }),
      inRoom('2', '10:00AM', '10:50AM', { room: 'Not specified' }),
      inRoom('3', '10:00AM', '10:50AM', { room: 'TBD Lab', days: 'F' }),
      inRoom('4', '10:00AM', '10:50AM', { room: 'Outback 3', days: 'T' }),
      inRoom('5', '10:00AM', '10:50AM', { building: 'TBA', room: '101', days: 'R' }),
    ]);
    const text = await page.locator('#conflictsContent').innerText();
    assert.match(text, /^📋 Found 4 courses with unspecified rooms\n/);
    assert.match(text, /\n4 COURSES\n/);
    assert.deepEqual([...text.matchAll(/^GEOG (\d+) - /gm)].map((m) => m[1]), ['1', '2', '3', '4']);
  });

  test('conflict cards: count, header, severity, explanation and one entry per course', async (t) => {
    const { page } = await openReport(t, [
      inRoom('A', '09:00AM', '10:00AM'), inRoom('C', '10:30AM', '11:30AM'),
      inRoom('D', '11:00AM', '12:00PM', { days: 'MTW' }), inRoom('B', '09:30AM', '10:45AM'),
    ]);
    const text = await page.locator('#conflictsContent').innerText();
    assert.match(text, /^⚠️ Found 2 room conflicts\nThe following rooms have multiple courses scheduled at overlapping times:\n/);
    const cards = await conflictCards(page);
    assert.deepEqual(cards.map(({ id, room, severity, button, crns, hidden }) => ({ id, room, severity, button, crns, hidden })), [
      { id: 'conflict-0', room: '📍 Main Hall B12', severity: '3 COURSES', button: '✕ Ignore', crns: ['A', 'B', 'C'], hidden: false },
      { id: 'conflict-1', room: '📍 Main Hall B12', severity: '2 COURSES', button: '✕ Ignore', crns: ['C', 'D'], hidden: false },
    ]);
    const second = (await page.locator('#conflict-1').innerText()).replace(/\n+/g, '\n');
    assert.equal(second, [
      '✕ Ignore',
      '📍 Main Hall B12',
      '2 COURSES',
      'These courses are scheduled in the same room at overlapping times:',
      'GEOG C - Course C',
      'CRN: C | Instructor: Teacher C',
      'Time: 10:30AM - 11:30AM | Days: Monday, Wednesday',
      'GEOG D - Course D',
      'CRN: D | Instructor: Teacher D',
      'Time: 11:00AM - 12:00PM | Days: Monday, Tuesday, Wednesday',
      '🔎 Free rooms',
    ].join('\n'));
    assert.equal(await page.locator('#conflictsContent .btn-secondary').count(), 0);
  });

  // Read in the task that shows the tab, before the browser has drawn a frame: cards that waited for a
  // first look at the screen would be left out of the text, as a busy machine showed.
  test('the cards are in the rendered text as soon as their tab is shown', async (t) => {
    const { page } = await openCourses(t, browser, [
      inRoom('A', '09:00AM', '10:00AM', { instructor: 'Same, T' }), inRoom('B', '09:30AM', '10:45AM', { instructor: 'Same, T' }),
    ]);
    const texts = await page.evaluate(() => [['room-conflicts', 'conflictsContent'], ['room-conflicts', 'instructorConflicts'],
      ['edit-schedule', 'editConflictsContent']].map(([tab, id]) => {
      switchTab(tab);
      return document.getElementById(id).innerText;
    }));
    for (const text of texts) assert.match(text, /CRN: A \|[^]*CRN: B \|/, text);
  });

  test('a single group is counted in the singular; the filters do not narrow the report', async (t) => {
    const { page } = await openReport(t, [inRoom('1', '10:00AM', '10:50AM'), inRoom('2', '10:30AM', '11:20AM')]);
    await page.click('#instructorDropdownBtn');
    await page.click('#instructorDropdown >> text=Clear All');
    await chooseLevel(page, 'Grad (>= 6000)');
    await page.click('.tab-btn[data-tab="room-conflicts"]');
    assert.match(await page.locator('#conflictsContent').innerText(), /^⚠️ Found 1 room conflict\n/);
    assert.equal((await conflictCards(page)).length, 1);
  });
});

// Two rooms, each with one clashing pair; course 3 also meets with 4 in room R2.
const twoRooms = () => [
  inRoom('1', '10:00AM', '10:50AM', { room: 'R1' }), inRoom('2', '10:30AM', '11:20AM', { room: 'R1' }),
  inRoom('3', '01:00PM', '01:50PM', { room: 'R2', course_number: 'GEOG 6003' }),
  inRoom('4', '01:30PM', '02:20PM', { room: 'R2' }),
];

async function marks(page) {
  return page.$$eval('#monday .course-block', (blocks) => blocks
    .filter((b) => b.classList.contains('conflict-indicator'))
    .map((b) => b.querySelector('.course-number').textContent));
}

async function stored(page) {
  return page.evaluate(() => localStorage.getItem('ignoredConflicts'));
}

describe('ignoring', () => {
  test('Ignore hides the card, stores it, unmarks its courses, and survives a reload', async (t) => {
    const { page, errors } = await openReport(t, twoRooms());
    assert.deepEqual(await marks(page), ['GEOG 1', 'GEOG 2', 'GEOG 6003', 'GEOG 4']);
    await page.click('#conflict-0 .conflict-ignore-btn');

    const [first, second] = await conflictCards(page);
    assert.deepEqual([first.hidden, first.visible, first.button], [true, false, '↶ Show']);
    assert.deepEqual([second.hidden, second.visible, second.button], [false, true, '✕ Ignore']);
    assert.match(await page.locator('#conflict-0 .conflict-header').textContent(), /\(Previously Ignored\)$/);
    assert.equal(await stored(page), JSON.stringify(['Main Hall R1_MW_10:00AM_1-2']));
    assert.equal(await page.locator('text=↶ Reset All Ignored Conflicts (1)').count(), 1);
    assert.match(await page.locator('#conflictsContent').innerText(), /^⚠️ Found 2 room conflicts/);
    assert.deepEqual(await marks(page), ['GEOG 6003', 'GEOG 4']);

    await reloadAfterStorage(page);
    assert.deepEqual(await marks(page), ['GEOG 6003', 'GEOG 4']);
    await page.click('.tab-btn[data-tab="room-conflicts"]');
    assert.deepEqual((await conflictCards(page)).map((c) => c.hidden), [true, false]);
    assertNoPageErrors(errors);
  });

  test('ignored cards can be shown, and "↶ Show" brings back that one conflict', async (t) => {
    const { page } = await openReport(t, twoRooms());
    await page.click('#conflict-0 .conflict-ignore-btn');
    await page.click('#conflict-1 .conflict-ignore-btn');
    assert.deepEqual((await conflictCards(page)).map((c) => c.visible), [false, false]);

    await page.click('text=👁 Show ignored conflicts (2)');
    assert.deepEqual((await conflictCards(page)).map((c) => [c.hidden, c.visible, c.button]),
      [[true, true, '↶ Show'], [true, true, '↶ Show']]);
    await page.click('#conflict-1 .conflict-ignore-btn');
    assert.deepEqual((await conflictCards(page)).map((c) => [c.hidden, c.visible, c.button]),
      [[true, true, '↶ Show'], [false, true, '✕ Ignore']]);
    assert.equal(await stored(page), JSON.stringify(['Main Hall R1_MW_10:00AM_1-2']));
    assert.deepEqual(await marks(page), ['GEOG 6003', 'GEOG 4']);

    await page.click('text=🙈 Hide ignored conflicts');
    assert.deepEqual((await conflictCards(page)).map((c) => c.visible), [false, true]);
  });

  test('reset asks first; cancelling keeps everything, confirming shows all and forgets the store', async (t) => {
    const { page } = await openReport(t, twoRooms());
    await page.evaluate(() => localStorage.setItem('ignoredConflicts', '["from another page"]'));
    await reloadAfterStorage(page);
    await page.click('.tab-btn[data-tab="room-conflicts"]');
    await page.click('#conflict-0 .conflict-ignore-btn');
    await page.click('#conflict-1 .conflict-ignore-btn');
    assert.deepEqual((await conflictCards(page)).map((c) => c.visible), [false, false]);
    assert.match(await page.locator('#conflictsContent').innerText(), /^⚠️ Found 2 room conflicts/);

    const questions = [];
    let answer = false;
    page.on('dialog', (dialog) => {
      questions.push([dialog.type(), dialog.message()]);
      return answer ? dialog.accept() : dialog.dismiss();
    });
    await page.click('text=↶ Reset All Ignored Conflicts (3)');
    assert.deepEqual(questions, [['confirm',
      'Are you sure you want to reset all ignored conflicts? This will show all conflicts again.']]);
    assert.equal(JSON.parse(await stored(page)).length, 3);
    assert.deepEqual(await marks(page), []);

    answer = true;
    await page.click('text=↶ Reset All Ignored Conflicts (3)');
    assert.equal(await stored(page), null);
    assert.deepEqual((await conflictCards(page)).map((c) => [c.hidden, c.visible]), [[false, true], [false, true]]);
    assert.equal(await page.locator('#conflictsContent .btn-secondary').count(), 0);
    assert.deepEqual(await marks(page), ['GEOG 1', 'GEOG 2', 'GEOG 6003', 'GEOG 4']);
    const toast = page.locator('body > div', { hasText: '↶ All ignored conflicts have been reset' });
    assert.equal(await toast.count(), 1);
    assert.equal(await toast.evaluate((el) => getComputedStyle(el).backgroundColor), 'rgb(66, 133, 244)');
  });

  test('a course is marked by its first group only', async (t) => {
    const split = [
      inRoom('A', '09:00AM', '10:00AM'), inRoom('C', '10:30AM', '11:30AM'),
      inRoom('D', '11:00AM', '12:00PM'), inRoom('B', '09:30AM', '10:45AM'),
    ];
    const { page } = await openReport(t, split);
    await page.click('#conflict-1 .conflict-ignore-btn');
    assert.deepEqual(await marks(page), ['GEOG A', 'GEOG B', 'GEOG C']);
    await page.click('text=👁 Show ignored conflicts (1)');
    await page.click('#conflict-1 .conflict-ignore-btn');
    await page.click('#conflict-0 .conflict-ignore-btn');
    assert.deepEqual(await marks(page), ['GEOG D']);
  });

  test('the grid redrawn after an ignore keeps the level and instructor filters', async (t) => {
    const { page } = await openReport(t, twoRooms());
    await chooseLevel(page, 'Grad (>= 6000)');
    await page.click('#conflict-1 .conflict-ignore-btn');
    assert.deepEqual((await gridNumbers(page)).monday, ['GEOG 6003']);
    assert.deepEqual(await marks(page), []);
  });

  test('an index without a card changes nothing', async (t) => {
    const { page } = await openReport(t, twoRooms());
    await page.evaluate(() => toggleIgnoreConflict('Main Hall R1_MW_10:00AM_1-2', 7));
    assert.deepEqual([await page.evaluate(() => ignoredConflicts.size), await stored(page)], [0, null]);
  });
});

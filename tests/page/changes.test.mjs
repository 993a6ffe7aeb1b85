// The Changes tab: the default sides, cards and change rows after edits, comparing with each kind of file and a bad one, the calendar marks and their setting, the change list download, and hostile text.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { course, makePage, launchBrowser, reloadAfterStorage, workDir } from './support/browser.mjs';
import {
  openOnEditTab, openEditTab, openCourse, fillEditor, saveEditor, exportSchedule, importCSV, workingList, injectedElements,
  waitForToast,
} from './support/edit.mjs';
import { recordToasts, shownToasts, untilToastShown } from './support/toasts.mjs';
import { assertNoPageErrors } from './support/view.mjs';
import { seriousViolations } from './support/a11y.mjs';
import { zip } from '../model/support/zip.mjs';
import { hostileCourses } from '../model/support/fixtures.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const today = () => new Date().toISOString().slice(0, 10);

// Six courses on their own days and times, one per field the table below edits, and two more to
// delete and duplicate. The first starts at "9:05AM", which the editor writes as "09:05AM".
const fixture = () => [
  course({ crn: '20101', course_num: '1001', title: 'Rivers', days: 'MW', start: '9:05AM', end: '09:55AM', instructor: 'Adams, A' }),
  course({ crn: '20102', course_num: '1002', title: 'Deserts', days: 'TR', start: '10:00AM', end: '10:50AM', instructor: 'Baker, B' }),
  course({ crn: '20103', course_num: '1003', title: 'Coasts', days: 'F', start: '11:00AM', end: '11:50AM', instructor: 'Cole, C' }),
  course({ crn: '20104', course_num: '1004', title: 'Cities', days: 'M', start: '01:00PM', end: '01:50PM', instructor: 'Diaz, D' }),
  course({ crn: '20105', course_num: '1005', title: 'Towns', days: 'T', start: '02:00PM', end: '02:50PM', instructor: 'Evans, E' }),
  course({ crn: '20106', course_num: '1006', title: 'Maps', days: 'W', start: '03:00PM', end: '03:50PM', instructor: 'Fox, F' }),
  course({ crn: '20107', course_num: '2000', title: 'Soils', days: 'R', start: '04:00PM', end: '04:50PM', instructor: 'Gray, G' }),
  course({ crn: '20108', course_num: '3000', title: 'Climate', days: 'F', start: '01:00PM', end: '02:15PM', instructor: 'Hill, H' }),
];

// What the tab shows: the two sides, the summary, the no-changes note, and the cards of each section
// (every card: the lists build the rest as a print would, not only what a screen shows).
const changesView = (page) => page.evaluate(() => {
  LongList.finishAll();
  const cards = (kind) => [...document.querySelectorAll(`.change-${kind}`)].map((card) => ({
    crn: card.dataset.crn,
    fields: [...card.querySelectorAll('.change-field')].map((row) => [row.dataset.field, row.textContent]),
  }));
  return {
    sides: document.getElementById('changesSides').textContent,
    summary: document.getElementById('changesSummary').textContent,
    none: document.querySelector('#changesContent .no-changes')?.textContent ?? null,
    counts: ['Added', 'Removed', 'Changed'].map((kind) => document.getElementById(`changes${kind}Count`).textContent),
    added: cards('added'),
    removed: cards('removed'),
    changed: cards('changed'),
    exportDisabled: document.getElementById('exportChangesBtn').disabled,
  };
});

const openChangesTab = (page) => page.click('#changesTabBtn');

async function compareWith(page, name, buffer) {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#compareFileBtn')]);
  await chooser.setFiles({ name, mimeType: 'application/octet-stream', buffer });
}

async function editCourse(page, crn, fields) {
  await openCourse(page, crn);
  await fillEditor(page, fields);
  await saveEditor(page);
}

// One field changed on each of six courses through the editor, then one course deleted, one duplicated and one
// given a new CRN.
const EDITS = [
  ['20101', { title: 'Rivers and Lakes' }, [['title', 'Title: Rivers → Rivers and Lakes']]],
  ['20102', { start: '11:00AM', end: '11:50AM' }, [['start', 'Start: 10:00AM → 11:00AM'], ['end', 'End: 10:50AM → 11:50AM']]],
  ['20103', { days: 'MF' }, [['days', 'Days: F → MF']]],
  ['20104', { room: '118' }, [['room', 'Room: Harlow Hall 204 → Harlow Hall 118']]],
  ['20105', { instructor: 'Okafor, C' }, [['instructor', 'Instructor: Evans, E → Okafor, C']]],
  ['20106', { credits: '4' }, [['credits', 'Credits: 3.00 → 4']]],
];

async function editEverything(page, dialogs) {
  for (const [crn, fields] of EDITS) await editCourse(page, crn, fields);
  dialogs.next(true);
  await openCourse(page, '20107');
  await page.click('#deleteCourseBtn');
  await openCourse(page, '20101');
  await page.click('#duplicateCourseBtn');
  await editCourse(page, '20108', { crn: '29999' });
}

describe('the tab', () => {
  test('by default it compares the scraped schedule with the edits; with none it says so and offers no export', async (t) => {
    const { page, errors } = await openOnEditTab(t, browser, makePage(fixture()));
    await openChangesTab(page);
    const shown = await page.evaluate(() => ({
      panel: getComputedStyle(document.getElementById('changes-tab')).display,
      filterBar: getComputedStyle(document.getElementById('mainCalendarFilters')).display,
      toggle: document.getElementById('showChangesToggle').checked,
      accepts: document.getElementById('compareFileInput').accept,
      buttons: ['compareFileBtn', 'compareResetBtn', 'exportChangesBtn'].map((id) => document.getElementById(id).textContent),
    }));
    assert.deepEqual(shown, {
      panel: 'block', filterBar: 'none', toggle: false, accepts: '.html,.json,.csv,.xlsx',
      buttons: ['📂 Compare with a file…', '↩ Compare with the scraped schedule', '📤 Export Changes'],
    });
    assert.deepEqual(await changesView(page), {
      sides: 'Comparing the scraped schedule (8 courses) with your edits (8 courses)',
      summary: '0 added · 0 removed · 0 changed',
      none: '✅ No changes: the schedule is as scraped.',
      counts: ['0', '0', '0'], added: [], removed: [], changed: [], exportDisabled: true,
    });
    assertNoPageErrors(errors);
  });
});

describe('edits', () => {
  test('one field each way, added, removed, duplicated and re-numbered courses; the open tab follows the working list', async (t) => {
    const { page, errors, dialogs } = await openOnEditTab(t, browser, makePage(fixture()));
    await editEverything(page, dialogs);
    await openChangesTab(page);
    const view = await changesView(page);
    assert.deepEqual(view, {
      sides: 'Comparing the scraped schedule (8 courses) with your edits (8 courses)',
      summary: '2 added · 2 removed · 6 changed',
      none: null,
      counts: ['2', '2', '6'],
      added: [{ crn: '29999', fields: [] }, { crn: '20109', fields: [] }],
      removed: [{ crn: '20107', fields: [] }, { crn: '20108', fields: [] }],
      changed: EDITS.map(([crn, , fields]) => ({ crn, fields })),
      exportDisabled: false,
    });
    // Each card names the course, its section, title, instructor, days, time and room.
    assert.equal(await page.textContent('.change-added[data-crn="29999"]'),
      'GEOG 3000Section 01ClimateCRN: 29999 | Instructor: Hill, HDays: Friday | Time: 01:00PM - 02:15PM | Room: Harlow Hall 204');

    // A change made while the tab is open shows at once, without a tab switch.
    await page.evaluate(() => PageState.deleteCourse('20109'));
    await page.waitForFunction(() => document.getElementById('changesSummary').textContent === '1 added · 2 removed · 6 changed');
    assertNoPageErrors(errors);
  });

  test('repeated CRNs pair by course number and section, in list order; an import is followed', async (t) => {
    const twice = [
      course({ crn: '30000', section: '01', title: 'Lab', days: 'M', room: '101' }),
      course({ crn: '30000', section: '02', title: 'Lab', days: 'T', room: '102' }),
      course({ crn: '30001', section: '01', course_num: '2000', title: 'Lecture', days: 'W' }),
    ];
    const { page, dialogs } = await openOnEditTab(t, browser, makePage(twice));
    const row = (crn, section, room, courseNum = '1001', title = 'Lab') =>
      `${crn},GEOG,${courseNum},${section},${title},3.00,"Halvorsen, M",MW,09:00AM,09:50AM,Harlow Hall,${room},01/12/26 - 04/27/26`;
    // Imported in another order, section 02 in another room and a third section under the same CRN.
    dialogs.next(true);
    await importCSV(page, ['CRN,Subject,CourseNum,Section,Title,Credits,Instructor,Days,StartTime,EndTime,Building,Room,Dates',
      row('30000', '02', '202'), row('30001', '01', '204', '2000', 'Lecture'), row('30000', '03', '303'), row('30000', '01', '101')]
      .join('\n'));
    await waitForToast(page, 'Imported 4 courses successfully!');
    await openChangesTab(page);
    const view = await changesView(page);
    assert.deepEqual([view.summary, view.added, view.removed], ['1 added · 0 removed · 3 changed', [{ crn: '30000', fields: [] }], []]);
    assert.deepEqual(view.changed.map((card) => card.fields.map(([field]) => field)), [['days', 'room'], ['days'], ['days']]);
    assert.deepEqual(view.changed[0].fields[1], ['room', 'Room: Harlow Hall 102 → Harlow Hall 202']);
    assert.match(await page.textContent('.change-added'), /Section 03/);
  });
});

// The files this page exports, and the core's course file, of the working list after the edits.
async function exportedFiles(page, dialogs) {
  const files = await exportSchedule(page, dialogs, 'fall_2025');
  const [spreadsheet] = await Promise.all([page.waitForEvent('download'), page.click('#exportXlsxBtn')]);
  const list = path.join(workDir, `changes-list-${process.pid}.json`);
  const courseFile = path.join(workDir, `changes-course-file-${process.pid}.json`);
  writeFileSync(list, JSON.stringify(await workingList(page)));
  execFileSync(process.env.CORVANE_TEST_COURSE_FILE_TOOL, [list, courseFile]);
  return [
    ...files.map((file) => [file.name, file.bytes]),
    ['courses_data.json', readFileSync(courseFile)],
    ['fall_2025.xlsx', readFileSync(await spreadsheet.path())],
  ];
}

describe('comparing with a file', () => {
  test('each kind of file this tool writes becomes "before"; a bad file changes nothing; reset returns', async (t) => {
    const { page, errors, dialogs } = await openOnEditTab(t, browser, makePage(fixture()));
    await editCourse(page, '20104', { room: '118' });
    dialogs.next(true);
    await openCourse(page, '20107');
    await page.click('#deleteCourseBtn');
    const files = await exportedFiles(page, dialogs);
    assert.deepEqual(files.map(([name]) => name),
      ['fall_2025.html', 'fall_2025.csv', 'fall_2025.json', 'courses_data.json', 'fall_2025.xlsx']);
    await openChangesTab(page);
    await recordToasts(page);

    // The edits match every file made of them.
    for (const [name, bytes] of files) {
      await compareWith(page, name, bytes);
      await page.waitForFunction((wanted) => document.getElementById('changesSides').textContent.startsWith(`Comparing ${wanted} `), name);
      assert.deepEqual(await changesView(page), {
        sides: `Comparing ${name} (7 courses) with your edits (7 courses)`,
        summary: '0 added · 0 removed · 0 changed',
        none: `✅ No changes: your edits match ${name}.`,
        counts: ['0', '0', '0'], added: [], removed: [], changed: [], exportDisabled: true,
      }, name);
    }

    // One more edit shows against each of them alone.
    await openEditTab(page);
    await editCourse(page, '20105', { title: 'Villages' });
    await openChangesTab(page);
    await shownToasts(page);
    for (const [name, bytes] of files) {
      await compareWith(page, name, bytes);
      await page.waitForFunction((wanted) => document.getElementById('changesSides').textContent.startsWith(`Comparing ${wanted} `), name);
      const view = await changesView(page);
      assert.deepEqual([view.summary, view.changed], ['0 added · 0 removed · 1 changed',
        [{ crn: '20105', fields: [['title', 'Title: Towns → Villages']] }]], name);
    }
    assert.deepEqual(await shownToasts(page), []);

    // Files that are none of these: one error toast each, the comparison as it was.
    const shownBefore = await changesView(page);
    const badFiles = [
      ['notes.txt', Buffer.from('Just some notes, nothing more'),
        '❌ notes.txt cannot be compared: it is no calendar page, course file, schedule CSV or spreadsheet of this tool'],
      ['other.html', Buffer.from('<!DOCTYPE html><html><body>A page of another site</body></html>'),
        '❌ other.html cannot be compared: it holds no course data of a calendar page'],
      ['cut.json', Buffer.from('[{"crn": "20101", "time": {'), '❌ cut.json cannot be compared: it is no course file'],
      ['damaged.xlsx', Buffer.concat([Buffer.from([0x50, 0x4b, 0x03, 0x04]), Buffer.alloc(60, 7)]),
        '❌ damaged.xlsx cannot be compared: Not a valid .xlsx file: the zip archive is damaged or incomplete'],
      ['empty.xlsx', zip({ 'readme.txt': 'no workbook' }), '❌ empty.xlsx cannot be compared: The workbook has no sheet to import'],
      ['empty.csv', Buffer.alloc(0),
        '❌ empty.csv cannot be compared: it is no calendar page, course file, schedule CSV or spreadsheet of this tool'],
    ];
    for (const [name, bytes, message] of badFiles) {
      await compareWith(page, name, bytes);
      await untilToastShown(page);
      assert.deepEqual(await shownToasts(page), [message]);
      assert.deepEqual(await changesView(page), shownBefore, name);
    }

    await page.click('#compareResetBtn');
    const view = await changesView(page);
    assert.deepEqual([view.sides, view.summary, view.removed.map((card) => card.crn), view.changed.map((card) => card.crn)], [
      'Comparing the scraped schedule (8 courses) with your edits (7 courses)', '0 added · 1 removed · 2 changed',
      ['20107'], ['20104', '20105'],
    ]);
    assertNoPageErrors(errors);
  });
});

describe('marks on the calendars', () => {
  // Two courses in one room at one time: the conflict frame and a change mark on the same block.
  const records = [
    course({ crn: '1', title: 'Rivers', days: 'M', start: '09:00AM', end: '09:50AM', room: '101', instructor: 'Adams' }),
    course({ crn: '2', title: 'Lakes', days: 'M', start: '09:30AM', end: '10:20AM', room: '101', instructor: 'Baker' }),
    course({ crn: '3', title: 'Hills', days: 'W', start: '01:00PM', end: '01:50PM', room: '102', instructor: 'Cole' }),
  ];
  const marks = (page, prefix) => page.evaluate((columns) => [...document.querySelectorAll(columns)]
    .filter((block) => block.matches('.diff-added, .diff-changed'))
    .map((block) => ({
      title: block.querySelector('.course-name').textContent,
      mark: block.classList.contains('diff-added') ? 'added' : 'changed',
      description: block.getAttribute('aria-description'),
      conflict: block.classList.contains('conflict-indicator'),
      frame: getComputedStyle(block, '::before').borderTopStyle,
    })), ['monday', 'wednesday'].map((day) => `#${prefix}${day} .course-block`).join(', '));

  test('added and changed blocks on both grids, beside the conflict marks; the setting is kept', async (t) => {
    const { page, errors, dialogs } = await openOnEditTab(t, browser, makePage(records));
    await editCourse(page, '2', { instructor: 'Okafor' });
    await openCourse(page, '3');
    await page.click('#duplicateCourseBtn');
    await openChangesTab(page);
    assert.deepEqual([await marks(page, ''), await marks(page, 'edit-')], [[], []], 'off by default');

    await page.check('#showChangesToggle');
    const changed = { title: 'Lakes', mark: 'changed', description: 'changed since the scraped schedule', frame: 'dashed' };
    const added = { title: 'Hills', mark: 'added', description: 'added since the scraped schedule', frame: 'dashed', conflict: false };
    assert.deepEqual(await marks(page, ''), [{ ...changed, conflict: true }]);
    assert.equal(await page.evaluate(() => localStorage.getItem('showChangesOnCalendar')), 'true');
    await openEditTab(page);
    assert.deepEqual(await marks(page, 'edit-'), [{ ...changed, conflict: false }, added]);
    // The room conflict keeps its frame under the mark.
    assert.equal(await page.$eval('#monday .diff-changed', (block) => getComputedStyle(block).borderTopStyle), 'solid');

    // After a reload the box is still ticked; restored edits bring their marks back.
    dialogs.next(true);
    await reloadAfterStorage(page);
    await openEditTab(page);
    await page.click('#restoreEditsBanner button:has-text("Restore")');
    assert.equal(await page.isChecked('#showChangesToggle'), true);
    assert.deepEqual(await marks(page, ''), [{ ...changed, conflict: true }]);
    await openEditTab(page);
    assert.deepEqual(await marks(page, 'edit-'), [{ ...changed, conflict: false }, added]);

    // Compared with a file, the marks name it.
    await openChangesTab(page);
    await compareWith(page, 'plan.json', Buffer.from(JSON.stringify(records.slice(0, 2))));
    await page.waitForFunction(() => document.getElementById('changesSides').textContent.startsWith('Comparing plan.json'));
    assert.deepEqual((await marks(page, '')).map((mark) => mark.description),
      ['changed since plan.json', 'added since plan.json']);

    // Cards and marks add nothing a screen reader or keyboard user would stumble on.
    const found = { changes: await seriousViolations(page) };
    await page.click('#allCoursesTabBtn');
    found['all-courses'] = await seriousViolations(page);
    await openChangesTab(page);
    assert.deepEqual(found, { changes: [], 'all-courses': [] });

    await page.uncheck('#showChangesToggle');
    assert.deepEqual(await marks(page, ''), []);
    await openEditTab(page);
    assert.deepEqual(await marks(page, 'edit-'), []);
    assert.equal(await page.evaluate(() => localStorage.getItem('showChangesOnCalendar')), 'false');
    assertNoPageErrors(errors);
  });
});

describe('the change list', () => {
  test('its file name, its rows and the formula guard', async (t) => {
    const records = [...fixture().slice(0, 3), course({ crn: '20110', course_num: '4000', title: '=HYPERLINK("x","y")' })];
    const { page, errors, dialogs } = await openOnEditTab(t, browser, makePage(records));
    await editCourse(page, '20101', { room: '118', instructor: '+Adams' });
    await openCourse(page, '20103');
    await page.click('#duplicateCourseBtn');
    dialogs.next(true);
    await openCourse(page, '20110');
    await page.click('#deleteCourseBtn');
    await openChangesTab(page);
    await recordToasts(page);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#exportChangesBtn')]);
    const name = `schedule_changes_${today()}.csv`;
    assert.equal(download.suggestedFilename(), name);
    assert.equal(readFileSync(await download.path(), 'utf8'), [
      'Change,CRN,Course,Section,Title,Field,Before,After',
      'Added,20111,GEOG 1003,11,Coasts,,,',
      'Removed,20110,GEOG 4000,01,"\'=HYPERLINK(""x"",""y"")",,,',
      'Changed,20101,GEOG 1001,01,Rivers,Instructor,"Adams, A",\'+Adams',
      'Changed,20101,GEOG 1001,01,Rivers,Room,Harlow Hall 204,Harlow Hall 118',
    ].join('\n'));
    assert.deepEqual(await shownToasts(page), [`📤 Exported: ${name}`]);
    assertNoPageErrors(errors);
  });
});

describe('hostile text', () => {
  test('course text in every field reaches the cards and rows only as text', async (t) => {
    const evil = '<img src=x onerror="window.injected=1">';
    const records = [...hostileCourses(), course({ crn: '20009', title: evil, instructor: evil, building: evil, room: evil })];
    const { page, errors } = await openOnEditTab(t, browser, makePage(records));
    // Every field of every course changed to hostile text, and one course dropped.
    await page.evaluate((text) => {
      const fields = ['status', 'subject', 'course_num', 'section', 'title', 'credits', 'instructor', 'days', 'dates', 'building', 'room'];
      const list = PageState.editedCourses.slice(1).map((record) => {
        const copy = JSON.parse(JSON.stringify(record));
        for (const field of fields) copy[field] = `${field}${text}`;
        copy.time = { start: `${text}1`, end: `${text}2`, raw: text };
        copy.course_number = text;
        return copy;
      });
      PageState.replaceWorkingList(list, new Set(list.map((record) => record.crn)), { reason: 'restore' });
    }, evil);
    await openChangesTab(page);
    await page.check('#showChangesToggle');
    const view = await changesView(page);
    assert.equal(view.summary, '0 added · 1 removed · 5 changed');
    assert.deepEqual(view.changed[4].fields.find(([field]) => field === 'title'),
      ['title', `Title: ${evil} → title${evil}`]);
    assert.equal(await injectedElements(page), 0);
    assert.equal(await page.evaluate(() => window.injected), undefined);
    assert.match(await page.textContent('.change-removed'), /Comma, and "double quotes"/);
    assertNoPageErrors(errors);
  });
});

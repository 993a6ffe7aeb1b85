// The key journeys through the calendar page, written once and run in each engine the page is proven in
// (the engine's test file names it): loading, the filters, the tabs, the dialogs, the editor, kept edits,
// imports, every export read back by its content, the exported page, the keyboard and print.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import ICAL from 'ical.js';
import { course, csvCells } from '../model/support/model.mjs';
import { unzip } from '../model/support/zip.mjs';
import { makeCoursePage, engineDir, startEngine } from './support/engines.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const SAMPLE_LISTING = path.resolve(here, '../../examples/corvane_sample_listing.html');
const EARLY_DATES = '01/12/26 - 03/06/26';
const LATE_DATES = '03/16/26 - 04/27/26';
const BANNER = /^Restore (\d+) unsaved changes from .+\?$/;

// A department's week: three instructors at three levels, one late-starting section, a room clash, and a
// Monday hour where fourteen sections meet at once (more than the grid draws side by side).
function departmentCourses() {
  const courses = [
    course({ crn: '100', course_num: '1001', instructor: 'Adams, J', days: 'MWF', start: '08:00AM', end: '08:50AM', room: '101' }),
    course({ crn: '101', course_num: '3310', instructor: 'Baker, K', days: 'TR', start: '09:30AM', end: '10:45AM', room: '102' }),
    course({ crn: '102', course_num: '6100', instructor: 'Cole, L', days: 'TR', start: '01:00PM', end: '02:15PM', room: '204' }),
    course({ crn: '103', course_num: '3320', instructor: 'Baker, K', days: 'TR', start: '01:00PM', end: '02:15PM', room: '204' }),
    course({ crn: '104', course_num: '1002', instructor: 'Adams, J', days: 'W', start: '02:00PM', end: '03:15PM', room: '110', dates: LATE_DATES }),
    course({ crn: '105', course_num: '1003', instructor: 'Cole, L', days: 'F', start: '10:00AM', end: '11:15AM', room: '110', dates: EARLY_DATES }),
    course({ crn: '106', subject: 'ENVS', course_num: '2200', course_number: 'ENVS 2200', instructor: 'Dunn, P', days: 'R',
      start: '03:00PM', end: '04:15PM', room: '120' }),
  ];
  for (let i = 0; i < 14; i++) {
    courses.push(course({ crn: String(200 + i), course_num: `2${String(i).padStart(3, '0')}`, instructor: 'Adams, J', days: 'M',
      start: '11:00AM', end: '11:50AM', room: String(300 + i), title: `Seminar ${i}` }));
  }
  return courses;
}

// A college's class list: a hundred and twenty sections of twelve instructors, longer than the page builds at once.
function longCourses() {
  return Array.from({ length: 120 }, (_, i) => course({
    crn: String(5000 + i), course_num: String(1000 + i), instructor: `Teacher${String(i % 12).padStart(2, '0')}, A`,
    days: ['MW', 'TR', 'F'][i % 3], start: ['08:00AM', '10:00AM', '01:00PM', '03:00PM'][i % 4],
    end: ['08:50AM', '10:50AM', '01:50PM', '03:50PM'][i % 4], room: String(100 + (i % 40)),
  }));
}

// The toast log: every toast the page shows from now on, also one gone before the test looks.
function installToastLog() {
  if (window.toastsForTest) return;
  const texts = [];
  window.toastsForTest = texts;
  new MutationObserver((records) => {
    for (const record of records) {
      for (const node of record.addedNodes) {
        if (node.nodeType === 1 && node.classList.contains('toast')) texts.push(node.textContent);
      }
    }
  }).observe(document.body, { childList: true, subtree: true });
}

export function journeys(engineName) {
  let engine;
  let samplePage;
  let sampleCourses;
  let departmentPage;
  let longPage;

  before(async () => {
    samplePage = path.join(engineDir, 'sample.html');
    const sampleJson = path.join(engineDir, 'sample.json');
    execFileSync(process.env.CORVANE_SCRAPER_BIN, ['--text-file', SAMPLE_LISTING, '--output', samplePage, '--json', sampleJson]);
    sampleCourses = JSON.parse(readFileSync(sampleJson, 'utf8'));
    departmentPage = makeCoursePage('department', departmentCourses());
    longPage = makeCoursePage('long', longCourses());
    engine = await startEngine(engineName);
  });
  after(async () => { await engine?.close(); });

  // Opens the page with nothing kept from earlier journeys, logging its toasts.
  async function openFresh(file) {
    await engine.open(file);
    await engine.eval(() => localStorage.clear());
    await engine.reload();
    await engine.eval(installToastLog);
  }
  const waitForToast = (pattern) => engine.waitFor((source) => window.toastsForTest.some((text) => new RegExp(source).test(text)), pattern.source);
  const workingList = () => engine.eval(() => JSON.stringify(editedCourses)).then(JSON.parse);
  const status = () => engine.text('#filterStatus');
  const shownBlocks = (column) => engine.eval((id) => [...document.getElementById(id).querySelectorAll('.course-block:not(.more-block)')]
    .map((block) => block.querySelector('.course-number, .course-title')?.textContent ?? block.textContent), column);
  const shownColumns = () => engine.eval(() => ['monday', 'tuesday', 'wednesday', 'thursday', 'friday']
    .filter((id) => getComputedStyle(document.getElementById(id)).display !== 'none'));

  // The blocks under `container` of the course with this CRN.
  const blocksOf = (container, crn) => engine.eval((css, wanted) => [...document.querySelectorAll(`${css} .course-block`)]
    .filter((block) => [...block.querySelectorAll('.tooltip-row')].some((row) => row.textContent === `CRN: ${wanted}`)).length, container, crn);

  async function openCourseInEditor(crn) {
    await engine.eval((wanted) => {
      const block = [...document.querySelectorAll('#editCalendarBody .course-block')]
        .find((element) => [...element.querySelectorAll('.tooltip-row')].some((row) => row.textContent === `CRN: ${wanted}`));
      block.setAttribute('data-engine-block', wanted);
    }, crn);
    await engine.click(`[data-engine-block="${crn}"]`);
    await engine.waitFor(() => getComputedStyle(document.getElementById('editModal')).display !== 'none');
  }
  const saveEditor = () => engine.click('#editCourseForm button[type="submit"]');
  // Ticks a check box. Once, in WebKit under the full load of .ci/run, a driver's click on a day box came to
  // nothing (the save then said "Please select at least one day"); a tick that did not take is clicked again.
  async function tick(selector) {
    const ticked = (css) => document.querySelector(css).checked;
    await engine.click(selector);
    try {
      await engine.waitFor(ticked, selector);
    } catch {
      await engine.click(selector);
      await engine.waitFor(ticked, selector);
    }
  }
  // Waits for the editor to close; a save it refused says why in the failure.
  async function editorClosed() {
    try {
      await engine.waitFor(() => getComputedStyle(document.getElementById('editModal')).display === 'none');
    } catch (error) {
      const state = await engine.eval(() => ({
        invalid: [...document.querySelectorAll('#editCourseForm :invalid')].map((field) => `${field.id}: ${field.validationMessage}`),
        errors: [...document.querySelectorAll('#editCourseForm .error-message, #timeError, #daysError')]
          .filter((element) => element.getClientRects().length > 0).map((element) => element.textContent),
        toasts: window.toastsForTest,
      }));
      throw new Error(`the editor stayed open: ${JSON.stringify(state)}`, { cause: error });
    }
  }

  test('the sample page loads with its counters and every block, without a console error', async () => {
    await openFresh(samplePage);
    const meetings = sampleCourses.reduce((sum, record) => sum + (record.time?.start ? record.days.length : 0), 0);
    const instructors = new Set(sampleCourses.map((record) => record.instructor)).size;
    assert.equal(await engine.text('#totalCourses'), String(sampleCourses.length));
    assert.equal(await engine.text('#totalInstructors'), String(instructors));
    assert.equal(await engine.count('#all-courses-tab .course-block'), meetings);
    assert.deepEqual(await shownColumns(), ['monday', 'tuesday', 'wednesday', 'thursday', 'friday']);
    assert.deepEqual(await engine.consoleErrors(), []);
  });

  // Every declaration of the page's style sheets is one the engine understands, or stands in its rule beside
  // the same feature under the engine's own name (a -webkit- twin). Page-box descriptors and the scrollbar
  // colours of engines without ::-webkit-scrollbar are not element properties.
  test('the style sheets hold no declaration the engine drops without a fallback beside it', async () => {
    await openFresh(departmentPage);
    const dropped = await engine.eval(() => {
      const NOT_PROPERTIES = new Set(['size', 'scrollbar-color', 'scrollbar-width']);
      const css = [...document.querySelectorAll('style')].map((style) => style.textContent).join('\n').replace(/\/\*[\s\S]*?\*\//g, '');
      const lost = [];
      for (const [, block] of css.matchAll(/\{([^{}]*)\}/g)) {
        const declarations = [...block.matchAll(/(?<=^|;)\s*(-{0,2}[a-z][a-z0-9-]*)\s*:\s*([^;]+?)\s*(?:!important\s*)?(?:;|$)/g)]
          .map(([, name, value]) => ({ name, value }));
        const understood = ({ name, value }) => CSS.supports(name, value);
        for (const declaration of declarations) {
          if (declaration.name.startsWith('--') || NOT_PROPERTIES.has(declaration.name) || understood(declaration)) continue;
          const plain = declaration.name.replace(/^-(webkit|moz)-/, '');
          const twin = declarations.some((other) => other !== declaration && other.value === declaration.value
            && other.name.replace(/^-(webkit|moz)-/, '') === plain && understood(other));
          if (!twin) lost.push(`${declaration.name}: ${declaration.value}`);
        }
      }
      return [...new Set(lost)];
    });
    assert.deepEqual(dropped, []);
  });

  test('the day, level, subject, instructor and dates filters narrow the grid and name themselves in the status line', async () => {
    await openFresh(departmentPage);
    await engine.click('.day-header[data-day="tuesday"]');
    assert.deepEqual(await shownColumns(), ['tuesday']);
    assert.equal(await status(), 'Showing: Tuesday only | all levels | all instructors');
    await engine.clickText('.filter-btn', 'Show All Days');
    assert.equal((await shownColumns()).length, 5);

    await engine.click('#levelDropdownBtn');
    await engine.clickText('#levelDropdown [role="button"]', 'Grad (>= 6000)');
    assert.equal(await engine.text('#levelBtnText'), 'Grad');
    assert.deepEqual(await shownBlocks('tuesday'), ['GEOG 6100']);
    await engine.click('#levelDropdownBtn');
    await engine.clickText('#levelDropdown [role="button"]', 'All Levels');

    await engine.click('#subjectDropdownBtn');
    await engine.clickText('#subjectDropdown button', 'Clear All');
    assert.equal(await engine.text('#subjectBtnText'), 'ENVS');
    assert.deepEqual(await shownBlocks('thursday'), ['ENVS 2200']);
    assert.equal(await status(), 'Showing: all days | all levels | subject ENVS | all instructors');
    await engine.clickText('#subjectDropdown button', 'Select All');
    assert.equal(await engine.text('#subjectBtnText'), 'All Subjects');
    await engine.click('#subjectDropdownBtn');

    await engine.click('#instructorDropdownBtn');
    await engine.clickText('#instructorDropdown button', 'Clear All');
    assert.equal(await engine.text('#instructorBtnText'), 'Adams, J');
    assert.deepEqual(await shownBlocks('tuesday'), []);
    assert.equal(await status(), 'Showing: all days | all levels | Adams, J');
    await engine.clickText('#instructorDropdown button', 'Select All');
    assert.equal(await engine.text('#instructorBtnText'), 'All Instructors');
    await engine.click('#instructorDropdownBtn');

    // The late half of the term leaves out the early section alone.
    const allBlocks = await engine.count('#all-courses-tab .course-block');
    await engine.click('#datesDropdownBtn');
    await engine.click(`#datesDropdown [data-dates="${LATE_DATES}"]`);
    assert.match(await status(), new RegExp(`\\| dates ${LATE_DATES}$`));
    assert.equal(await engine.count('#all-courses-tab .course-block'), allBlocks - 1);
    assert.equal(await blocksOf('#all-courses-tab', '105'), 0);
    assert.equal(await engine.count('#all-courses-tab .course-block.part-term'), 1);
    await engine.click('#datesDropdownBtn');
    await engine.clickText('#datesDropdown [data-dates]', 'All Dates');
    assert.equal(await engine.count('#all-courses-tab .course-block.part-term'), 2);
    assert.equal(await engine.count('#all-courses-tab .course-block'), allBlocks);
    assert.deepEqual(await engine.consoleErrors(), []);
  });

  test('every tab opens its panel and is the one selected', async () => {
    await openFresh(departmentPage);
    for (const [button, panel] of [['planningModeTabBtn', 'planning-mode-tab'], ['roomConflictsTabBtn', 'room-conflicts-tab'],
      ['editScheduleTabBtn', 'edit-schedule-tab'], ['changesTabBtn', 'changes-tab'], ['roomsTabBtn', 'rooms-tab'],
      ['allCoursesTabBtn', 'all-courses-tab']]) {
      await engine.click(`#${button}`);
      assert.deepEqual(await engine.eval((tab, id) => ({
        selected: [...document.querySelectorAll('.tab-btn[aria-selected="true"]')].map((element) => element.id),
        shown: [...document.querySelectorAll('.tab-content')].filter((element) => element.getClientRects().length > 0).map((element) => element.id),
        filled: document.getElementById(id).textContent.trim().length > 0,
      }), button, panel), { selected: [button], shown: [panel], filled: true });
    }
    assert.match(await engine.text('#conflictsContent'), /Harlow Hall 204/);
    assert.match(await engine.text('#planningModeContent'), /Baker, K/);
    assert.match(await engine.text('#roomUseTable'), /Harlow Hall 204/);
    assert.deepEqual(await engine.consoleErrors(), []);
  });

  test('a block opens its details, and "+N more" lists the meetings the grid has no room for', async () => {
    await openFresh(departmentPage);
    await engine.eval(() => {
      [...document.querySelectorAll('#tuesday .course-block')].find((block) => block.textContent.includes('GEOG 6100'))
        .setAttribute('data-engine-block', 'details');
    });
    await engine.click('[data-engine-block="details"]');
    await engine.waitFor(() => getComputedStyle(document.getElementById('modal')).display !== 'none');
    assert.equal(await engine.text('#modalCourseNumber'), 'GEOG 6100');
    assert.equal(await engine.text('#modalCRN'), '102');
    await engine.press('Escape');
    await engine.waitFor(() => getComputedStyle(document.getElementById('modal')).display === 'none');

    assert.equal(await engine.text('#monday .more-block'), '+3 more');
    await engine.click('#monday .more-block');
    await engine.waitFor(() => document.querySelectorAll('#moreModalList .more-row').length === 3);
    assert.equal(await engine.text('#moreModalTitle'), 'Monday: 3 more courses from 11:00 AM to 11:50 AM');
    await engine.press('Escape');
    await engine.waitFor(() => document.querySelectorAll('#moreModalList .more-row').length === 0);
    assert.deepEqual(await engine.consoleErrors(), []);
  });

  test('the editor adds, changes, duplicates and deletes, and warns when a save makes a clash', async () => {
    await openFresh(departmentPage);
    await engine.click('#editScheduleTabBtn');
    const before = (await workingList()).length;

    await engine.clickText('button', 'Add New Course');
    for (const [field, value] of [['#editSubject', 'GEOG'], ['#editCourseNum', '4400'], ['#editSection', '01'], ['#editCRNInput', '900'],
      ['#editTitle', 'Field Methods'], ['#editCredits', '3'], ['#editInstructor', 'Cole, L'], ['#editBuilding', 'Harlow Hall'], ['#editRoom', '204']]) {
      await engine.fill(field, value);
    }
    await tick('input[name="editDay"][value="T"]');
    await engine.select('#editStartTime', '01:00PM');
    await engine.select('#editEndTime', '02:15PM');
    await saveEditor();
    await editorClosed();
    await waitForToast(/^⚠️ Saved with a new room conflict in Harlow Hall 204/);
    let list = await workingList();
    assert.equal(list.length, before + 1);
    assert.deepEqual(list.find((record) => record.crn === '900'),
      { ...list.find((record) => record.crn === '900'), title: 'Field Methods', days: 'T', instructor: 'Cole, L', room: '204' });

    await openCourseInEditor('101');
    await engine.fill('#editTitle', 'Landforms');
    await saveEditor();
    await editorClosed();
    assert.equal((await workingList()).find((record) => record.crn === '101').title, 'Landforms');
    assert.ok((await engine.eval(() => [...editedCRNs])).includes('101'));

    // A duplicate takes the next free CRN and its own section.
    await openCourseInEditor('101');
    await engine.click('#duplicateCourseBtn');
    await waitForToast(/^📋 Course duplicated successfully!$/);
    list = await workingList();
    assert.equal(list.length, before + 2);
    assert.equal(list.find((record) => record.crn === '901')?.title, 'Landforms');
    assert.equal(await blocksOf('#editCalendarBody', '901'), 2);

    engine.dialogs.next(true);
    await openCourseInEditor('100');
    await engine.click('#deleteCourseBtn');
    await editorClosed();
    list = await workingList();
    assert.equal(list.length, before + 1);
    assert.equal(list.some((record) => record.crn === '100'), false);
    assert.deepEqual(engine.dialogs.messages(), ['Are you sure you want to delete this course? This cannot be undone.']);
    assert.equal(await blocksOf('#editCalendarBody', '100'), 0);
    assert.deepEqual(await engine.consoleErrors(), []);
  });

  test('kept edits survive a reload of the file, and the banner restores them', async () => {
    await openFresh(departmentPage);
    await engine.click('#editScheduleTabBtn');
    await openCourseInEditor('102');
    await engine.fill('#editTitle', 'Advanced Cartography');
    await saveEditor();
    await editorClosed();

    await engine.reload();
    await engine.click('#editScheduleTabBtn');
    await engine.waitFor(() => document.getElementById('restoreEditsBanner') !== null);
    const question = await engine.eval(() => document.querySelector('#restoreEditsBanner .restore-edits-text').textContent);
    assert.match(question, BANNER);
    assert.equal(BANNER.exec(question)[1], '1');
    assert.equal((await workingList()).find((record) => record.crn === '102').title, 'Introduction to Geography');
    await engine.clickText('#restoreEditsBanner button', 'Restore');
    assert.equal(await engine.eval(() => document.getElementById('restoreEditsBanner') === null), true);
    assert.equal((await workingList()).find((record) => record.crn === '102').title, 'Advanced Cartography');
    assert.ok((await engine.eval(() => [...editedCRNs])).includes('102'));
    assert.deepEqual(await engine.consoleErrors(), []);
  });

  // Export Schedule: the page, its CSV and its JSON, under the name the prompt is answered with.
  async function exportSchedule(base) {
    engine.dialogs.next(base);
    const files = await engine.downloads(3, () => engine.clickText('button', 'Export Schedule'));
    return Object.fromEntries(files.map((file) => [path.extname(file.name).slice(1), file]));
  }

  test('every export holds the working list, and the exported page opens with the edited records', async () => {
    await openFresh(departmentPage);
    await engine.click('#editScheduleTabBtn');
    await openCourseInEditor('103');
    await engine.fill('#editTitle', 'Soils & "Sediments", <lab>');
    await saveEditor();
    await editorClosed();
    const list = await workingList();
    const byCrn = (records) => [...records].sort((a, b) => a.crn.localeCompare(b.crn));

    const files = await exportSchedule('journey');
    assert.deepEqual(Object.keys(files).sort(), ['csv', 'html', 'json']);
    assert.equal(files.json.name, 'journey.json');
    assert.deepEqual(JSON.parse(files.json.bytes.toString('utf8')), list);
    const rows = csvCells(files.csv.bytes.toString('utf8'));
    assert.equal(rows.length, list.length + 1);
    assert.ok(rows.some((cells) => cells[0] === '103' && cells[4] === 'Soils & "Sediments", <lab>'));

    const workbook = await engine.downloads(1, () => engine.click('#exportXlsxBtn'));
    assert.match(workbook[0].name, /\.xlsx$/);
    const sheetText = unzip(workbook[0].bytes).filter((entry) => /^xl\/(worksheets\/|sharedStrings)/.test(entry.name))
      .map((entry) => entry.text).join('');
    assert.match(sheetText, /Soils &amp; &quot;Sediments&quot;, &lt;lab&gt;|Soils &amp; "Sediments", &lt;lab&gt;/);

    const page = path.join(engineDir, `${engineName}-exported.html`);
    writeFileSync(page, files.html.bytes);
    await engine.open(page);
    assert.deepEqual(byCrn(await engine.eval(() => JSON.parse(JSON.stringify(courses)))), byCrn(list));
    assert.equal(await engine.text('#totalCourses'), String(list.length));
    assert.deepEqual(await engine.consoleErrors(), []);
  });

  test('the iCalendar, change list and load list exports hold what the page shows', async () => {
    await openFresh(departmentPage);
    const [ics] = await engine.downloads(1, () => engine.click('#exportIcsBtn'));
    assert.match(ics.name, /\.ics$/);
    const events = new ICAL.Component(ICAL.parse(ics.bytes.toString('utf8'))).getAllSubcomponents('vevent');
    assert.equal(events.length, departmentCourses().length);
    assert.ok(events.some((event) => event.getFirstPropertyValue('summary').includes('GEOG 6100')));

    await engine.click('#planningModeTabBtn');
    const [load] = await engine.downloads(1, () => engine.click('#exportLoadBtn'));
    assert.match(load.name, /^teaching_load_\d{4}-\d\d-\d\d\.csv$/);
    assert.deepEqual(csvCells(load.bytes.toString('utf8')), [['Instructor', 'Sections', 'Credits', 'Hours/week'],
      ['Adams, J', '16', '48', '15.4'], ['Baker, K', '2', '6', '5.0'], ['Cole, L', '2', '6', '3.8'], ['Dunn, P', '1', '3', '1.3'],
      ['Total', '21', '63', '25.4']]);

    await engine.click('#editScheduleTabBtn');
    await openCourseInEditor('104');
    await engine.fill('#editTitle', 'Glaciers');
    await saveEditor();
    await editorClosed();
    await engine.click('#changesTabBtn');
    await engine.waitFor(() => !document.getElementById('exportChangesBtn').disabled);
    const [changes] = await engine.downloads(1, () => engine.click('#exportChangesBtn'));
    const changeText = changes.bytes.toString('utf8');
    assert.match(changeText, /104/);
    assert.match(changeText, /Glaciers/);
    assert.deepEqual(await engine.consoleErrors(), []);
  });

  test('CSV and spreadsheet files come in through the file inputs', async () => {
    await openFresh(departmentPage);
    await engine.click('#editScheduleTabBtn');
    const exported = await exportSchedule('round');
    const csv = path.join(engineDir, `${engineName}-import.csv`);
    writeFileSync(csv, exported.csv.bytes.toString('utf8').replace('Introduction to Geography', 'Imported Title'));
    engine.dialogs.next(true);
    await engine.setFiles('#csvFileInput', csv);
    await engine.waitFor(() => editedCourses.some((record) => record.title === 'Imported Title'));
    assert.equal(engine.dialogs.messages().at(-1),
      `Import ${departmentCourses().length} courses? This will REPLACE all current courses in edit mode.`);
    const imported = await workingList();
    assert.equal(imported.length, departmentCourses().length);

    const [workbook] = await engine.downloads(1, () => engine.click('#exportXlsxBtn'));
    const xlsx = path.join(engineDir, `${engineName}-import.xlsx`);
    writeFileSync(xlsx, workbook.bytes);
    engine.dialogs.next(true);
    await engine.eval(() => { editedCourses.length = 0; });
    await engine.setFiles('#xlsxFileInput', xlsx);
    await engine.waitFor((count) => editedCourses.length === count, departmentCourses().length);
    const back = await workingList();
    const essentials = (records) => records.map(({ crn, title, days, instructor, room, time }) => ({ crn, title, days, instructor, room, start: time.start }))
      .sort((a, b) => a.crn.localeCompare(b.crn));
    assert.deepEqual(essentials(back), essentials(imported));
    assert.deepEqual(await engine.consoleErrors(), []);
  });

  test('the keyboard works a menu and the tabs', async () => {
    await openFresh(departmentPage);
    const expanded = () => engine.eval(() => document.getElementById('levelDropdownBtn').getAttribute('aria-expanded'));
    await engine.click('#levelDropdownBtn');
    assert.equal(await expanded(), 'true');
    await engine.eval(() => document.querySelectorAll('#levelDropdown [role="button"]')[2].focus());
    await engine.press('Enter');
    assert.equal(await engine.text('#levelBtnText'), 'Grad');
    assert.equal(await expanded(), 'false');
    await engine.click('#levelDropdownBtn');
    await engine.eval(() => document.querySelector('#levelDropdown [role="button"]').focus());
    await engine.press('Escape');
    assert.equal(await expanded(), 'false');
    assert.equal(await engine.focusedId(), 'levelDropdownBtn');

    await engine.eval(() => document.getElementById('allCoursesTabBtn').focus());
    for (const [key, tab] of [['ArrowRight', 'planningModeTabBtn'], ['End', 'roomsTabBtn'], ['ArrowRight', 'allCoursesTabBtn'],
      ['ArrowLeft', 'roomsTabBtn'], ['Home', 'allCoursesTabBtn']]) {
      await engine.press(key);
      assert.equal(await engine.focusedId(), tab, key);
      assert.equal(await engine.eval((id) => document.getElementById(id).getAttribute('aria-selected'), tab), 'true');
    }
    assert.deepEqual(await engine.consoleErrors(), []);
  });

  test('print: the print stylesheet applies, and a long class list prints whole', async () => {
    await openFresh(longPage);
    await engine.click('#planningModeTabBtn');
    const printed = await engine.printedText();
    assert.doesNotMatch(printed, /All Courses|Edit Schedule/, 'the tabs stay on screen');
    for (let i = 0; i < 12; i++) assert.match(printed, new RegExp(`Teacher${String(i).padStart(2, '0')}, A`));
    for (let i = 0; i < 120; i++) assert.match(printed, new RegExp(`GEOG ${1000 + i}\\b`));
    assert.deepEqual(await engine.consoleErrors(), []);
  });
}

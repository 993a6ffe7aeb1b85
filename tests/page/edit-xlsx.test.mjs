// Schedule spreadsheet: the written workbook, round trips through LibreOffice (.xlsx and .csv), what spreadsheets
// write (numbers, dates, formulas with their cached values), and workbooks that are refused.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { course, makePage, launchBrowser, newQuickPage, workDir } from './support/browser.mjs';
import {
  openOnEditTab, workingList, markedCRNs, editCount, importCSV, waitForToast, toastTexts, clearToasts, untilPageSays,
} from './support/edit.mjs';
import { hostileCourses, escapedCourse } from '../model/support/fixtures.mjs';
import { zip, unzip } from '../model/support/zip.mjs';
import { workbook, convertWithLibreOffice } from './support/xlsx.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const SAMPLE_LISTING = path.join(here, '..', '..', 'examples', 'corvane_sample_listing.html');
const COLUMNS = ['CRN', 'Subject', 'CourseNum', 'Section', 'Title', 'Credits', 'Instructor', 'Days', 'StartTime',
  'EndTime', 'Building', 'Room', 'Dates', 'Status'];
const XLSX_MIME = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const editPage = (t, courses) => openOnEditTab(t, browser, makePage(courses));

// The bundled sample listing, turned into a calendar page by the real scraper.
function samplePage() {
  const html = path.join(workDir, 'sample.html');
  execFileSync(process.env.CORVANE_SCRAPER_BIN, ['--text-file', SAMPLE_LISTING, '--output', html,
    '--json', path.join(workDir, 'sample.json')], { stdio: 'ignore' });
  return html;
}

async function exportWorkbook(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#exportXlsxBtn')]);
  const file = path.join(workDir, download.suggestedFilename());
  await download.saveAs(file);
  return { name: download.suggestedFilename(), file, bytes: readFileSync(file) };
}

async function importWorkbook(page, content, name = 'schedule.xlsx') {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#importXlsxBtn')]);
  await chooser.setFiles(typeof content === 'string'
    ? content
    : { name, mimeType: XLSX_MIME, buffer: content });
}

// What the CSV import makes of a record: status OPEN, everything else as it was.
const asCSVImport = (record) => ({ ...record, status: 'OPEN' });

test('the toolbar keeps its CSV buttons and gains the spreadsheet pair', async (t) => {
  const { page } = await editPage(t, [course()]);
  const buttons = await page.$$eval('.edit-toolbar-bottom button', (list) => list.map((b) => [b.id, b.textContent]));
  assert.deepEqual(buttons, [
    ['', '📤 Import CSV'], ['', '📦 Export Schedule'],
    ['importXlsxBtn', '📥 Import Spreadsheet'], ['exportXlsxBtn', '📊 Export Spreadsheet'],
  ]);
  assert.equal(await page.getAttribute('#csvFileInput', 'accept'), '.csv');
  const inputs = await page.$$eval('.edit-toolbar-bottom input[type="file"]', (list) => list.map((i) => [i.accept, i.hidden || i.style.display]));
  assert.deepEqual(inputs, [['.csv', 'none'], ['.xlsx', 'none']]);

  // A page without a term in its title names the file by the date alone.
  const untitled = await openOnEditTab(t, browser, makePage([course()], { year: null, semester: null }));
  assert.equal((await exportWorkbook(untitled.page)).name, `corvane_${new Date().toISOString().slice(0, 10)}.xlsx`);
});

// The workbook's parts are the model's; here the download's name and toast, and the page reading its own file back.
test('the written workbook: named by term and date, announced, and read back by the page as it was', async (t) => {
  const { page, dialogs, errors } = await editPage(t, [...hostileCourses(), escapedCourse()]);
  const courses = await workingList(page);
  const date = new Date().toISOString().slice(0, 10);
  const { name, bytes } = await exportWorkbook(page);
  assert.equal(name, `corvane_spring_2026_${date}.xlsx`);
  assert.ok((await toastTexts(page)).includes(`📊 Exported: ${name}`));
  assert.deepEqual(unzip(bytes).map((entry) => entry.name).sort(), ['[Content_Types].xml', '_rels/.rels', 'xl/_rels/workbook.xml.rels',
    'xl/sharedStrings.xml', 'xl/styles.xml', 'xl/workbook.xml', 'xl/worksheets/sheet1.xml']);

  // Read back by the page itself, every record comes back as it was, status and odd characters included.
  dialogs.next(true);
  await importWorkbook(page, bytes);
  await waitForToast(page, `Imported ${courses.length} courses successfully!`);
  assert.deepEqual(await workingList(page), courses);
  assert.deepEqual(errors, []);
});

// The sample and the hostile schedule, each exported by the page and saved again by LibreOffice as .xlsx
// and as .csv, plus a CSV that LibreOffice turns into a workbook of real number and date cells. Two
// LibreOffice starts for all of it.
let converted = null;
async function libreOfficeFiles() {
  if (converted) return converted;
  const inDir = path.join(workDir, 'lo-in');
  mkdirSync(inDir, { recursive: true });
  const exported = {};
  for (const [key, file] of [['sample', samplePage()], ['hostile', makePage(hostileCourses())]]) {
    const context = await browser.newContext({ acceptDownloads: true });
    const page = await newQuickPage(context);
    await page.goto(`file://${file}`);
    await page.click('.tab-btn[data-tab="edit-schedule"]');
    const { bytes } = await exportWorkbook(page);
    exported[key] = { courses: await workingList(page), file: path.join(inDir, `${key}.xlsx`) };
    writeFileSync(exported[key].file, bytes);
    await context.close();
  }
  const numbers = path.join(inDir, 'numbers.csv');
  writeFileSync(numbers, [
    'Title,CRN,credits,Section,Days,StartTime,EndTime,Notes,Dates,Room,Instructor',
    'Intro,20104,3,01,MW,09:30AM,10:45AM,ignored,2026-01-12,0204,"Lee, K"',
    'Second,00123,4.5,2,TR,01:00PM,02:15PM,=1+2,,=200+4,',
  ].join('\n'));
  const [sampleXlsx, hostileXlsx, numbersXlsx] = convertWithLibreOffice(
    [exported.sample.file, exported.hostile.file, numbers], 'xlsx', path.join(workDir, 'lo-xlsx'));
  const [sampleCsv, hostileCsv] = convertWithLibreOffice(
    [exported.sample.file, exported.hostile.file], 'csv', path.join(workDir, 'lo-csv'));
  converted = {
    sample: { courses: exported.sample.courses, xlsx: sampleXlsx, csv: sampleCsv },
    hostile: { courses: exported.hostile.courses, xlsx: hostileXlsx, csv: hostileCsv },
    numbers: numbersXlsx,
  };
  return converted;
}

for (const schedule of ['sample', 'hostile']) {
  test(`the ${schedule} schedule through LibreOffice: its .xlsx gives back every record, its .csv keeps "01" and "3.00"`, async (t) => {
    const files = await libreOfficeFiles();
    const { courses, xlsx, csv } = files[schedule];
    if (schedule === 'sample') {
      assert.equal(courses.length, 70);
    }
    const { page, dialogs, errors } = await openOnEditTab(t, browser, makePage([course({ crn: '1' })]));

    dialogs.next(true);
    await importWorkbook(page, xlsx);
    await waitForToast(page, `Imported ${courses.length} courses successfully!`);
    assert.deepEqual(await workingList(page), courses);
    assert.equal(await editCount(page), String(new Set(courses.map((record) => record.crn)).size));
    await clearToasts(page);

    dialogs.next(true);
    await importCSV(page, readFileSync(csv), 'saved.csv');
    await waitForToast(page, `Imported ${courses.length} courses successfully!`);
    const fromCSV = await workingList(page);
    assert.ok(fromCSV.some((record) => record.section === '01' && record.credits === '3.00'));
    assert.ok(courses.some((record) => record.section === '01' && record.credits === '3.00'));
    // The CSV's own formula guard is not involved: LibreOffice writes these cells as the text they hold.
    assert.deepEqual(fromCSV, courses.map(asCSVImport));
    assert.deepEqual(errors, []);
  });
}

test('a workbook LibreOffice made from a CSV: number, date and formula cells read as the import rules say', async (t) => {
  const { numbers } = await libreOfficeFiles();
  const sheet = unzip(readFileSync(numbers)).find((entry) => entry.name === 'xl/worksheets/sheet1.xml').text;
  assert.match(sheet, /<c r="B2"[^>]*t="n"><v>20104<\/v>/, 'LibreOffice stored the CRN as a number');
  assert.match(sheet, /<c r="C3"[^>]*t="n"><v>4.5<\/v>/, 'and the credits');
  assert.match(sheet, /<f[^>]*>200\+4<\/f>/, 'and the room as a formula');

  const { page, dialogs } = await editPage(t, [course({ crn: '1' })]);
  dialogs.next(true);
  await importWorkbook(page, numbers);
  await waitForToast(page, 'Imported 2 courses successfully!');
  // Numbers lose their leading zeros in the spreadsheet already; Credits get two decimals back, the
  // ISO date LibreOffice recognised becomes the schedule's own date form, the formula its result.
  assert.deepEqual(await workingList(page), [
    { status: 'OPEN', crn: '20104', subject: 'GEOG', course_num: '', section: '1', title: 'Intro', credits: '3.00',
      instructor: 'Lee, K', days: 'MW', time: { start: '09:30AM', end: '10:45AM', raw: '09:30AM - 10:45AM' },
      dates: '01/12/26', building: 'Not specified', room: '204', course_number: 'GEOG ' },
    { status: 'OPEN', crn: '123', subject: 'GEOG', course_num: '', section: '2', title: 'Second', credits: '4.50',
      instructor: 'TBA', days: 'TR', time: { start: '01:00PM', end: '02:15PM', raw: '01:00PM - 02:15PM' },
      dates: '01/12/26 - 04/27/26', building: 'Not specified', room: '204', course_number: 'GEOG ' },
  ]);
});

test('cells as spreadsheets store them: cached formula results never run, inline and rich strings, times, booleans', async (t) => {
  const shared = '<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
    + '<si><r><t>Rich </t></r><r><rPr><b/></rPr><t>title</t></r><rPh><t>ignored</t></rPh></si><si><t>_x005F_x0041_ kept</t></si></sst>';
  const file = workbook([
    ['Notes', 'status', 'CRN', 'TITLE', 'Credits', 'StartTime', 'EndTime', 'Days', 'Room', 'Section'],
    ['x', 'CLOSED', { attrs: ' t="str"', xml: '<f>CONCAT("9","9")</f><v>31</v>' }, { attrs: ' t="s"', xml: '<v>0</v>' },
      { xml: '<f>1+2</f><v>7</v>' }, { attrs: ' s="1"', xml: '<v>0.375</v>' }, { attrs: ' s="2"', xml: '<v>0.5625</v>' },
      'MW', { xml: '<f>NOW()</f>' }, { attrs: ' t="b"', xml: '<v>1</v>' }],
    [],
    [null, null, '32', { attrs: ' t="s"', xml: '<v>1</v>' }, { xml: '<v>3.14159</v>' }, '01:00PM', '02:00PM',
      'F', { xml: '<v>0.1</v>' }, { attrs: ' t="e"', xml: '<f>1/0</f><v>#DIV/0!</v>' }],
  ], {
    styles: '<numFmts count="1"><numFmt numFmtId="170" formatCode="[$-409]h:mm\\ AM/PM;@"/></numFmts>'
      + '<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="170"/><xf numFmtId="20"/></cellXfs>',
    extraFiles: {
      'xl/sharedStrings.xml': shared,
      'xl/_rels/workbook.xml.rels': '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        + '<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/data.xml"/>'
        + '<Relationship Id="rId8" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>'
        + '<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>'
        + '</Relationships>',
    },
  });
  const { page, dialogs, errors } = await editPage(t, [course({ crn: '1' })]);
  dialogs.next(true);
  await importWorkbook(page, file);
  await waitForToast(page, 'Imported 2 courses successfully!');
  const back = await workingList(page);
  assert.deepEqual(back.map((r) => [r.status, r.crn, r.title, r.credits, r.time.raw, r.days, r.room, r.section]), [
    ['CLOSED', '31', 'Rich title', '7.00', '09:00AM - 01:30PM', 'MW', 'Not specified', 'TRUE'],
    ['OPEN', '32', '_x0041_ kept', '3.14', '01:00PM - 02:00PM', 'F', '0.1', '#DIV/0!'],
  ]);
  assert.deepEqual(errors, []);
});

test('refused workbooks: a toast that says why, no confirmation, nothing changed', async (t) => {
  const { page, dialogs } = await editPage(t, [course({ crn: '1' })]);
  const before = await workingList(page);
  const good = (await exportWorkbook(page)).bytes;
  await clearToasts(page);
  const header = COLUMNS.slice(0, 13);
  const row = ['1', 'GEOG', '1001', '01', 'A title', '3.00', 'X', 'MW', '09:00AM', '09:50AM', 'Hall', '1', '01/12/26 - 04/27/26'];
  const damaged = Buffer.from(good);
  damaged[damaged.indexOf('<sheetData>') + 20] ^= 1;
  const notZip = 'a zip directory';
  const cases = [
    { name: 'truncated zip', content: good.subarray(0, Math.floor(good.length / 2)), toast: /^❌ Not a valid \.xlsx file/ },
    { name: 'damaged entry', content: damaged, toast: /^❌ Not a valid \.xlsx file/ },
    { name: 'a CSV named .xlsx', content: Buffer.from(`${header.join(',')}\n${row.join(',')}`), toast: /^❌ Not a valid \.xlsx file/ },
    { name: 'zip without a sheet', content: zip({ 'readme.txt': notZip }), toast: /^❌ The workbook has no sheet/ },
    { name: 'workbook naming no sheet', content: zip({ 'xl/workbook.xml': '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheets/></workbook>' }), toast: /^❌ The workbook has no sheet/ },
    { name: '25,000 rows', content: workbook([header, ...Array.from({ length: 25000 }, (_, i) => [String(i), ...row.slice(1)])]), toast: /more than 20,000 rows/ },
    { name: 'larger than 2 MB', content: zip({ 'big.bin': Buffer.alloc(2200000, 'x') }, { stored: true }), toast: /larger than 2 MB/ },
    { name: 'empty sheet', content: workbook([]), toast: /^❌ Spreadsheet is empty$/ },
    { name: 'header only', content: workbook([header]), toast: /^❌ No valid courses found in CSV$/ },
    { name: 'cancelled confirmation', content: workbook([header, row]), answer: false },
  ];
  for (const { name, content, toast, answer } of cases) {
    const seen = dialogs.seen.length;
    if (answer !== undefined) dialogs.next(answer);
    const outcome = await untilPageSays(page, 'schedule-import-done', () => importWorkbook(page, content));
    assert.notEqual(outcome, 'imported', name);
    if (toast) {
      await page.waitForFunction(() => [...document.body.children].some((element) => element.classList.contains('toast')), null, { timeout: 20000 });
      const texts = await toastTexts(page);
      assert.equal(texts.length, 1, name);
      assert.match(texts[0], toast, name);
      assert.equal(await page.evaluate(() => getComputedStyle([...document.body.children].find((element) => element.classList.contains('toast'))).backgroundColor), 'rgb(234, 67, 53)', name);
      assert.equal(dialogs.seen.length, seen, `${name}: no confirmation`);
    } else {
      assert.equal(outcome, 'cancelled', name);
      assert.deepEqual(dialogs.seen.slice(seen).map((box) => box.message), ['Import 1 courses? This will REPLACE all current courses in edit mode.']);
      assert.deepEqual(await toastTexts(page), [], name);
    }
    assert.deepEqual(await workingList(page), before, name);
    assert.deepEqual(await markedCRNs(page), [], name);
    await clearToasts(page);
  }
});

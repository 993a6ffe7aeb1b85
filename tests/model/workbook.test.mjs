// Schedule workbook: the written parts (one text-only sheet, bold frozen header, widths), its sheet read back, and the cell texts spreadsheets store.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { crc32 } from 'node:zlib';
import fc from 'fast-check';
import { model } from './support/model.mjs';
import { hostileCourses, escapedCourse } from './support/fixtures.mjs';
import { unzip } from './support/zip.mjs';

const Workbook = model('workbook');
const { textOf } = model('text');

const COLUMNS = ['CRN', 'Subject', 'CourseNum', 'Section', 'Title', 'Credits', 'Instructor', 'Days', 'StartTime',
  'EndTime', 'Building', 'Room', 'Dates', 'Status'];

// The parts of the written workbook by name.
const partsOf = (list) => Object.fromEntries(unzip(Workbook.buildScheduleWorkbook(list)).map((entry) => [entry.name, entry]));

// The rows of the written sheet as the import scans them.
function readBack(parts) {
  const context = {
    sharedStrings: Workbook.sharedStringTexts(parts['xl/sharedStrings.xml'].text), dateStyles: [], date1904: false, creditsColumn: -1,
  };
  return Workbook.sheetRows(parts['xl/worksheets/sheet1.xml'].text, context);
}

describe('the written workbook', () => {
  test('one text-only sheet in the CSV column order, bold frozen header, widths, stored zip', () => {
    const parts = partsOf([...hostileCourses(), escapedCourse()]);
    assert.ok(Object.values(parts).every((part) => part.method === 0), 'stored entries');
    assert.ok(Object.values(parts).every((part) => part.crc === crc32(part.data)), 'each with its CRC-32');
    assert.match(parts['xl/workbook.xml'].text, /<sheets><sheet name="Schedule" sheetId="1" r:id="rId1"\/><\/sheets>/);
    const sheet = parts['xl/worksheets/sheet1.xml'].text;
    assert.doesNotMatch(sheet, /<f[ >]/, 'no formula');
    // Every cell a shared string: [row, column letter, style, string index]; a cell may leave out its
    // reference when it follows the cell before it.
    const cells = [];
    for (const [, row, content] of sheet.matchAll(/<row r="(\d+)">(.*?)<\/row>/g)) {
      let column = -1;
      for (const cell of content.matchAll(/<c( r="([A-Z]+)\d+")? s="(\d)" t="s"><v>(\d+)<\/v><\/c>/g)) {
        column = cell[2] ? cell[2].charCodeAt(0) - 65 : column + 1;
        cells.push([row, String.fromCharCode(65 + column), cell[3], Number(cell[4])]);
      }
    }
    assert.equal(cells.length, [...sheet.matchAll(/<c[ >]/g)].length, 'every cell a shared string');
    const strings = [...parts['xl/sharedStrings.xml'].text.matchAll(/<si><t[^>]*>(.*?)<\/t><\/si>/gs)].map((m) => m[1]);
    const header = cells.filter(([row]) => row === '1');
    assert.deepEqual(header.map((cell) => strings[cell[3]]), COLUMNS);
    assert.deepEqual(header.map((cell) => cell[1]), 'ABCDEFGHIJKLMN'.split(''));
    assert.ok(header.every((cell) => cell[2] === '1') && cells.filter(([row]) => row !== '1').every((cell) => cell[2] === '2'));
    assert.match(parts['xl/styles.xml'].text, /<cellXfs count="3">.*<xf numFmtId="49" fontId="1"/);
    assert.match(parts['xl/styles.xml'].text, /<fonts count="2"><font>.*<\/font><font><b\/>/);
    assert.match(sheet, /<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"\/>/);
    const widths = [...sheet.matchAll(/<col min="(\d+)" max="\d+" width="(\d+)"/g)].map((m) => Number(m[2]));
    assert.deepEqual(widths.slice(0, 6), [8, 9, 11, 9, 60, 9], 'longest text plus two, between 8 and 60');
    assert.equal(widths[COLUMNS.indexOf('Instructor')], 'O\'Neil, "Doc"'.length + 2);
    // Rows in list order, with the status beside the CSV's columns.
    const textAt = (row, column) => strings[cells.find((cell) => cell[0] === row && cell[1] === column)[3]];
    assert.equal(textAt('2', 'A'), '00123');
    assert.equal(textAt('4', 'N'), 'WAITLIST');
  });

  test('its sheet, scanned as the import scans it, gives back every record', () => {
    const list = [...hostileCourses(), escapedCourse()];
    const notes = [];
    assert.deepEqual(Workbook.scheduleRecordsFromRows(readBack(partsOf(list)), notes), list);
    assert.match(notes[0], /^columns: CRN=A Subject=B .* Status=N$/);
  });

  test('any cell text without white space at its ends reads back unchanged', () => {
    const text = fc.string({ unit: 'binary', maxLength: 12 }).map((value) => value.toWellFormed().trim());
    fc.assert(fc.property(fc.array(fc.array(text, { minLength: 14, maxLength: 14 }), { maxLength: 5 }), (rows) => {
      const list = rows.map((cells) => ({
        crn: cells[0], subject: cells[1], course_num: cells[2], section: cells[3], title: cells[4], credits: cells[5],
        instructor: cells[6], days: cells[7], time: { start: cells[8], end: cells[9] }, building: cells[10], room: cells[11],
        dates: cells[12], status: cells[13],
      }));
      const read = readBack(partsOf(list));
      const written = rows.filter((cells) => cells.some((cell) => cell !== ''));
      assert.deepEqual(read.map((row) => COLUMNS.map((_, c) => textOf(row.cells[c]))), [COLUMNS, ...written]);
      assert.deepEqual(read.map((row) => row.number), [1, ...rows.flatMap((cells, i) => (cells.some((cell) => cell !== '') ? [i + 2] : []))]);
    }), { numRuns: 200 });
  });

  test('a file name from the page title\'s term and the date', () => {
    const cases = [['Corvane Courses - Spring 2026', 'corvane_spring_2026_2026-01-12.xlsx'], ['Corvane Courses', 'corvane_2026-01-12.xlsx'],
      ['  Corvane Courses -  Été / 2026 ', 'corvane_été_2026_2026-01-12.xlsx']];
    assert.deepEqual(cases.map(([title]) => Workbook.spreadsheetFileName(title, '2026-01-12')), cases.map(([, name]) => name));
  });
});

describe('cells as spreadsheets store them', () => {
  test('date serials become clock times and schedule dates, in both date systems', () => {
    const cases = [
      [0.375, false, '09:00AM'], [0.5625, false, '01:30PM'], [0, false, '12:00AM'], [0.99999, false, '01/01/00'],
      [46034, false, '01/12/26'], [46034.5, false, '01/12/26 12:00PM'], [1, false, '01/01/00'], [59, false, '02/28/00'],
      [61, false, '03/01/00'], [0, true, '12:00AM'], [1, true, '01/02/04'],
    ];
    assert.deepEqual(cases.map(([serial, date1904]) => Workbook.dateSerialText(serial, date1904)), cases.map(([, , text]) => text));
  });

  test('numbers show as in general format; ISO dates and date formats are recognised', () => {
    assert.deepEqual(['0.1', '3.14159', '1e3', '0.30000000000000004', '', 'x', '  '].map(Workbook.numberText),
      ['0.1', '3.14159', '1000', '0.3', '', 'x', '  ']);
    assert.deepEqual(['2026-01-12', '2026-01-12T09:30:00', '2026-01-12T00:00', 'soon'].map(Workbook.isoDateText),
      ['01/12/26', '01/12/26 09:30AM', '01/12/26', 'soon']);
    assert.deepEqual(['h:mm AM/PM', 'yyyy-mm-dd', '0.00', '"day"0', '[Red]0.0', '[h]:mm', '\\d0'].map(Workbook.isDateFormatCode),
      [true, true, false, false, false, true, false]);
  });

  test('column letters and indexes are inverse; XML text decodes entities and CDATA', () => {
    fc.assert(fc.property(fc.nat(20000), (index) => {
      assert.equal(Workbook.columnIndex(`${Workbook.columnLetters(index)}7`), index);
    }));
    assert.deepEqual([0, 25, 26, 701, 702].map(Workbook.columnLetters), ['A', 'Z', 'AA', 'ZZ', 'AAA']);
    assert.equal(Workbook.columnIndex(undefined), -1);
    assert.equal(Workbook.xmlText('a &lt;&amp;&gt; &#65;&#x42; &bogus; <![CDATA[<x>&amp;]]>'), 'a <&> AB &bogus; <x>&amp;');
  });

  test('relationship targets resolve against their part', () => {
    const cases = [['xl/workbook.xml', 'worksheets/sheet1.xml', 'xl/worksheets/sheet1.xml'], ['xl/workbook.xml', '/xl/data.xml', 'xl/data.xml'],
      ['xl/worksheets/a.xml', '../styles.xml', 'xl/styles.xml'], ['', 'xl/workbook.xml', 'xl/workbook.xml']];
    assert.deepEqual(cases.map(([base, target]) => Workbook.resolvePartName(base, target)), cases.map(([, , name]) => name));
  });
});

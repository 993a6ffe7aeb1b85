// Schedule CSV: the written text (sort, quoting, guard), the reading of quoted line feeds and stray quotes, and round trips.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { model, course, csvCells } from './support/model.mjs';
import { imported } from './support/fixtures.mjs';
import { anyText, days, timeCell } from './support/arbitraries.mjs';

const ScheduleCsv = model('csv');

const HEADER = 'CRN,Subject,CourseNum,Section,Title,Credits,Instructor,Days,StartTime,EndTime,Building,Room,Dates';

// What a file holds after the page wrote it and read it back: UTF-8 both ways, so a lone surrogate
// arrives as U+FFFD.
const throughFile = (text) => new TextDecoder().decode(new TextEncoder().encode(text));

describe('the written CSV', () => {
  test('header, locale sort by instructor then course number, quoting, guard, no final line feed', () => {
    const list = [
      course({ crn: '1', instructor: 'baker, b', course_number: 'GEOG 2000', title: 'Plain' }),
      course({ crn: '2', instructor: 'Zed', course_number: 'GEOG 1', title: 'first tie', credits: '' }),
      course({ crn: '3', instructor: 'Adams, A', course_number: 'GEOG 3000', title: 'Comma, and "quotes"' }),
      course({ crn: '4', instructor: 'Adams, A', course_number: 'GEOG 1000', title: 'Line\nfeed', room: ' 204 ' }),
      course({ crn: '5', instructor: 'Zed', course_number: 'GEOG 1', title: 'second tie', section: '-1' }),
      course({ crn: '6', instructor: 'Zed', course_number: 'GEOG 5', title: '=HYPERLINK("http://x")', credits: '+3' }),
      course({ crn: '7', instructor: 'Zed', course_number: 'GEOG 6', title: "@SUM(A1) and '", building: '\tTabbed' }),
    ];
    const before = JSON.stringify(list);
    const rest = ',01/12/26 - 04/27/26';
    assert.equal(ScheduleCsv.buildScheduleCSV(list), [
      HEADER,
      `4,GEOG,1001,01,"Line\nfeed",3.00,"Adams, A",MW,09:00AM,09:50AM,Harlow Hall, 204 ${rest}`,
      `3,GEOG,1001,01,"Comma, and ""quotes""",3.00,"Adams, A",MW,09:00AM,09:50AM,Harlow Hall,204${rest}`,
      `1,GEOG,1001,01,Plain,3.00,"baker, b",MW,09:00AM,09:50AM,Harlow Hall,204${rest}`,
      `2,GEOG,1001,01,first tie,,Zed,MW,09:00AM,09:50AM,Harlow Hall,204${rest}`,
      `5,GEOG,1001,'-1,second tie,3.00,Zed,MW,09:00AM,09:50AM,Harlow Hall,204${rest}`,
      `6,GEOG,1001,01,"'=HYPERLINK(""http://x"")",'+3,Zed,MW,09:00AM,09:50AM,Harlow Hall,204${rest}`,
      `7,GEOG,1001,01,'@SUM(A1) and ',3.00,Zed,MW,09:00AM,09:50AM,'\tTabbed,204${rest}`,
    ].join('\n'));
    assert.equal(JSON.stringify(list), before, 'the list keeps its order');
    assert.equal(ScheduleCsv.buildScheduleCSV([]), HEADER);
  });

  test('a cell is guarded, quoted, both or neither', () => {
    const cases = [
      ['plain', 'plain'], ['', ''], [undefined, ''], [' spaced ', ' spaced '], ['a,b', '"a,b"'], ['say "hi"', '"say ""hi"""'],
      ['two\nlines', '"two\nlines"'], ['=1', "'=1"], ['+1', "'+1"], ['-1', "'-1"], ['@x', "'@x"], ["'=1", "''=1"],
      ['\tx', "'\tx"], ['\r x', "'\r x"], ['\t ', '\t '], ['=a,b', `"'=a,b"`], ['a=1', 'a=1'], ["'plain", "'plain"],
    ];
    assert.deepEqual(cases.map(([value]) => ScheduleCsv.csvCell(value)), cases.map(([, cell]) => cell));
  });
});

describe('reading', () => {
  test('a quoted line feed stays in its cell; a stray quote swallows no later row', () => {
    const text = [
      HEADER,
      '1,GEOG,1001,01,"Two\nlines, one cell",3',
      '2,GEOG,1002,01,A 5" ruler,3',
      '3,GEOG,1003,01,After the stray quote,3',
      '4,GEOG,1004,01,"Never closed,3',
      '5,GEOG,1005,01,After the open quote,3',
    ].join('\r\n');
    const { imported: records } = ScheduleCsv.readScheduleCSV(text);
    // The stray quote still misreads its own row (too few fields), as the line reader always did.
    assert.deepEqual(records.map((record) => [record.crn, record.title]), [
      ['1', 'Two\nlines, one cell'], ['3', 'After the stray quote'], ['5', 'After the open quote'],
    ]);
  });

  test('a line splits at commas outside quotes, every field trimmed', () => {
    const cases = [
      ['', ['']], ['a,b', ['a', 'b']], [' a , b ', ['a', 'b']], ['"a,b",c', ['a,b', 'c']], ['"say ""hi"""', ['say "hi"']],
      ['x"y"z', ['xyz']], ['"open,never closed', ['open,never closed']], ['a,,\r', ['a', '', '']], ['" padded "', ['padded']],
    ];
    assert.deepEqual(cases.map(([line]) => ScheduleCsv.parseCSVLine(line)), cases.map(([, fields]) => fields));
  });

  test('a file without a non-blank line is empty; a header alone has no records', () => {
    assert.deepEqual(['', '\n  \r\n\t\n', `${HEADER}\r\n`].map((text) => {
      const { empty, dataRows, imported: records } = ScheduleCsv.readScheduleCSV(text);
      return [empty, dataRows, records.length];
    }), [[true, 0, 0], [true, 0, 0], [false, 0, 0]]);
  });
});

describe('round trips', () => {
  test('a CSV round trip gives back the courses, formula-like and quoted texts included', () => {
    const texts = ['=1+2', '-5 credits', '+x', '@cmd', "'=already marked", "'plain apostrophe", '\tTabbed start',
      'He said "hi", ok', 'Line\nfeed', 'Ünïcødé ✓', '$& and $\''];
    const original = texts.map((title, index) => course({
      crn: String(100 + index), title, instructor: `I${String(index).padStart(2, '0')}`, course_number: `GEOG ${index}`,
      building: index === 0 ? '=cmd|" /C calc"!A0' : 'Hall', status: 'CLOSED',
    }));
    const csv = throughFile(ScheduleCsv.buildScheduleCSV(original));
    const back = ScheduleCsv.readScheduleCSV(csv).imported;
    assert.deepEqual(back.map((record) => record.title), texts);
    assert.deepEqual(back, original.map((record) => imported({
      crn: record.crn, subject: record.subject, course_num: record.course_num, section: record.section,
      title: record.title, credits: record.credits, instructor: record.instructor, days: record.days,
      start: record.time.start, end: record.time.end, building: record.building, room: record.room, dates: record.dates,
    })));
    // Written again, the file is the same.
    assert.equal(ScheduleCsv.buildScheduleCSV(back), csv);
  });

  // Text as a spreadsheet cell carries it: the import trims cells, so a field has no white space at
  // its ends, except a leading tab or carriage return before further text, which the formula guard
  // shields from the trimming. Leading apostrophes and formula characters come in often.
  const cellText = fc.tuple(fc.constantFrom('', '', '', "'", "''", '=', '+', '-', '@', "'=", '\t', '\r'), anyText)
    .map(([lead, text]) => {
      const core = text.trim();
      return core === '' && lead.trim() === '' ? '' : lead + core;
    });
  const nonEmpty = (text) => text.map((value) => (value === '' ? 'x' : value));
  const csvRecord = fc.record({
    status: cellText, crn: nonEmpty(cellText), subject: cellText, course_num: cellText, section: cellText, title: nonEmpty(cellText),
    credits: cellText, instructor: cellText, days: fc.oneof(days, fc.constant('')),
    time: fc.record({ start: fc.oneof(timeCell, fc.constant('')), end: fc.oneof(timeCell, fc.constant('')), raw: cellText }),
    dates: cellText, building: cellText, room: cellText, course_number: cellText,
  });

  const CSV_DEFAULTS = {
    subject: 'GEOG', credits: '0.00', instructor: 'TBA', days: 'MW', start: '09:00AM', end: '10:00AM',
    building: 'Not specified', room: 'Not specified', dates: '01/12/26 - 04/27/26',
  };

  // What the import makes of a record: the file is UTF-8, so a lone surrogate arrives as U+FFFD; empty
  // cells take their defaults; status, raw time and course number are made afresh.
  function importedFrom(record) {
    const cell = (value, fallback = '') => (value.toWellFormed() === '' ? fallback : value.toWellFormed());
    const subject = cell(record.subject, CSV_DEFAULTS.subject);
    const courseNum = cell(record.course_num);
    const start = cell(record.time.start, CSV_DEFAULTS.start);
    const end = cell(record.time.end, CSV_DEFAULTS.end);
    return {
      status: 'OPEN', crn: cell(record.crn), subject, course_num: courseNum, section: cell(record.section),
      title: cell(record.title), credits: cell(record.credits, CSV_DEFAULTS.credits),
      instructor: cell(record.instructor, CSV_DEFAULTS.instructor), days: cell(record.days, CSV_DEFAULTS.days),
      time: { start, end, raw: `${start} - ${end}` }, dates: cell(record.dates, CSV_DEFAULTS.dates),
      building: cell(record.building, CSV_DEFAULTS.building), room: cell(record.room, CSV_DEFAULTS.room),
      course_number: `${subject} ${courseNum}`,
    };
  }

  // The file's order: by instructor, then course number, with the default locale's comparison, stable.
  function scheduleOrder(records) {
    const collator = new Intl.Collator();
    return records.slice().sort((a, b) =>
      collator.compare(a.instructor, b.instructor) || collator.compare(a.course_number, b.course_number));
  }

  test('writing any records and reading the file gives the same records back', () => {
    fc.assert(fc.property(fc.array(csvRecord, { minLength: 1, maxLength: 6 }), (records) => {
      const csv = throughFile(ScheduleCsv.buildScheduleCSV(records));

      // What a spreadsheet sees: every row whole, and no cell it would run as a formula.
      const rows = csvCells(csv);
      assert.equal(rows.length, records.length + 1);
      for (const cells of rows.slice(1)) {
        assert.equal(cells.length, 13, JSON.stringify(cells));
        for (const cell of cells) assert.doesNotMatch(cell, /^[=+\-@\t\r]/, 'a formula start is guarded');
      }

      const back = ScheduleCsv.readScheduleCSV(csv).imported;
      const expected = scheduleOrder(records).map(importedFrom);
      assert.deepEqual(back, expected);
      assert.equal(JSON.stringify(back), JSON.stringify(expected), 'same key order');
    }), { numRuns: 300 });
  });
});

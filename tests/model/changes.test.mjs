// Schedule changes: matching by CRN and then by section, the field-by-field comparison, the summary, the change list CSV with its round trip, and the readers of pages and course files.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { model, course, csvCells } from './support/model.mjs';
import { anyText } from './support/arbitraries.mjs';

const Changes = model('changes');
const PageExport = model('page-export');

// Each side as [crn, section] pairs (course GEOG 1001), or records; what a comparison found, by CRN and section.
const side = (entries) => entries.map((entry) => (Array.isArray(entry) ? course({ crn: entry[0], section: entry[1] }) : entry));
const label = (record) => `${record.crn}/${record.section}`;
function found(before, after, options) {
  const result = Changes.compareSchedules(before, after, options);
  return {
    added: result.added.map(label),
    removed: result.removed.map(label),
    changed: result.changed.map(({ before: old, after: now, fields }) =>
      `${label(old)}>${label(now)}:${fields.map((field) => field.name).join(',')}`),
  };
}

describe('matching', () => {
  // [what, before, after, added, removed, changed]
  const cases = [
    ['the same lists', [['1', '01'], ['2', '02']], [['1', '01'], ['2', '02']], [], [], []],
    ['a list reordered', [['1', '01'], ['2', '02']], [['2', '02'], ['1', '01']], [], [], []],
    ['a course added and one removed', [['1', '01'], ['2', '02']], [['1', '01'], ['3', '03']], ['3/03'], ['2/02'], []],
    ['a CRN changed: removal and addition, although the section is the same', [['1', '01']], [['9', '01']], ['9/01'], ['1/01'], []],
    ['a CRN emptied: the same section, so the CRN changed', [['1', '01']], [['', '01']], [], [], ['1/01>/01:crn']],
    ['a CRN given to a course that had none', [['', '01']], [['7', '01']], [], [], ['/01>7/01:crn']],
    ['a CRN emptied on another section: removal and addition', [['1', '01']], [['', '02']], ['/02'], ['1/01'], []],
    ['repeated CRNs pair by section', [['5', '01'], ['5', '02']], [['5', '02'], ['5', '01']], [], [], []],
    ['a repeated CRN on one side only', [['5', '01']], [['5', '01'], ['5', '02']], ['5/02'], [], []],
    ['a repeat made of a CRN edited to an existing one', [['5', '01'], ['6', '02']], [['5', '01'], ['5', '02']], [], [],
      ['6/02>5/02:crn']],
    ['empty CRNs in one section pair in list order', [['', '01'], ['', '01']], [['', '01']], [], ['/01'], []],
    ['CRNs compared trimmed', [[' 1 ', '01']], [['1', '01']], [], [], []],
    ['an empty list before', [], [['1', '01']], ['1/01'], [], []],
    ['an empty list after', [['1', '01']], [], [], ['1/01'], []],
  ];
  for (const [what, before, after, added, removed, changed] of cases) {
    test(what, () => {
      assert.deepEqual(found(side(before), side(after)), { added, removed, changed });
    });
  }

  test('among equals, order decides which pair: the first before meets the first after', () => {
    const before = [course({ crn: '', title: 'First' }), course({ crn: '', title: 'Second' })];
    const after = [course({ crn: '', title: 'First' }), course({ crn: '', title: 'Second, renamed' })];
    const result = Changes.compareSchedules(before, after);
    assert.deepEqual(result.changed.map(({ before: old, after: now }) => [old.title, now.title]), [['Second', 'Second, renamed']]);
    assert.equal(result.pairs.length, 2);
  });

  test('a course with a CRN of its own never pairs with another such course, even in the same section', () => {
    const before = [course({ crn: '1' }), course({ crn: '' })];
    const after = [course({ crn: '2' }), course({ crn: '3' })];
    // The empty CRN pairs with the first section-mate it may: CRN 2; CRN 1 and CRN 3 stay apart.
    assert.deepEqual(found(before, after), { added: ['3/01'], removed: ['1/01'], changed: ['/01>2/01:crn'] });
  });

  test('sections are told apart by subject and course number too, and the results keep list order', () => {
    const before = [course({ crn: '', subject: 'HIST' }), course({ crn: '', course_num: '2000' }), course({ crn: '' })];
    const after = [course({ crn: '', course_num: '2000' }), course({ crn: '' }), course({ crn: '', subject: 'ANTH' })];
    const result = Changes.compareSchedules(before, after);
    assert.deepEqual([result.added.map((c) => c.subject), result.removed.map((c) => c.subject), result.changed.length],
      [['ANTH'], ['HIST'], 0]);
    assert.deepEqual(result.pairs.map(([old, now]) => [old === before[1], now === after[0]]), [[true, true], [false, false]]);
  });

  test('many leftover courses in one section: each with a CRN of its own takes the next one without', () => {
    const before = Array.from({ length: 2000 }, (_, i) => course({ crn: `b${i}` }));
    const after = Array.from({ length: 2000 }, (_, i) => course({ crn: i % 2 ? '' : `a${i}` }));
    const { pairs, added, removed } = Changes.matchRecords(before, after);
    assert.deepEqual([pairs.length, added.length, removed.length], [1000, 1000, 1000]);
    assert.ok(pairs.every(([old, now], i) => old === before[i] && now === after[2 * i + 1]));
  });
});

describe('comparing fields', () => {
  // [field changed, change to the record, expected row]
  const cases = [
    ['start', { start: '10:00AM' }, 'Start: 09:00AM → 10:00AM'],
    ['end', { end: '10:15AM' }, 'End: 09:50AM → 10:15AM'],
    ['days', { days: 'TR' }, 'Days: MW → TR'],
    ['room', { room: '118' }, 'Room: Harlow Hall 204 → Harlow Hall 118'],
    ['room', { room: 'Not specified' }, 'Room: Harlow Hall 204 → Not specified'],
    ['building', { building: 'Keller Annex' }, 'Building: Harlow Hall → Keller Annex'],
    ['instructor', { instructor: 'Okafor, C' }, 'Instructor: Halvorsen, M → Okafor, C'],
    ['title', { title: 'Earth Systems' }, 'Title: Introduction to Geography → Earth Systems'],
    ['credits', { credits: '4.00' }, 'Credits: 3.00 → 4.00'],
    ['status', { status: 'CLOSED' }, 'Status: OPEN → CLOSED'],
    ['subject', { subject: 'HIST', crn: '1' }, 'Subject: GEOG → HIST'],
    ['course_num', { course_num: '1002', crn: '1' }, 'Number: 1001 → 1002'],
    ['section', { section: '02', crn: '1' }, 'Section: 01 → 02'],
    ['dates', { dates: '08/20/26 - 12/10/26' }, 'Dates: 01/12/26 - 04/27/26 → 08/20/26 - 12/10/26'],
  ];
  for (const [name, change, text] of cases) {
    test(`${name}: ${text}`, () => {
      const before = course({ crn: '1' });
      const after = course({ crn: '1', ...change, start: change.start ?? '09:00AM', end: change.end ?? '09:50AM' });
      const [changed] = Changes.compareSchedules([before], [after]).changed;
      assert.deepEqual(changed.fields.map((field) => [field.name, Changes.fieldChangeText(field)]), [[name, text]]);
    });
  }

  test('trimmed text and times as minutes are no change; case and unreadable times are', () => {
    const before = course({ crn: '1', title: 'Rivers', start: '9:05AM', end: 'noon' });
    const same = course({ crn: '1', title: '  Rivers\t', start: '09:05AM', end: ' noon ', room: ' 204 ', time: undefined });
    same.time = { start: '09:05AM', end: ' noon ', raw: 'whatever' };
    assert.deepEqual(Changes.compareSchedules([before], [same]).changed, []);
    const other = course({ crn: '1', title: 'rivers', start: '9:05AM', end: '12:00PM' });
    assert.deepEqual(Changes.compareSchedules([before], [other]).changed[0].fields.map((field) => field.name), ['title', 'end']);
  });

  test('every field that differs is listed, in the course file order; a missing field reads as empty', () => {
    const before = course({ crn: '1' });
    const after = { crn: '1', subject: 'GEOG', course_num: '1001', section: '01', time: { start: '9:00AM', end: '09:50AM' } };
    const [changed] = Changes.compareSchedules([before], [after]).changed;
    assert.deepEqual(changed.fields.map((field) => [field.name, field.after]), [
      ['status', ''], ['title', ''], ['credits', ''], ['instructor', ''], ['days', ''], ['dates', ''], ['building', ''], ['room', ''],
    ]);
  });

  test('fields a file does not hold are left out', () => {
    const before = course({ crn: '1', status: 'OPEN' });
    const after = course({ crn: '1', status: 'CLOSED', room: '118' });
    assert.deepEqual(found([before], [after], { skip: ['status'] }).changed, ['1/01>1/01:room']);
  });

  test('the summary counts each kind', () => {
    const result = Changes.compareSchedules(side([['1', '01'], ['2', '02'], ['3', '03']]),
      [course({ crn: '1', section: '01', room: '9' }), ...side([['4', '04'], ['5', '05'], ['6', '06']])]);
    assert.equal(Changes.summaryText(result), '3 added · 2 removed · 1 changed');
    assert.ok(Changes.hasChanges(result));
    assert.equal(Changes.summaryText(Changes.compareSchedules([], [])), '0 added · 0 removed · 0 changed');
    assert.ok(!Changes.hasChanges(Changes.compareSchedules([], [])));
  });
});

// The change list as a spreadsheet reads it, then one guard apostrophe taken off, as the schedule CSV's
// import does.
function readChangeList(text) {
  return csvCells(text).map((row) => row.map((value) => (/^'+[=+\-@\t\r]/.test(value) ? value.slice(1) : value)));
}

describe('the change list', () => {
  test('header, added and removed rows without a field, then a row per changed field; guard and quotes', () => {
    const before = [
      course({ crn: '1', course_number: 'GEOG 1001', title: 'Rivers, "wild"', room: '204' }),
      course({ crn: '2', section: '02', title: '=HYPERLINK("x")' }),
    ];
    const after = [
      course({ crn: '1', course_number: 'GEOG 1001', title: 'Rivers, "wild"', room: '118', instructor: '@admin', start: '10:00AM' }),
      course({ crn: '3', section: '03', title: 'New\nline', course_number: 'GEOG 1001' }),
    ];
    const result = Changes.compareSchedules(before, after);
    assert.equal(Changes.buildChangesCSV(result), [
      'Change,CRN,Course,Section,Title,Field,Before,After',
      'Added,3,GEOG 1001,03,"New\nline",,,',
      'Removed,2,GEOG 1001,02,"\'=HYPERLINK(""x"")",,,',
      'Changed,1,GEOG 1001,01,"Rivers, ""wild""",Instructor,"Halvorsen, M",\'@admin',
      'Changed,1,GEOG 1001,01,"Rivers, ""wild""",Start,09:00AM,10:00AM',
      'Changed,1,GEOG 1001,01,"Rivers, ""wild""",Room,Harlow Hall 204,Harlow Hall 118',
    ].join('\n'));
    assert.equal(Changes.changesFileName('2026-12-16'), 'schedule_changes_2026-12-16.csv');
    assert.equal(Changes.buildChangesCSV(Changes.compareSchedules([], [])), 'Change,CRN,Course,Section,Title,Field,Before,After');
  });

  test('any texts: the change list reads back as exactly its rows', () => {
    const record = fc.record({
      crn: anyText, subject: anyText, course_num: anyText, section: anyText, title: anyText, credits: anyText,
      instructor: anyText, days: anyText, building: anyText, room: anyText, course_number: anyText,
      time: fc.record({ start: anyText, end: anyText }),
    });
    fc.assert(fc.property(fc.array(record, { maxLength: 4 }), fc.array(record, { maxLength: 4 }), (before, after) => {
      const result = Changes.compareSchedules(before, after);
      const rows = Changes.changeRows(result);
      assert.deepEqual(readChangeList(Changes.buildChangesCSV(result)), [[...Changes.CHANGES_CSV_HEADER], ...rows]);
    }), { numRuns: 150 });
  });
});

describe('reading other files', () => {
  const records = [course({ crn: '1', title: 'Caf\u00e9 </script> "x"' }), course({ crn: '2', title: 'const courses = [];' })];
  const TEMPLATE = '<!DOCTYPE html>\n<html><style>p{}</style><script>\n        const courses = __COURSES_DATA_PLACEHOLDER__;\n'
    + 'const line = "const courses = ";\n</script></html>';
  const BASE64 = Buffer.from(TEMPLATE, 'utf8').toString('base64');
  // The generator's own data text: spaces after commas and colons.
  const generated = `<!DOCTYPE html>\n<html><script>\n        const EXPORT_TEMPLATE_B64 = "${BASE64}";\n        const courses = `
    + `${JSON.stringify(records, null, 1).replace(/\n */g, ' ').replace(/\[ /g, '[').replace(/ \]/g, ']').replace(/</g, '\\u003c')};\r\n`
    + 'const line = "const courses = ";\n</script></html>';

  test('a page written by the tool and one exported from it give their records', () => {
    assert.deepEqual(Changes.recordsFromPageText(generated), records);
    assert.deepEqual(Changes.recordsFromPageText(PageExport.buildExportedPage(BASE64, records)), records);
    assert.deepEqual(Changes.recordsFromPageText(PageExport.buildExportedPage(BASE64, [])), []);
  });

  test('a course file and the JSON export give their records; a byte order mark is no matter', () => {
    assert.deepEqual(Changes.recordsFromCourseFileText(JSON.stringify(records, null, 2)), records);
    assert.deepEqual(Changes.recordsFromCourseFileText(`\uFEFF${JSON.stringify(records)}`), records);
    assert.deepEqual(Changes.recordsFromCourseFileText('[]'), []);
  });

  test('files that are neither fail with a reason', () => {
    const cases = [
      [Changes.recordsFromPageText, '<!DOCTYPE html><html><body>Hello</body></html>', 'it holds no course data of a calendar page'],
      [Changes.recordsFromPageText, '<html><script>\nconst courses = [{"crn": "1", ;\n</script>', "its course data can't be read"],
      [Changes.recordsFromPageText, '<html><script>\nconst courses = {"crn": "1"};\n</script>', "its course data can't be read"],
      [Changes.recordsFromCourseFileText, '{"crn": "1"}', 'it is no course file'],
      [Changes.recordsFromCourseFileText, '[1, 2]', 'it is no course file'],
      [Changes.recordsFromCourseFileText, '[{"crn": "1"}]', 'it is no course file'],
      [Changes.recordsFromCourseFileText, '[{"crn": null, "time": {"start": "", "end": ""}}]', 'it is no course file'],
      [Changes.recordsFromCourseFileText, '[{"crn": "1", "time": {"start": "9:00AM"', 'it is no course file'],
    ];
    for (const [read, text, reason] of cases) {
      assert.throws(() => read(text), (error) => error instanceof Changes.ComparisonFileError && error.message === reason, text);
    }
  });

  test('a chosen file is read by the reader of its kind; a CSV has no status; one that is none says why', async () => {
    const bytes = (text) => new TextEncoder().encode(text);
    const options = { parseXml: () => assert.fail('no workbook here'), maxBytes: 2000 };
    const csv = ['CRN,Subject,CourseNum,Section,Title,Credits,Instructor,Days,StartTime,EndTime,Building,Room,Dates',
      '1,GEOG,1001,01,Intro,3.00,"Halvorsen, M",MW,09:00AM,09:50AM,Harlow Hall,204,01/12/26 - 04/27/26',
      ',GEOG,1002,01,No CRN,3,X,MW,09:00AM,09:50AM,Harlow Hall,204,'].join('\n');
    const read = [
      await Changes.recordsOfFile(bytes(generated), options),
      await Changes.recordsOfFile(bytes(JSON.stringify(records)), options),
      await Changes.recordsOfFile(bytes(csv), options),
    ];
    assert.deepEqual(read.slice(0, 2), [{ records, skip: [], skipped: 0 }, { records, skip: [], skipped: 0 }]);
    assert.deepEqual([read[2].records.map((record) => record.crn), read[2].skip, read[2].skipped], [['1'], ['status'], 1]);

    const NO_SCHEDULE = 'it is no calendar page, course file, schedule CSV or spreadsheet of this tool';
    const failing = [
      ['a text of no schedule', bytes('Dear colleague,\nsee you Monday.'), NO_SCHEDULE],
      ['a CSV over the size a schedule can have', bytes(`${csv}\n${'x'.repeat(2000)}`), NO_SCHEDULE],
      ['a spreadsheet over that size', Uint8Array.from({ length: 2001 }, (_, i) => [0x50, 0x4b, 0x03, 0x04][i] ?? 0),
        'the spreadsheet is larger than 2 MB'],
    ];
    for (const [name, data, reason] of failing) {
      await assert.rejects(Changes.recordsOfFile(data, options),
        (error) => error instanceof Changes.ComparisonFileError && error.message === reason, name);
    }
  });

  test('the kind of a file by its first bytes', () => {
    const bytes = (text) => new TextEncoder().encode(text);
    const cases = [
      [Uint8Array.from([0x50, 0x4b, 0x03, 0x04, 0, 0]), 'spreadsheet'],
      [bytes(generated), 'page'],
      [bytes('\uFEFF  <html lang="en">'), 'page'],
      [bytes('<!-- saved --><html>'), 'page'],
      [bytes('\n  [\n  {'), 'course-file'],
      [bytes('CRN,Subject,CourseNum'), 'csv'],
      [bytes(''), 'csv'],
      [bytes('PK'), 'csv'],
    ];
    assert.deepEqual(cases.map(([data]) => Changes.comparisonFileKind(data)), cases.map(([, kind]) => kind));
  });
});

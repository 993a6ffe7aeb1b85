// The exported calendar page: the template with the records at its first data position only, taken literally and safe inside a script.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { model } from './support/model.mjs';

const PageExport = model('page-export');

// A template like the generated page's: the data position first, the same texts again in the script.
const TEMPLATE = '<title>Été</title><script>\n        const courses = __COURSES_DATA_PLACEHOLDER__;\n'
  + 'const marker = "__COURSES_DATA_PLACEHOLDER__"; const line = "const courses = ";\n</script>';
const BASE64 = Buffer.from(TEMPLATE, 'utf8').toString('base64');

test('the first marker takes the data and the template line goes before the first declaration; later texts stay', () => {
  const page = PageExport.buildExportedPage(BASE64, [{ crn: '1', title: 'A' }]);
  assert.equal(page, '<title>Été</title><script>\n        '
    + `const EXPORT_TEMPLATE_B64 = "${BASE64}";\n        const courses = [{"crn":"1","title":"A"}];\n`
    + 'const marker = "__COURSES_DATA_PLACEHOLDER__"; const line = "const courses = ";\n</script>');
  assert.ok(PageExport.buildExportedPage(BASE64, []).includes('const courses = [];'));
});

test('any records: the data text reads back as them, holds no "<", and stands literally in the page', () => {
  const text = fc.oneof(fc.string(), fc.constantFrom('</script>', '$&', "$'", '$`', '$$', '<!--', '\u2028', '__COURSES_DATA_PLACEHOLDER__'));
  fc.assert(fc.property(fc.array(fc.record({ crn: text, title: text, time: fc.record({ start: text }) }), { maxLength: 4 }), (records) => {
    const data = PageExport.pageDataText(records);
    assert.ok(!data.includes('<'));
    assert.equal(JSON.stringify(JSON.parse(data)), JSON.stringify(records));
    const page = PageExport.buildExportedPage(BASE64, records);
    assert.ok(page.includes(`const courses = ${data};\n`));
    assert.ok(page.endsWith('const marker = "__COURSES_DATA_PLACEHOLDER__"; const line = "const courses = ";\n</script>'));
  }));
});

test('replacing takes the first occurrence only and the insert literally', () => {
  assert.equal(PageExport.replaceFirst('a-x-x', 'x', "$&$'"), "a-$&$'-x");
  assert.equal(PageExport.replaceFirst('abc', 'z', 'y'), 'abc');
});

test('the JSON download is indented by two spaces with no final line feed; the file date is the UTC day', () => {
  assert.equal(PageExport.scheduleJson([{ crn: '1', time: { start: 'é' } }]), '[\n  {\n    "crn": "1",\n    "time": {\n      "start": "é"\n    }\n  }\n]');
  assert.equal(PageExport.scheduleJson([]), '[]');
  assert.equal(PageExport.exportFileDate(new Date('2026-01-13T06:30:00Z')), '2026-01-13');
  assert.equal(PageExport.decodeBase64Text(BASE64), TEMPLATE);
});

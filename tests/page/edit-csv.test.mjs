// Schedule CSV in the page: the download, the import through the file chooser with its checks, defaults, confirmation and tab switch.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { imported } from '../model/support/fixtures.mjs';
import { course, makePage, launchBrowser, workDir } from './support/browser.mjs';
import {
  openOnEditTab, workingList, markedCRNs, editCount, importCSV, exportSchedule, waitForToast,
  toastTexts, clearToasts, injectedElements, untilPageSays,
} from './support/edit.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const editPage = (t, courses) => openOnEditTab(t, browser, makePage(courses));

const HEADER = 'CRN,Subject,CourseNum,Section,Title,Credits,Instructor,Days,StartTime,EndTime,Building,Room,Dates';

async function exportedCSV(page, dialogs) {
  const files = await exportSchedule(page, dialogs, 'plan');
  const csv = files.find((file) => file.name === 'plan.csv');
  assert.ok(csv, 'a CSV download');
  return csv;
}

// The text's rules (sort, quoting, guard) are the model's; here the download itself: UTF-8 without a
// byte-order mark, sorted with the browser's locale comparison, the working list left in its order.
test('the CSV download: the schedule text in UTF-8 without a byte-order mark, the list kept in its order', async (t) => {
  const { page, dialogs } = await editPage(t, [
    course({ crn: '1', instructor: 'baker, b', title: 'Plain' }),
    course({ crn: '2', instructor: 'Zed', title: '=1+2 Ünïcødé' }),
    course({ crn: '3', instructor: 'Adams, A', title: 'Comma, and "quotes"' }),
  ]);
  const csv = await exportedCSV(page, dialogs);
  const rest = ',MW,09:00AM,09:50AM,Harlow Hall,204,01/12/26 - 04/27/26';
  assert.equal(csv.text, [
    HEADER,
    `3,GEOG,1001,01,"Comma, and ""quotes""",3.00,"Adams, A"${rest}`,
    `1,GEOG,1001,01,Plain,3.00,"baker, b"${rest}`,
    `2,GEOG,1001,01,'=1+2 Ünïcødé,3.00,Zed${rest}`,
  ].join('\n'));
  assert.notEqual(csv.bytes[0], 0xef, 'no byte-order mark');
  assert.deepEqual((await workingList(page)).map((record) => record.crn), ['1', '2', '3'],
    'the working list keeps its order');
});

test('import: CR LF, blank lines, defaults, every skip rule, the confirmation and the count of distinct CRNs', async (t) => {
  const { page, dialogs, errors } = await editPage(t, [course({ crn: '900', course_number: 'GEOG 6000' })]);
  // Filter choices survive the import.
  await page.click('#editLevelDropdownBtn');
  await page.click('#editLevelDropdown .instructor-checkbox-item:has-text("Grad (>= 6000)")');

  const rows = [
    'anything at all, the header is skipped',
    '',
    '10,HIST,6100,01,Full row,4.00,"Adams, A",TR,01:00PM,02:15PM,Main Hall,B12,08/20/26 - 12/10/26',
    '20,HIST,6200,02,Six fields,3',
    '30,HIST,6300,03,Five',
    ',HIST,6400,04,No CRN,3',
    '40,HIST,6500,05,,3',
    '41,HIST,6501,05,Blank before AM,3,X,MW,9:00 AM,10:00AM',
    '42,HIST,6502,05,Small letters,3,X,MW,9:00am,10:00AM',
    '43,HIST,6503,05,Days TBA,3,X,TBA,09:00AM,10:00AM',
    '44,HIST,6504,05,Days with a blank,3,X,M W,09:00AM,10:00AM',
    '   \t ',
    ' 50 , , 6600 , 06 ,  Loose  , , , RM, 9:00AM , 08:00AM ,,,',
    '10,HIST,6700,07,Same CRN,3,Baker,F,at 10:00AMish,11:00AM,Main Hall,B12,,extra,fields',
    '',
  ];
  dialogs.next(true);
  await importCSV(page, rows.join('\r\n'));
  await waitForToast(page, 'Imported 4 courses successfully!');

  assert.equal(dialogs.seen.length, 1);
  assert.equal(dialogs.seen[0].message, 'Import 4 courses? This will REPLACE all current courses in edit mode.');
  assert.deepEqual(await workingList(page), [
    imported({ crn: '10', subject: 'HIST', course_num: '6100', section: '01', title: 'Full row', credits: '4.00',
      instructor: 'Adams, A', days: 'TR', start: '01:00PM', end: '02:15PM', building: 'Main Hall', room: 'B12',
      dates: '08/20/26 - 12/10/26' }),
    imported({ crn: '20', subject: 'HIST', course_num: '6200', section: '02', title: 'Six fields', credits: '3' }),
    imported({ crn: '50', course_num: '6600', section: '06', title: 'Loose', days: 'RM', start: '9:00AM', end: '08:00AM' }),
    imported({ crn: '10', subject: 'HIST', course_num: '6700', section: '07', title: 'Same CRN', credits: '3',
      instructor: 'Baker', days: 'F', start: 'at 10:00AMish', end: '11:00AM', building: 'Main Hall', room: 'B12' }),
  ]);
  assert.deepEqual(await markedCRNs(page), ['10', '20', '50']);
  assert.equal(await editCount(page), '3');

  // The edit tab shows the imported list as soon as the import is confirmed.
  assert.equal(await page.getAttribute('.tab-btn.active', 'data-tab'), 'edit-schedule');

  assert.equal(await page.textContent('#editLevelBtnText'), 'Grad');
  const blocks = page.locator('#editCalendarBody .course-block');
  assert.equal(await blocks.count(), 7, 'the grad courses on all their days');
  assert.equal(await page.locator('#editCalendarBody .course-block:not(.edited)').count(), 0);
  assert.equal(await page.evaluate(() => courses.length), 1, 'the page data stay');
  assert.deepEqual(errors, []);
});

test('import stops with its toasts, or silently, and changes nothing', async (t) => {
  const { page, dialogs } = await editPage(t, [course({ crn: '1' })]);
  const before = await workingList(page);
  const huge = path.join(workDir, 'huge.csv');
  const row = '1,GEOG,1001,01,Title,3,X,MW,09:00AM,09:50AM,Hall,1,01/12/26 - 04/27/26\n';
  writeFileSync(huge, HEADER + '\n' + row.repeat(Math.ceil((3 * 1024 * 1024) / row.length)));
  const binary = Buffer.from(Array.from({ length: 4096 }, (_, i) => (i * 7919) % 256));
  const cases = [
    { name: 'empty file', content: '', toast: '❌ CSV file is empty', expected: 'empty' },
    { name: 'blank lines only', content: '\n  \r\n\t\n', toast: '❌ CSV file is empty', expected: 'empty' },
    { name: 'header only', content: HEADER + '\r\n', toast: '❌ No valid courses found in CSV', expected: 'no courses' },
    { name: 'not a CSV', content: JSON.stringify([{ crn: '1', title: 'x' }], null, 2), toast: '❌ No valid courses found in CSV', expected: 'no courses' },
    { name: 'binary', content: binary, toast: '❌ No valid courses found in CSV', expected: 'no courses' },
    { name: 'cancelled confirmation', content: HEADER + '\n' + row, answer: false, dialog: 'Import 1 courses? This will REPLACE all current courses in edit mode.', expected: 'cancelled' },
    { name: 'enormous file', file: huge, expected: 'too large' },
  ];
  for (const { name, content, file, toast, answer, dialog, expected } of cases) {
    const seen = dialogs.seen.length;
    if (answer !== undefined) dialogs.next(answer);
    const outcome = await untilPageSays(page, 'schedule-import-done', async () => {
      if (file) {
        const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('text=📤 Import CSV')]);
        await chooser.setFiles(file);
      } else {
        await importCSV(page, content);
      }
    });
    assert.equal(outcome, expected, name);
    if (toast) {
      await waitForToast(page, toast);
    } else {
      assert.deepEqual(await toastTexts(page), [], name);
    }
    assert.deepEqual(dialogs.seen.slice(seen).map((box) => box.message), dialog ? [dialog] : [], name);
    assert.deepEqual(await workingList(page), before, name);
    assert.equal(await editCount(page), '0', name);
    await clearToasts(page);
  }
});

test('choosing the same file twice imports twice', async (t) => {
  const { page, dialogs } = await editPage(t, [course({ crn: '1' })]);
  const file = path.join(workDir, 'twice.csv');
  writeFileSync(file, `${HEADER}\n7,GEOG,1001,01,Seven,3`);
  for (const round of [1, 2]) {
    dialogs.next(true);
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('text=📤 Import CSV')]);
    await chooser.setFiles(file);
    await waitForToast(page, 'Imported 1 courses successfully!');
    await clearToasts(page);
    assert.equal(dialogs.seen.length, round);
  }
  assert.deepEqual((await workingList(page)).map((record) => record.crn), ['7']);
});

test('imported text stays text on the edit tab', async (t) => {
  const { page, dialogs } = await editPage(t, [course({ crn: '1' })]);
  dialogs.next(true);
  const hostile = '<img src=x onerror=alert(1)>';
  await importCSV(page, `${HEADER}\n9,GEOG,1001,01,"${hostile}",3,"<b>""Q""</b>",MW,09:00AM,10:00AM,"<i>",'"',x`);
  await waitForToast(page, 'Imported 1 courses successfully!');
  const block = page.locator('#edit-monday .course-block');
  assert.equal(await block.locator('.course-name').textContent(), hostile);
  assert.ok((await block.locator('.tooltip').textContent()).includes('Instructor: <b>"Q"</b>'));
  assert.equal(await injectedElements(page), 0);
  assert.equal(dialogs.seen.filter((box) => box.type === 'alert').length, 0);
});

// Crowded clusters: up to 12 columns drawn whole, more as 11 columns of blocks and "+N more" blocks whose
// dialog lists the rest, with its keyboard use, marks, name, filters, the edit calendar and print.
import { before, after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { course, launchBrowser, workDir } from './support/browser.mjs';
import { openCourses, blocksIn, chooseLevel, clickInstructorBox, assertNoPageErrors } from './support/view.mjs';
import { openEditTab, answerDialogs } from './support/edit.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

const clock = (minutes) => {
  const hours = Math.floor(minutes / 60);
  const hour12 = hours % 12 === 0 ? 12 : hours % 12;
  return `${String(hour12).padStart(2, '0')}:${String(minutes % 60).padStart(2, '0')}${hours >= 12 ? 'PM' : 'AM'}`;
};

// `count` Monday meetings from 9:00 AM, five minutes apart, each 75 minutes long, each with a teacher and a
// room of its own (nothing clashes); meeting i is CRN 700 + i, GEOG 1100 + i. `fields(i)` changes one.
const crowd = (count, fields = () => ({})) => Array.from({ length: count }, (_, i) => course({
  crn: String(700 + i), course_number: `GEOG ${1100 + i}`, title: `Crowded ${i}`, days: 'M',
  start: clock(540 + 5 * i), end: clock(615 + 5 * i), instructor: `Teacher ${String(i).padStart(2, '0')}, T`,
  building: 'Hall', room: `R${i}`, ...fields(i),
}));

// A place or width such as "91.6667%" or "calc(8.33333% - 4px)" in twelfths of the day's width (11, 1).
const twelfths = (text) => Math.round(((parseFloat(/[\d.]+/.exec(text)[0]) * 12) / 100) * 100) / 100;
const WIDTH_OF_TWELFTH = /^calc\([\d.]+% - 4px\)$/;

// What the "+N more" blocks of a column show and say.
const moreBlocks = (page, column = 'monday') => page.$$eval(`[id="${column}"] .more-block`, (blocks) => blocks.map((b) => ({
  className: b.className, text: b.textContent, label: b.getAttribute('aria-label'), title: b.getAttribute('title'),
  role: b.getAttribute('role'), tabIndex: b.tabIndex, top: b.style.top, height: b.style.height, left: b.style.left,
  width: b.style.width,
})));

const isShown = (page, selector) => page.$eval(selector, (element) => getComputedStyle(element).display !== 'none');

// The rows of the open "+N more" dialog: the words of each part.
const moreRows = (page) => page.$$eval('#moreModalList .more-row', (rows) => rows.map((row) =>
  [...row.children].map((part) => part.textContent)));

describe('crowded clusters', () => {
  test('a cluster of exactly 12 columns is drawn whole; 13 give 11 blocks and "+2 more" spanning the hidden two', async (t) => {
    const { page: whole } = await openCourses(t, browser, crowd(12));
    const twelve = await blocksIn(whole, 'monday');
    assert.equal(twelve.length, 12);
    assert.deepEqual(twelve.map((b) => [twelfths(b.left), twelfths(b.width)]), Array.from({ length: 12 }, (_, i) => [i, 1]));
    assert.ok(twelve.every((b) => WIDTH_OF_TWELFTH.test(b.width)));
    assert.deepEqual(await moreBlocks(whole), []);

    const { page, errors } = await openCourses(t, browser, crowd(13));
    const drawn = await page.$$eval('#monday .course-block:not(.more-block)', (blocks) => blocks.map((b) =>
      [b.querySelector('.course-number').textContent, b.style.left, b.style.width]));
    assert.deepEqual(drawn.map(([number, left, width]) => [number, twelfths(left), twelfths(width)]),
      Array.from({ length: 11 }, (_, i) => [`GEOG ${1100 + i}`, i, 1]));
    const [more] = await moreBlocks(page);
    assert.deepEqual({ ...more, left: twelfths(more.left), width: twelfths(more.width) }, {
      className: 'course-block more-block', text: '+2 more', label: '2 more courses from 9:55 AM to 11:15 AM',
      title: '2 more courses from 9:55 AM to 11:15 AM', role: 'button', tabIndex: 0,
      top: '55px', height: '80px', left: 11, width: 1,
    });
    assert.ok(WIDTH_OF_TWELFTH.test(more.width));
    assert.equal((await moreBlocks(page)).length, 1);
    // The block is the last of its cluster, drawn after the eleven, and reads in the Tab order after them.
    assert.equal(await page.$eval('#monday', (column) => column.lastElementChild.classList.contains('more-block')), true);
    // The counters count every course.
    assert.equal(await page.textContent('#totalCourses'), '13');
    assertNoPageErrors(errors);
  });

  test('a click opens the list of the hidden meetings; a row opens that course\'s details', async (t) => {
    const { page, errors } = await openCourses(t, browser, crowd(14));
    await page.click('#monday .more-block');
    assert.equal(await isShown(page, '#moreModal'), true);
    assert.equal(await page.textContent('#moreModalTitle'), 'Monday: 3 more courses from 9:55 AM to 11:20 AM');
    assert.deepEqual(await moreRows(page), [11, 12, 13].map((i) => [`GEOG ${1100 + i}`, `Crowded ${i}`,
      `Teacher ${i}, T`, `${clock(540 + 5 * i)} - ${clock(615 + 5 * i)}`, `Hall R${i}`]));
    await page.locator('#moreModalList .more-row').nth(1).click();
    assert.equal(await isShown(page, '#moreModal'), false);
    assert.equal(await isShown(page, '#modal'), true);
    assert.equal(await page.textContent('#modalCRN'), '712');
    assert.equal(await page.textContent('#modalCourseName'), 'Crowded 12');
    assertNoPageErrors(errors);
  });

  test('a block standing for many courses builds its rows as the list scrolls; closing empties the list', async (t) => {
    const { page, errors } = await openCourses(t, browser, crowd(130, () => ({ start: '09:00AM', end: '10:15AM' })));
    await page.click('#monday .more-block');
    assert.equal(await page.textContent('#moreModalTitle'), 'Monday: 119 more courses from 9:00 AM to 10:15 AM');
    const built = () => page.locator('#moreModalList .more-row').count();
    const first = await built();
    assert.ok(first > 0 && first < 119, `${first} rows built at once`);
    // Scrolling to the end of the list builds the rest, in order.
    while (await built() < 119) {
      const before = await built();
      await page.evaluate(() => document.querySelector('#moreModalList').lastElementChild.scrollIntoView());
      await page.waitForFunction((count) => document.querySelectorAll('#moreModalList .more-row').length > count, before);
    }
    const numbers = await page.$$eval('#moreModalList .more-row-course', (cells) => cells.map((cell) => cell.textContent));
    assert.deepEqual(numbers, Array.from({ length: 119 }, (_, i) => `GEOG ${1111 + i}`));
    await page.keyboard.press('Escape');
    assert.equal(await page.locator('#moreModalList > *').count(), 0);
    assertNoPageErrors(errors);
  });

  test('Enter and Space open the list from the keyboard; Escape closes it and gives the focus back', async (t) => {
    const { page, errors } = await openCourses(t, browser, crowd(13));
    const block = page.locator('#monday .more-block');
    for (const key of ['Enter', ' ']) {
      await block.focus();
      await page.keyboard.press(key);
      assert.equal(await isShown(page, '#moreModal'), true, key);
      // The focus is inside the dialog, and Tab stays there.
      for (let i = 0; i < 4; i++) {
        assert.equal(await page.evaluate(() => document.getElementById('moreModal').contains(document.activeElement)), true);
        await page.keyboard.press('Tab');
      }
      await page.keyboard.press('Escape');
      assert.equal(await isShown(page, '#moreModal'), false);
      assert.equal(await page.evaluate(() => document.activeElement.classList.contains('more-block')), true);
    }
    // A row answers Enter, and the details dialog closes back onto the "+N more" block.
    await block.focus();
    await page.keyboard.press('Enter');
    await page.locator('#moreModalList .more-row').first().focus();
    await page.keyboard.press('Enter');
    assert.equal(await page.textContent('#modalCRN'), '711');
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(() => document.activeElement.classList.contains('more-block')), true);
    // A click on the backdrop closes the list too.
    await block.click();
    await page.mouse.click(5, 500);
    assert.equal(await isShown(page, '#moreModal'), false);
    // The dialog is labelled by its title.
    assert.deepEqual(await page.$eval('#moreModal', (d) => [d.getAttribute('role'), d.getAttribute('aria-modal'),
      document.getElementById(d.getAttribute('aria-labelledby')).textContent]),
    ['dialog', 'true', 'Monday: 2 more courses from 9:55 AM to 11:15 AM']);
    assertNoPageErrors(errors);
  });

  test('the block carries a room or instructor conflict mark of a hidden meeting until it is ignored', async (t) => {
    // The two hidden meetings share a room (a room conflict); a drawn one and a hidden one share a teacher.
    const { page, errors } = await openCourses(t, browser, crowd(13, (i) => ({
      ...(i >= 11 ? { room: 'Shared' } : {}),
      ...(i === 0 || i === 12 ? { instructor: 'Twice, T' } : {}),
    })));
    const marks = () => page.$eval('#monday .more-block', (b) => [b.classList.contains('conflict-indicator'),
      b.classList.contains('instructor-conflict-indicator'), b.getAttribute('aria-label')]);
    assert.deepEqual(await marks(), [true, true, '2 more courses from 9:55 AM to 11:15 AM']);
    await page.evaluate(() => PageState.toggleIgnoredConflict('room', RoomClashes.getConflictSignature(roomConflicts[0])));
    assert.deepEqual((await marks()).slice(0, 2), [false, true]);
    await page.evaluate(() => PageState.toggleIgnoredConflict('instructor',
      InstructorClashes.getInstructorConflictSignature(instructorConflicts[0])));
    assert.deepEqual((await marks()).slice(0, 2), [false, false]);

    // A conflict among the drawn meetings alone marks their blocks, not the "+N more" block.
    const { page: drawnOnly } = await openCourses(t, browser, crowd(13, (i) => (i < 2 ? { room: 'Shared' } : {})));
    assert.equal(await drawnOnly.$eval('#monday .more-block', (b) => b.classList.contains('conflict-indicator')), false);
    assert.equal(await drawnOnly.locator('#monday .course-block.conflict-indicator').count(), 2);
    assertNoPageErrors(errors);
  });

  test('filters that shrink a cluster to 12 columns or fewer draw it whole again, and back', async (t) => {
    // Two of the fourteen are graduate courses; one teacher has two of them.
    const { page, errors } = await openCourses(t, browser, crowd(14, (i) => ({
      ...(i === 3 || i === 9 ? { course_number: `GEOG ${6100 + i}` } : {}),
      ...(i === 13 ? { instructor: 'Teacher 12, T' } : {}),
    })));
    const shape = async () => [await page.locator('#monday .course-block').count(),
      (await moreBlocks(page)).map((b) => b.text)];
    assert.deepEqual(await shape(), [12, ['+3 more']]);
    await chooseLevel(page, 'Undergrad (< 6000)');
    assert.deepEqual(await shape(), [12, []]);
    assert.deepEqual((await blocksIn(page, 'monday')).map((b) => twelfths(b.width)), Array(12).fill(1));
    await chooseLevel(page, 'All Levels');
    assert.deepEqual(await shape(), [12, ['+3 more']]);
    // One teacher fewer leaves thirteen: still crowded, now "+2 more".
    await clickInstructorBox(page, 'Teacher 05, T');
    assert.deepEqual(await shape(), [12, ['+2 more']]);
    await page.keyboard.press('Escape');
    await page.click('#monday .more-block');
    assert.deepEqual((await moreRows(page)).map((row) => row[0]), ['GEOG 1112', 'GEOG 1113']);
    assertNoPageErrors(errors);
  });
});

describe('the edit calendar', () => {
  test('crowded clusters are drawn the same way, and a hidden row opens the course editor', async (t) => {
    const { page, errors } = await openCourses(t, browser, crowd(13));
    answerDialogs(page);
    await openEditTab(page);
    assert.deepEqual((await moreBlocks(page, 'edit-monday')).map((b) => [b.text, b.label, twelfths(b.left)]),
      [['+2 more', '2 more courses from 9:55 AM to 11:15 AM', 11]]);
    assert.equal(await page.locator('#edit-monday .course-block:not(.more-block)').count(), 11);
    await page.click('#edit-monday .more-block');
    await page.locator('#moreModalList .more-row').nth(1).click();
    assert.equal(await isShown(page, '#editModal'), true);
    assert.equal(await page.inputValue('#editCRNInput'), '712');

    // A saved hidden course marks the block as modified.
    await page.fill('#editTitle', 'Renamed while hidden');
    await page.click('#editCourseForm button[type="submit"]');
    assert.equal(await page.$eval('#edit-monday .more-block', (b) => b.classList.contains('edited')), true);
    await page.click('#edit-monday .more-block');
    assert.deepEqual((await moreRows(page)).map((row) => row[1]), ['Crowded 11', 'Renamed while hidden']);
    assertNoPageErrors(errors);
  });
});

describe('print', () => {
  test('the printed grid keeps its "+N more" blocks and the legend says where their courses are', async (t) => {
    const { page, errors } = await openCourses(t, browser, crowd(15));
    const note = '"+N more" blocks stand for N more courses at that time, listed in the Class List.';
    assert.equal(await isShown(page, '.legend-more-note'), false, 'the note is for paper only');

    const file = path.join(workDir, 'more-blocks.pdf');
    writeFileSync(file, await page.pdf({ landscape: true }));
    const text = execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
    assert.ok(text.includes('+4 more'), 'the "+N more" block is printed');
    assert.ok(text.replace(/\s+/g, ' ').includes(note), 'the legend explains the block');

    await page.setViewportSize({ width: 980, height: 740 });
    await page.emulateMedia({ media: 'print' });
    const printed = await page.$eval('#monday .more-block', (b) => {
      const box = b.getBoundingClientRect();
      return { width: box.width > 0, display: getComputedStyle(b).display };
    });
    assert.deepEqual(printed, { width: true, display: 'flex' });

    // A grid without crowded groups prints no such note.
    const { page: calm } = await openCourses(t, browser, crowd(12));
    assert.equal(await calm.locator('.legend-more-note').count(), 0);
    assertNoPageErrors(errors);
  });
});

// Helpers of the view suites (grid, filters, conflicts, class list): open a page for records and read back what it shows.
import assert from 'node:assert/strict';
import { makePage, openPage } from './browser.mjs';

// Writes a page for the records and opens it; the context is closed when the test ends.
export async function openCourses(t, browser, records, options = {}) {
  const file = makePage(records, options);
  const opened = await openPage(browser, file);
  opened.page.setDefaultTimeout(15000);
  t.after(() => opened.context.close());
  return { ...opened, file };
}

export function assertNoPageErrors(errors) {
  assert.deepEqual(errors.map((error) => error.message), []);
}

// The blocks of one main-grid column (or any column id), in drawing order, with their inline geometry.
export async function blocksIn(page, columnId) {
  return page.$$eval(`[id="${columnId}"] .course-block`, (blocks) => blocks.map((block) => ({
    number: block.querySelector('.course-number').textContent,
    title: block.querySelector('.course-name').textContent,
    start: block.querySelector('.course-time').textContent,
    top: block.style.top,
    height: block.style.height,
    left: block.style.left,
    width: block.style.width,
    background: block.style.backgroundColor,
    conflict: block.classList.contains('conflict-indicator'),
  })));
}

// Course numbers of every block of the main grid, column by column.
export async function gridNumbers(page) {
  const days = ['monday', 'tuesday', 'wednesday', 'thursday', 'friday'];
  const result = {};
  for (const day of days) result[day] = (await blocksIn(page, day)).map((block) => block.number);
  return result;
}

export async function textOf(page, selector) {
  return page.locator(selector).innerText();
}

// Instructor boxes of a checkbox list: name (value) and ticked state, in list order.
export async function boxStates(page, listId = 'instructorList') {
  return page.$$eval(`#${listId} input[type="checkbox"]`,
    (boxes) => boxes.map((box) => [box.value, box.checked]));
}

export async function legendNames(page) {
  return page.$$eval('#instructorLegend .legend-grid-item span:last-child', (spans) => spans.map((s) => s.textContent));
}

// Conflict cards of the Room Conflicts report, with what a reader and a script can see of them.
export async function conflictCards(page, containerId = 'conflictsContent') {
  return page.$$eval(`#${containerId} .conflict-group`, (cards) => cards.map((card) => ({
    id: card.id,
    signature: card.getAttribute('data-signature'),
    hidden: card.classList.contains('conflict-hidden'),
    visible: card.offsetParent !== null,
    button: card.querySelector('.conflict-ignore-btn').textContent,
    room: card.querySelector('.conflict-header span').textContent,
    severity: card.querySelector('.conflict-severity').textContent,
    crns: [...card.querySelectorAll('.conflict-course-details')].map((d) => /CRN: (\S*)/.exec(d.textContent)[1]),
  })));
}

// Opens the instructor menu (when closed) and clicks the box of `name`.
export async function clickInstructorBox(page, name, listId = 'instructorList', dropdownId = 'instructorDropdown',
  buttonId = 'instructorDropdownBtn') {
  if (!(await page.locator(`#${dropdownId}`).isVisible())) await page.click(`#${buttonId}`);
  const index = (await boxStates(page, listId)).findIndex(([value]) => value === name);
  assert.notEqual(index, -1, `no box for ${name}`);
  await page.locator(`#${listId} input[type="checkbox"]`).nth(index).click();
}

export async function chooseLevel(page, itemText) {
  await page.click('#levelDropdownBtn');
  await page.locator('#levelDropdown .instructor-checkbox-item').filter({ hasText: itemText }).click();
}

// What the day columns matching `selector` show of their meetings: `meeting`, every pair of blocks of one
// column whose drawn rectangles overlap by more than half a pixel both ways ([column id, first label,
// second label]), and `counted`, per column, the blocks plus the courses each "+N more" block stands for.
export function gridTruth(page, selector) {
  return page.evaluate((columns) => {
    const meeting = [];
    const counted = {};
    for (const column of document.querySelectorAll(columns)) {
      const blocks = [...column.querySelectorAll(':scope > .course-block')];
      const boxes = blocks.map((block) => block.getBoundingClientRect());
      boxes.forEach((a, i) => boxes.forEach((b, j) => {
        if (j > i && Math.min(a.right, b.right) - Math.max(a.left, b.left) > 0.5
          && Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0.5) {
          meeting.push([column.id, blocks[i].getAttribute('aria-label'), blocks[j].getAttribute('aria-label')]);
        }
      }));
      counted[column.id] = blocks.reduce((sum, block) => sum
        + (block.classList.contains('more-block') ? Number(/\d+/.exec(block.textContent)[0]) : 1), 0);
    }
    return { meeting, counted };
  }, selector);
}

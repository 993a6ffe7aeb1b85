// Large pages: what the page leaves for later (tooltips, the far end of long lists, the edit tab drawn
// ahead) still reaches the user whole and in order.
import { before, after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import fc from 'fast-check';
import { course, launchBrowser, workDir } from './support/browser.mjs';
import { openCourses, conflictCards, assertNoPageErrors } from './support/view.mjs';
import { openEditTab, answerDialogs } from './support/edit.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

const DAYS = ['MW', 'TR', 'MWF', 'F'];
const clock = (minutes) => {
  const hours = Math.floor(minutes / 60);
  const hour12 = hours > 12 ? hours - 12 : hours;
  return `${String(hour12).padStart(2, '0')}:${String(minutes % 60).padStart(2, '0')}${hours >= 12 ? 'PM' : 'AM'}`;
};

// `count` courses spread over the week, each in a room of its own unless `room` says otherwise.
function spread(count, fields = () => ({})) {
  return Array.from({ length: count }, (_, i) => {
    const start = 9 * 60 + (i % 40) * 15;
    return course({
      crn: String(30000 + i), course_number: `GEOG ${1000 + i}`, title: `Course ${i}`,
      instructor: `Teacher ${String(i % 12).padStart(2, '0')}, T`, days: DAYS[i % DAYS.length],
      start: clock(start), end: clock(start + 50), building: 'Hall', room: `R${i}`, ...fields(i),
    });
  });
}

describe('tooltips of a large grid', () => {
  test('no block holds a tooltip until hovered; hovering builds the five rows and shows them', async (t) => {
    const { page, errors } = await openCourses(t, browser, spread(400));
    assert.equal(await page.locator('#all-courses-tab .course-block').count() > 400, true);
    assert.equal(await page.locator('#all-courses-tab .tooltip').count(), 0);

    const block = page.locator('#monday .course-block').nth(3);
    const number = await block.locator('.course-number').textContent();
    await block.hover();
    const tooltip = block.locator('.tooltip');
    await page.waitForFunction((element) => getComputedStyle(element).opacity === '1', await tooltip.elementHandle());
    const rows = await tooltip.locator('.tooltip-row').evaluateAll((list) => list.map((row) =>
      [row.querySelector('.tooltip-label').textContent, row.querySelector('.tooltip-value').textContent]));
    assert.deepEqual(rows.map(([label]) => label), ['Course:', 'Instructor:', 'Time:', 'Location:', 'CRN:']);
    assert.equal(rows[0][1], number);
    const [blockBox, tooltipBox] = [await block.boundingBox(), await tooltip.boundingBox()];
    // The hover lift scales the block a little, so its right edge may pass the tooltip's left by a fraction.
    assert.ok(tooltipBox.x > blockBox.x + blockBox.width - 1, 'the tooltip opens to the right of its block');
    assert.equal(await page.locator('#all-courses-tab .tooltip').count(), 1);

    // Hovering again reuses the tooltip instead of adding a second one.
    await page.mouse.move(0, 0);
    await block.hover();
    assert.equal(await block.locator('.tooltip').count(), 1);
    assertNoPageErrors(errors);
  });

  test('a click opens the clicked course, also on blocks drawn by a later redraw', async (t) => {
    const { page, errors } = await openCourses(t, browser, spread(400));
    const crnOfTooltip = async (block) => {
      await block.hover();
      return (await block.locator('.tooltip-value').last().textContent());
    };
    let block = page.locator('#tuesday .course-block').nth(5);
    let crn = await crnOfTooltip(block);
    await block.click();
    assert.equal(await page.textContent('#modalCRN'), crn);
    await page.click('#modal .close-btn');

    await page.click('#levelDropdownBtn');
    await page.locator('#levelDropdown .instructor-checkbox-item').filter({ hasText: 'Undergrad' }).click();
    block = page.locator('#friday .course-block').nth(2);
    crn = await crnOfTooltip(block);
    await block.click();
    assert.equal(await page.textContent('#modalCRN'), crn);
    assert.equal(await page.isVisible('#modal'), true);
    assertNoPageErrors(errors);
  });

  test('an edit-calendar block builds its edit tooltip on hover and opens the editor on a click', async (t) => {
    const { page, errors } = await openCourses(t, browser, spread(400));
    answerDialogs(page);
    await openEditTab(page);
    assert.equal(await page.locator('#editCalendarBody .tooltip').count(), 0);
    const block = page.locator('#edit-wednesday .course-block').nth(4);
    await block.hover();
    const rows = await block.locator('.tooltip-row').allTextContents();
    assert.equal(rows.length, 8);
    assert.equal(rows[7], 'Click to edit');
    const crn = /CRN: (\S+)/.exec(rows[5])[1];
    await block.click();
    assert.equal(await page.inputValue('#editCRNInput'), crn);
    assertNoPageErrors(errors);
  });
});

// Runs each step in the page against the calendar whose day columns `columns` selects: `apply(step)`
// changes the page's state and `redraw()` draws the calendar from it; the columns are then emptied of
// blocks and drawn from scratch by `redraw()` again. Gives per step the step, `note(step)` taken before
// it, and the columns before, after the redraw and from scratch. Each column is listed child by child
// (hour lines too) as the user meets it: classes, place and colour, label, three lines, the course it
// opens, and whether it is the element that stood there before the step (`kept`); and the properties
// of the blocks that the redraw set transitioning (`sliding`).
function redrawSteps(page, steps, { columns, apply, redraw, note = () => null }) {
  return page.evaluate(({ list, selector, sources }) => {
    const [applyStep, redrawAll, noteOf, shownColumnsOf] = sources.map((source) => new Function(`return (${source});`)());
    const dayColumns = () => [...document.querySelectorAll(selector)];
    // A moved block keeps its transitions off until a frame has drawn it in place: no difference to the eye.
    const describe = (previous = new Set()) => dayColumns().map((column) => [...column.children].map((child) => ({
      drawn: [child.className, child.style.cssText.replace(' transition: none;', ''), child.getAttribute('aria-label'),
        ...[...child.children].slice(0, 3).map((line) => line.textContent)].join('|'),
      crn: WeekGrid.courseOf(child)?.crn ?? null,
      kept: previous.has(child),
    })));
    return list.map((step) => {
      const noted = noteOf(step);
      const before = describe();
      const previous = new Set(dayColumns().flatMap((column) => [...column.children]));
      applyStep(step);
      redrawAll();
      const sliding = document.getAnimations().filter((animation) => WeekGrid.courseOf(animation.effect?.target))
        .map((animation) => `${WeekGrid.courseOf(animation.effect.target).crn} ${animation.transitionProperty}`);
      const redrawn = describe(previous);
      dayColumns().forEach((column) => column.querySelectorAll('.course-block').forEach((block) => block.remove()));
      redrawAll();
      // The drawing from scratch goes out only when it differs: sending every one took seconds.
      const fresh = describe();
      const same = JSON.stringify(shownColumnsOf(fresh)) === JSON.stringify(shownColumnsOf(redrawn));
      return { step, noted, before, redrawn, sliding, fresh: same ? null : fresh };
    });
  }, { list: steps, selector: columns, sources: [apply, redraw, note, shownColumns].map(String) });
}

// A column as compared with a drawing from scratch: every child's course and look. `fresh` is null when
// the page found the drawing from scratch the same.
const shownColumns = (columns) => columns.map((children) => children.map(({ drawn, crn }) => `${crn}|${drawn}`));
const assertSameAsFresh = (redrawn, fresh, message) => {
  if (fresh !== null) assert.deepEqual(shownColumns(redrawn), shownColumns(fresh), message);
};

describe('edit calendar redraws', () => {
  // Changes to the working list, applied in the page: a retitled, moved, re-dayed or reassigned course,
  // a course removed or added, the instructor filter narrowed or cleared, a course's modified mark
  // set or taken off, and a record changed in place rather than replaced.
  const change = fc.oneof(
    fc.record({ kind: fc.constant('title'), at: fc.nat(59) }),
    fc.record({ kind: fc.constant('move'), at: fc.nat(59), by: fc.integer({ min: -90, max: 90 }) }),
    fc.record({ kind: fc.constant('days'), at: fc.nat(59), days: fc.constantFrom('M', 'TR', 'MWF', 'F', 'S') }),
    fc.record({ kind: fc.constant('instructor'), at: fc.nat(59), to: fc.nat(11) }),
    fc.record({ kind: fc.constant('remove'), at: fc.nat(59) }),
    fc.record({ kind: fc.constant('add'), at: fc.nat(59) }),
    fc.record({ kind: fc.constant('filter'), to: fc.option(fc.nat(11)) }),
    fc.record({ kind: fc.constant('mark'), at: fc.nat(59) }),
    fc.record({ kind: fc.constant('title in place'), at: fc.nat(59) }),
  );

  function applyChange(step) {
    const list = editedCourses;
    const at = list.length === 0 ? 0 : step.at % list.length;
    const teacher = (n) => `Teacher ${String(n).padStart(2, '0')}, T`;
    const minutes = (text) => timeToMinutes(text);
    const clock = (total) => {
      const hours = Math.floor(total / 60);
      const hour12 = hours % 12 === 0 ? 12 : hours % 12;
      return `${String(hour12).padStart(2, '0')}:${String(total % 60).padStart(2, '0')}${hours >= 12 ? 'PM' : 'AM'}`;
    };
    const copy = () => ({ ...list[at], time: { ...list[at].time } });
    if (step.kind === 'filter') {
      editSelectedInstructors = new Set(step.to === null ? [] : [teacher(step.to)]);
      return;
    }
    if (list.length === 0) return;
    if (step.kind === 'mark') {
      const { crn } = list[at];
      if (editedCRNs.has(crn)) editedCRNs.delete(crn);
      else editedCRNs.add(crn);
      return;
    }
    if (step.kind === 'title in place') {
      list[at].title = `${list[at].title} (changed in place)`;
      return;
    }
    const record = copy();
    if (step.kind === 'title') record.title = `${record.title} (renamed)`;
    if (step.kind === 'move') {
      const start = Math.min(Math.max(minutes(record.time.start) + step.by, 8 * 60), 20 * 60);
      record.time = { start: clock(start), end: clock(start + 50), raw: `${clock(start)} - ${clock(start + 50)}` };
    }
    if (step.kind === 'days') record.days = step.days;
    if (step.kind === 'instructor') record.instructor = teacher(step.to);
    if (step.kind === 'remove') list.splice(at, 1);
    else if (step.kind === 'add') list.push({ ...record, crn: `${record.crn}9` });
    else list[at] = record;
  }

  test('a redraw shows exactly what a drawing from scratch shows, and keeps the blocks that did not change', async (t) => {
    const { page, errors } = await openCourses(t, browser, spread(60));
    answerDialogs(page);
    await openEditTab(page);
    await fc.assert(fc.asyncProperty(fc.array(change, { minLength: 1, maxLength: 6 }), async (steps) => {
      const outcome = await redrawSteps(page, steps, {
        columns: '#editCalendarBody .day-column',
        apply: applyChange,
        redraw: () => renderEditCalendar(),
        note: (step) => (step.kind === 'filter' ? null : editedCourses[step.at % Math.max(editedCourses.length, 1)]?.crn),
      });
      for (const { step, noted: changedCRN, redrawn, sliding, fresh } of outcome) {
        assertSameAsFresh(redrawn, fresh, `after ${JSON.stringify(step)}`);
        assert.deepEqual(sliding, [], `blocks slide after ${JSON.stringify(step)}`);
        // Renaming one course changes no place, so every other block is the element it was.
        if (step.kind === 'title') {
          const rebuilt = redrawn.flat().filter((block) => !block.kept).map((block) => block.crn);
          assert.deepEqual([...new Set(rebuilt)].filter((crn) => crn !== changedCRN), [], `after ${JSON.stringify(step)}`);
        }
      }
    }), { numRuns: 40 });
    assertNoPageErrors(errors);
  });
});

describe('main calendar redraws', () => {
  // Room conflicts in threes (every fourth course meets Monday and Wednesday at 10:00 in one of five
  // shared rooms) and instructor clashes among them; every third course is a graduate one.
  const clashing = (i) => (i % 4 === 0
    ? { start: '10:00AM', end: '10:50AM', room: `Shared ${i % 5}`, course_number: `GEOG ${i % 3 === 0 ? 6000 + i : 1000 + i}` }
    : { course_number: `GEOG ${i % 3 === 0 ? 6000 + i : 1000 + i}` });

  // Filters, the single-day view and conflict ignores as the menus and reports set them.
  const change = fc.oneof(
    fc.record({ kind: fc.constant('tick'), teacher: fc.nat(11) }),
    fc.record({ kind: fc.constant('select all') }),
    fc.record({ kind: fc.constant('level'), to: fc.constantFrom('all', 'undergrad', 'grad') }),
    fc.record({ kind: fc.constant('ignore room conflict'), at: fc.nat(19) }),
    fc.record({ kind: fc.constant('ignore instructor conflict'), at: fc.nat(9) }),
    fc.record({ kind: fc.constant('day'), to: fc.constantFrom(null, 'monday', 'wednesday') }),
  );

  function applyChange(step) {
    const toggle = (set, key) => (set.has(key) ? set.delete(key) : set.add(key));
    if (step.kind === 'tick') toggle(selectedInstructors, `Teacher ${String(step.teacher).padStart(2, '0')}, T`);
    if (step.kind === 'select all') selectedInstructors = new Set();
    if (step.kind === 'level') levelFilter = step.to;
    if (step.kind === 'day') {
      if (step.to) filterDay(step.to);
      else showAllDays();
    }
    if (step.kind === 'ignore room conflict') {
      toggle(ignoredConflicts, RoomClashes.getConflictSignature(roomConflicts[step.at % roomConflicts.length]));
    }
    if (step.kind === 'ignore instructor conflict') {
      toggle(ignoredInstructorConflicts,
        InstructorClashes.getInstructorConflictSignature(instructorConflicts[step.at % instructorConflicts.length]));
      InstructorConflictReport.refreshMarks();
    }
  }

  test('a filter or ignore redraw shows what a drawing from scratch shows, replacing only blocks whose marks or place changed', async (t) => {
    const { page, errors } = await openCourses(t, browser, spread(60, clashing));
    const shape = await page.evaluate(() => ({ rooms: roomConflicts.length, instructors: instructorConflicts.length }));
    assert.ok(shape.rooms >= 4 && shape.instructors >= 2, JSON.stringify(shape));
    await fc.assert(fc.asyncProperty(fc.array(change, { minLength: 1, maxLength: 6 }), async (steps) => {
      const outcome = await redrawSteps(page, steps, {
        columns: '#all-courses-tab .calendar-body .day-column',
        apply: applyChange,
        redraw: () => applyFilters(),
      });
      for (const { step, before, redrawn, sliding, fresh } of outcome) {
        assertSameAsFresh(redrawn, fresh, `after ${JSON.stringify(step)}`);
        // A moved block lands at once, as one drawn from scratch does.
        assert.deepEqual(sliding, [], `blocks slide after ${JSON.stringify(step)}`);
        // A block is replaced only when its course was not shown in that column, or its marks or place changed.
        redrawn.forEach((children, day) => {
          const look = (drawn) => drawn.split('|').slice(0, 2).join('|');
          const lookBefore = new Map(before[day].map(({ crn, drawn }) => [crn, look(drawn)]));
          for (const { crn, drawn, kept } of children) {
            if (crn === null || kept || !lookBefore.has(crn)) continue;
            assert.notEqual(look(drawn), lookBefore.get(crn), `CRN ${crn} replaced after ${JSON.stringify(step)}`);
          }
        });
      }
    }), { numRuns: 40 });
    assertNoPageErrors(errors);
  });
});

describe('conflict lists redrawn after a change', () => {
  // Changes after which the edit tab redraws its conflict list: ignoring or showing a room or an instructor
  // conflict, revealing the ignored cards, and a course retitled, moved or removed.
  const listChange = fc.oneof(
    fc.record({ kind: fc.constantFrom('ignore', 'ignore instructor', 'retitle', 'remove'), at: fc.nat(200) }),
    fc.record({ kind: fc.constant('move'), at: fc.nat(200), by: fc.constantFrom(-30, 15, 60) }),
    fc.record({ kind: fc.constantFrom('reveal rooms', 'reveal instructors') }),
  );

  function applyListChange(step) {
    const content = document.getElementById('editConflictsContent');
    const list = editedCourses;
    const at = step.at % list.length;
    const pick = (cards) => cards[step.at % Math.max(cards.length, 1)];
    if (step.kind === 'ignore') {
      const card = pick([...content.querySelectorAll('.conflict-group')]);
      if (card) toggleEditIgnoreConflict(card.dataset.signature);
    } else if (step.kind === 'ignore instructor') {
      const card = pick([...content.querySelectorAll('.instructor-conflict')]);
      if (card) EditConflicts.toggleIgnoreInstructor(card.dataset.signature);
    } else if (step.kind === 'reveal rooms') {
      PageState.toggleRevealedConflicts('edit');
    } else if (step.kind === 'reveal instructors') {
      PageState.toggleRevealedConflicts('editInstructor');
    } else {
      if (step.kind === 'remove') list.splice(at, 1);
      else if (step.kind === 'retitle') list[at] = { ...list[at], title: `${list[at].title} (renamed)` };
      else {
        const start = timeToMinutes(list[at].time.start) + step.by;
        const clock = (total) => `${String(Math.floor(total / 60) % 12 || 12).padStart(2, '0')}:`
          + `${String(total % 60).padStart(2, '0')}${total >= 720 ? 'PM' : 'AM'}`;
        list[at] = { ...list[at], time: { start: clock(start), end: clock(start + 50), raw: `${clock(start)} - ${clock(start + 50)}` } };
      }
      displayEditModeConflicts();
    }
  }

  test('a patched edit-mode list is the list drawn from scratch, and ignoring one conflict rebuilds one card', async (t) => {
    // Rooms and instructors shared by courses half an hour apart: many room and instructor conflicts.
    const { page, errors } = await openCourses(t, browser, spread(160, (i) => ({
      room: `R${i % 14}`, start: clock(9 * 60 + (i % 5) * 30), end: clock(9 * 60 + (i % 5) * 30 + 50),
    })));
    answerDialogs(page);
    await openEditTab(page);
    // The property compares documents, not drawings: the list is left undrawn, which took half the time.
    await page.evaluate(() => { document.getElementById('editConflictsContent').style.contentVisibility = 'hidden'; });
    await fc.assert(fc.asyncProperty(fc.array(listChange, { minLength: 1, maxLength: 5 }), async (steps) => {
      // The two drawings are compared in the page: each is a few hundred kilobytes, and sending them out
      // took most of the test's time. A difference comes back as the text around its first character.
      const outcome = await page.evaluate(({ steps: list, applySource }) => {
        const apply = new Function(`return (${applySource});`)();
        const content = document.getElementById('editConflictsContent');
        const around = (text, at) => text.slice(Math.max(0, at - 200), at + 200);
        const difference = (patched, fresh) => {
          if (patched === fresh) return null;
          let at = 0;
          while (patched[at] === fresh[at]) at += 1;
          return { patched: around(patched, at), fresh: around(fresh, at) };
        };
        const results = [];
        for (const step of list) {
          LongList.finish(content);
          const before = new Set(content.children);
          apply(step);
          LongList.finish(content);
          const patched = content.innerHTML;
          const rebuiltCards = [...content.querySelectorAll(':scope > .conflict-group')].filter((card) => !before.has(card)).length;
          const roomCards = content.querySelectorAll(':scope > .conflict-group').length;
          content.replaceChildren();
          displayEditModeConflicts();
          LongList.finish(content);
          results.push({ step, differs: difference(patched, content.innerHTML), rebuiltCards, roomCards });
        }
        return results;
      }, { steps, applySource: applyListChange.toString() });
      for (const { step, differs, rebuiltCards, roomCards } of outcome) {
        assert.equal(differs, null, `after ${JSON.stringify(step)}`);
        if (step.kind === 'ignore' && roomCards > 0) assert.equal(rebuiltCards, 1, `after ${JSON.stringify(step)}`);
      }
    }), { numRuns: 40 });
    assertNoPageErrors(errors);
  });

  test('ignoring one room conflict in the report rebuilds only that card', async (t) => {
    const { page, errors } = await openCourses(t, browser, clashingPairs(120));
    await page.click('.tab-btn[data-tab="room-conflicts"]');
    const outcome = await page.evaluate(() => {
      const content = document.getElementById('conflictsContent');
      LongList.finish(content);
      const before = new Set(content.children);
      const card = document.getElementById('conflict-57');
      toggleIgnoreConflict(card.dataset.signature, 57);
      LongList.finish(content);
      const patched = content.innerHTML;
      const rebuilt = [...content.querySelectorAll(':scope > .conflict-group')].filter((c) => !before.has(c)).map((c) => c.id);
      content.replaceChildren();
      detectAndDisplayRoomConflicts();
      LongList.finish(content);
      return { patched, fresh: content.innerHTML, rebuilt };
    });
    assert.deepEqual(outcome.rebuilt, ['conflict-57']);
    assert.equal(outcome.patched, outcome.fresh);
    assertNoPageErrors(errors);
  });

  test('ignoring one instructor conflict in the report rebuilds only that card and its controls', async (t) => {
    // Twelve teachers, each with courses an hour apart on the same days: several clashes per teacher.
    const { page, errors } = await openCourses(t, browser, spread(96, (i) => ({
      start: clock(9 * 60 + (i % 3) * 20), end: clock(10 * 60 + (i % 3) * 20),
    })));
    await page.click('.tab-btn[data-tab="room-conflicts"]');
    const outcome = await page.evaluate(() => {
      const section = document.getElementById('instructorConflicts');
      const before = new Set(section.children);
      const card = section.querySelectorAll('.instructor-conflict')[1];
      InstructorConflictReport.toggleIgnore(card.dataset.signature);
      const patched = section.innerHTML;
      const rebuilt = [...section.children].filter((node) => !before.has(node))
        .map((node) => node.id || node.tagName.toLowerCase());
      section.replaceChildren();
      InstructorConflictReport.display();
      return { patched, fresh: section.innerHTML, rebuilt, cards: section.querySelectorAll('.instructor-conflict').length };
    });
    assert.ok(outcome.cards > 2);
    // The heading, the summary and the other cards stay; the switch and reset button come with the change.
    assert.deepEqual(outcome.rebuilt.slice(0, 2), ['h3', 'instructor-conflict-1']);
    assert.ok(outcome.rebuilt.slice(2).every((name) => name === 'button'), outcome.rebuilt.join());
    assert.equal(outcome.patched, outcome.fresh);
    assertNoPageErrors(errors);
  });
});

// `rooms` rooms, each holding two courses that clash on Mondays: one conflict group per room.
const clashingPairs = (rooms) => spread(rooms * 2, (i) => ({
  room: `R${Math.floor(i / 2)}`, days: 'M', start: '10:00AM', end: '10:50AM', title: `Course ${i}`,
}));

// Scrolls the window to the end of the page, again and again as a reader would, until `selector` finds
// `expected` elements.
async function scrollUntil(page, selector, expected) {
  await page.waitForFunction(({ cards, count }) => {
    window.scrollTo(0, document.documentElement.scrollHeight);
    return document.querySelectorAll(cards).length === count;
  }, { cards: selector, count: expected }, { polling: 100 });
}

// The cards of a list in the document, and the stubs standing for the rest, hidden until found.
const listShape = (page, container, cards) => page.evaluate(({ id, selector }) => {
  const content = document.getElementById(id);
  return {
    cards: content.querySelectorAll(selector).length,
    stubs: [...content.querySelectorAll('.list-stub')].map((stub) => stub.getAttribute('hidden')),
  };
}, { id: container, selector: cards });

describe('long lists', () => {
  test('the room conflict report builds what the screen shows; scrolling to its end builds every card in order, the reset button last', async (t) => {
    const { page, errors } = await openCourses(t, browser, clashingPairs(120));
    await page.evaluate(() => localStorage.setItem('ignoredConflicts', JSON.stringify(['elsewhere'])));
    await page.reload();
    await page.click('.tab-btn[data-tab="room-conflicts"]');
    const first = await listShape(page, 'conflictsContent', '.conflict-group');
    assert.ok(first.cards < 120, `${first.cards} cards built at once`);
    assert.ok(first.stubs.length > 0 && first.stubs.every((hidden) => hidden === 'until-found'));
    // The summary counts every conflict, built or not.
    assert.equal(await page.textContent('#conflictsContent .conflict-summary strong'), '⚠️ Found 120 room conflicts');
    await scrollUntil(page, '#conflictsContent .conflict-group', 120);
    const cards = await conflictCards(page);
    assert.deepEqual(cards.map((card) => card.id), Array.from({ length: 120 }, (_, i) => `conflict-${i}`));
    assert.deepEqual(cards[119].crns, ['30238', '30239']);
    const last = await page.$eval('#conflictsContent', (content) => content.lastElementChild.textContent);
    assert.equal(last, '↶ Reset All Ignored Conflicts (1)');
    assert.equal(await page.locator('#conflictsContent .list-stub').count(), 0);
    assertNoPageErrors(errors);
  });

  test('a list of up to 80 courses is built whole at once; a longer one starts with its first screens', async (t) => {
    for (const [rooms, whole] of [[40, true], [41, false]]) {
      const { page, errors } = await openCourses(t, browser, clashingPairs(rooms));
      await page.click('.tab-btn[data-tab="room-conflicts"]');
      const shape = await listShape(page, 'conflictsContent', '.conflict-group');
      if (whole) assert.deepEqual(shape, { cards: rooms, stubs: [] }, `${rooms} rooms`);
      else assert.ok(shape.cards < rooms / 2 && shape.stubs.length > 0, `${rooms} rooms: ${shape.cards} cards at once`);
      assertNoPageErrors(errors);
    }
  });

  test('ignoring a card the report has not built yet still hides that card', async (t) => {
    const { page, errors } = await openCourses(t, browser, clashingPairs(120));
    const hidden = await page.evaluate(() => {
      switchTab('room-conflicts');
      const signature = RoomClashes.getConflictSignature(roomConflicts[110]);
      toggleIgnoreConflict(signature, 110);
      return [...ignoredConflicts];
    });
    assert.equal(hidden.length, 1);
    await scrollUntil(page, '#conflictsContent .conflict-group', 120);
    const cards = await conflictCards(page);
    assert.deepEqual(cards.filter((card) => card.hidden).map((card) => card.id), ['conflict-110']);
    assertNoPageErrors(errors);
  });

  test('a new report replaces one still being built', async (t) => {
    const { page, errors } = await openCourses(t, browser, clashingPairs(120));
    await page.evaluate(() => {
      detectAndDisplayRoomConflicts();
      detectAndDisplayRoomConflicts();
    });
    await page.click('.tab-btn[data-tab="room-conflicts"]');
    await scrollUntil(page, '#conflictsContent .conflict-group', 120);
    const ids = (await conflictCards(page)).map((card) => card.id);
    assert.equal(new Set(ids).size, 120);
    assertNoPageErrors(errors);
  });

  test('the edit-mode conflict list builds as it is scrolled, every card in order', async (t) => {
    const { page, errors } = await openCourses(t, browser, clashingPairs(120));
    answerDialogs(page);
    await openEditTab(page);
    assert.ok((await listShape(page, 'editConflictsContent', '.conflict-group')).cards < 120);
    assert.equal(await page.textContent('#editConflictsContent .conflict-summary strong'), '⚠️ Found 120 conflicts');
    await scrollUntil(page, '#editConflictsContent .conflict-group', 120);
    const cards = await conflictCards(page, 'editConflictsContent');
    assert.deepEqual(cards.map((card) => card.id), Array.from({ length: 120 }, (_, i) => `edit-conflict-${i}`));
    assert.deepEqual(cards[119].crns, ['30238', '30239']);
    assertNoPageErrors(errors);
  });

  test('the class list builds as it is scrolled, every instructor card in sorted order with its courses', async (t) => {
    const { page, errors } = await openCourses(t, browser, spread(400, (i) => ({
      instructor: `Teacher ${String(i % 40).padStart(2, '0')}, T`,
    })));
    await page.click('.tab-btn[data-tab="planning-mode"]');
    assert.ok((await listShape(page, 'planningModeContent', '.instructor-schedule')).cards < 40);
    await scrollUntil(page, '#planningModeContent .instructor-schedule', 40);
    const cards = await page.$$eval('#planningModeContent .instructor-schedule', (list) => list.map((card) => [
      card.querySelector('.instructor-schedule-header').textContent,
      card.querySelectorAll('.schedule-course-item').length,
    ]));
    assert.deepEqual(cards, Array.from({ length: 40 }, (_, i) =>
      [`Teacher ${String(i).padStart(2, '0')}, T (10 courses)`, 10]));
    assertNoPageErrors(errors);
  });

  test('a redraw keeps the cards the reader has scrolled to, and the list stays whole when scrolled on', async (t) => {
    const { page, errors } = await openCourses(t, browser, clashingPairs(120));
    await page.click('.tab-btn[data-tab="room-conflicts"]');
    await scrollUntil(page, '#conflictsContent .conflict-group', 120);
    // Ignoring the last card redraws the report: it keeps its 120 cards and rebuilds only the one ignored.
    const outcome = await page.evaluate(() => {
      const content = document.getElementById('conflictsContent');
      const before = new Set(content.children);
      document.querySelector('#conflict-119 .conflict-ignore-btn').click();
      return {
        cards: content.querySelectorAll('.conflict-group').length,
        rebuilt: [...content.querySelectorAll('.conflict-group')].filter((card) => !before.has(card)).map((card) => card.id),
      };
    });
    assert.deepEqual(outcome, { cards: 120, rebuilt: ['conflict-119'] });
    assertNoPageErrors(errors);
  });

  test("the browser's find reaches a card not built yet: its words wait hidden until found, and a match builds it", async (t) => {
    const { page, errors } = await openCourses(t, browser, clashingPairs(120));
    await page.click('.tab-btn[data-tab="room-conflicts"]');
    // The stubs' words are written in an idle moment: every card's course title is there to be found.
    await page.waitForFunction(() => [...document.querySelectorAll('#conflictsContent .list-stub')]
      .some((stub) => stub.textContent.includes('Course 233')));
    const stub = await page.evaluateHandle(() => [...document.querySelectorAll('#conflictsContent .list-stub')]
      .find((candidate) => candidate.textContent.includes('Course 233')));
    assert.equal(await stub.evaluate((element) => getComputedStyle(element).contentVisibility), 'hidden');
    // A find that matches hidden="until-found" text fires beforematch on it before revealing it.
    await stub.evaluate((element) => element.dispatchEvent(new Event('beforematch', { bubbles: true })));
    const card = await page.$eval('#conflict-116', (element) => [element.isConnected,
      element.querySelector('.conflict-course-header').textContent]);
    assert.deepEqual(card, [true, 'GEOG 1232 - Course 232']);
    const ids = (await conflictCards(page)).map((c) => c.id);
    assert.deepEqual(ids.slice(0, 117), Array.from({ length: 117 }, (_, i) => `conflict-${i}`));
    assertNoPageErrors(errors);
  });

  test('a class list printed at once after the tab opens holds every card', async (t) => {
    // 240 instructors with two courses each.
    const { page, errors } = await openCourses(t, browser, spread(480, (i) => ({
      instructor: `Teacher ${String(i % 240).padStart(3, '0')}, T`,
    })));
    await page.click('.tab-btn[data-tab="planning-mode"]');
    assert.ok((await listShape(page, 'planningModeContent', '.instructor-schedule')).cards < 240);
    const file = path.join(workDir, 'class-list.pdf');
    writeFileSync(file, await page.pdf({ landscape: true }));
    const text = execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
    const printed = new Set(text.match(/Teacher \d{3}, T \(2 courses\)/g));
    assert.equal(printed.size, 240);
    assert.equal(await page.locator('#planningModeContent .list-stub').count(), 0);
    assertNoPageErrors(errors);
  });

  test('print media builds every card of the open list, as the browser\'s own print path needs', async (t) => {
    const { page, errors } = await openCourses(t, browser, clashingPairs(120));
    await page.click('.tab-btn[data-tab="room-conflicts"]');
    assert.ok((await listShape(page, 'conflictsContent', '.conflict-group')).cards < 120);
    await page.emulateMedia({ media: 'print' });
    await page.waitForFunction(() => document.querySelectorAll('#conflictsContent .conflict-group').length === 120);
    assertNoPageErrors(errors);
  });
});

describe('the edit tab drawn ahead', () => {
  const aheadDone = (page) => page.waitForFunction(() => EditTabDrawing.isDrawnAhead());
  // What the edit tab shows a reader: its calendar's blocks and the words of its conflict list.
  const editTabShows = (page) => page.evaluate(() => ({
    blocks: [...document.querySelectorAll('#editCalendarBody .course-block')].map((block) => block.getAttribute('aria-label')),
    conflicts: document.getElementById('editConflictsContent').innerText,
  }));

  test('idle moments draw the tab off the document; the first showing puts it in place, and its list builds on', async (t) => {
    const { page, errors } = await openCourses(t, browser, clashingPairs(120));
    answerDialogs(page);
    await aheadDone(page);
    // Until shown, the document holds what it did at load: no edit block, no edit load table, the list's
    // place as the markup has it.
    assert.equal(await page.locator('#editCalendarBody .course-block').count(), 0);
    assert.equal(await page.locator('#editTeachingLoadTable').count(), 0);
    assert.equal((await page.textContent('#editConflictsContent')).trim(), 'Loading conflicts...');

    await openEditTab(page);
    const ahead = await editTabShows(page);
    assert.equal(ahead.blocks.length, 12);
    assert.equal(await page.locator('#editTeachingLoadTable tbody tr').count(), 12);
    // A block put in place opens its course, as one drawn there does.
    await page.locator('#edit-monday .course-block').first().click();
    assert.equal(await page.isVisible('#editModal'), true);
    await page.keyboard.press('Escape');
    assert.equal(await page.textContent('#editConflictsContent .conflict-summary strong'), '⚠️ Found 120 conflicts');
    // The list put in place builds on as it is scrolled, as one drawn there does.
    await scrollUntil(page, '#editConflictsContent .conflict-group', 120);
    const cards = await conflictCards(page, 'editConflictsContent');
    assert.deepEqual(cards.map((card) => card.id), Array.from({ length: 120 }, (_, i) => `edit-conflict-${i}`));
    // The same as the tab drawn whole from the state.
    await page.evaluate(() => initializeEditMode());
    await page.evaluate(() => window.scrollTo(0, 0));
    assert.deepEqual((await editTabShows(page)).blocks, ahead.blocks);
    assertNoPageErrors(errors);
  });

  test('a change before the first showing is shown: a new working list, an ignored conflict', async (t) => {
    const changes = {
      'a new working list': () => PageState.replaceWorkingList(PageState.editedCourses.slice(0, 4)),
      'an ignored conflict': () => PageState.toggleIgnoredConflict('edit',
        RoomClashes.getEditConflictSignature(RoomClashes.findEditRoomConflicts(PageState.editedCourses)[0])),
    };
    for (const [name, change] of Object.entries(changes)) {
      const { page, errors } = await openCourses(t, browser, clashingPairs(3));
      answerDialogs(page);
      await aheadDone(page);
      await page.evaluate(change);
      await openEditTab(page);
      const shown = await editTabShows(page);
      await page.evaluate(() => initializeEditMode());
      assert.deepEqual(await editTabShows(page), shown, name);
      assert.match(shown.conflicts, name === 'a new working list' ? /Found 2 conflicts/ : /Found 3 conflicts/, name);
      assert.equal(await page.locator('#editConflictsContent .conflict-group.conflict-hidden').count(),
        name === 'an ignored conflict' ? 1 : 0, name);
      assertNoPageErrors(errors);
    }
  });
});

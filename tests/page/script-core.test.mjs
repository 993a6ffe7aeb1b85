// Shared page-script behaviour: the edit-mode state, stored ignore lists, tabs, menu and dialog
// closing, toasts.
import { before, after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { course, launchBrowser } from './support/browser.mjs';
import { openCourses, assertNoPageErrors, chooseLevel, clickInstructorBox } from './support/view.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(() => browser.close());

const three = [
  course({ instructor: 'Cole, L' }),
  course({ instructor: 'Adams, J', days: 'TR' }),
  course({ instructor: 'Baker, K', days: 'F' }),
];

describe('state at load', () => {
  test('edit mode starts from a deep copy of the data and empty selections', async (t) => {
    const { page } = await openCourses(t, browser, three);
    const state = await page.evaluate(() => ({
      equal: JSON.stringify(editedCourses) === JSON.stringify(courses),
      sharedRecord: editedCourses.some((record, i) => record === courses[i] || record.time === courses[i].time),
      editedCRNs: editedCRNs.size,
      editSelectedInstructors: editSelectedInstructors.size,
      editRoomFilter,
      editLevelFilter,
      activeTab,
      selectedDay,
      levelFilter,
      selectedInstructors: selectedInstructors.size,
      ignored: [ignoredConflicts.size, editIgnoredConflicts.size],
      dayMap,
    }));
    assert.deepEqual(state, {
      equal: true, sharedRecord: false, editedCRNs: 0, editSelectedInstructors: 0,
      editRoomFilter: 'all', editLevelFilter: 'all', activeTab: 'all-courses', selectedDay: null,
      levelFilter: 'all', selectedInstructors: 0, ignored: [0, 0],
      dayMap: { M: 'monday', T: 'tuesday', W: 'wednesday', R: 'thursday', F: 'friday' },
    });
    const onWindow = await page.evaluate(() => ['activeTab', 'selectedInstructors', 'roomConflicts', 'editedCourses',
      'ignoredConflicts', 'instructorColors'].filter((name) => !(name in window)));
    assert.deepEqual(onWindow, [], 'state variables missing from window');
    await page.evaluate(() => { editedCourses[0].time.start = '01:00PM'; editedCourses[0].title = 'Changed'; });
    assert.deepEqual(await page.evaluate(() => [courses[0].time.start, courses[0].title]),
      ['09:00AM', 'Introduction to Geography']);
  });

  test('an empty course list starts with an empty grid, a title-only legend and zero counters', async (t) => {
    const { page, errors } = await openCourses(t, browser, []);
    const view = await page.evaluate(() => ({
      counters: ['totalCourses', 'totalInstructors'].map((id) => document.getElementById(id).textContent),
      blocks: document.querySelectorAll('.course-block').length,
      boxes: document.querySelectorAll('#instructorList input').length,
      legend: document.getElementById('instructorLegend').innerText.trim(),
      colours: Object.keys(instructorColors).length,
    }));
    assert.deepEqual(view, { counters: ['0', '0'], blocks: 0, boxes: 0, legend: '👥 Instructor Color Key', colours: 0 });
    assertNoPageErrors(errors);
  });
});

describe('names', () => {
  // What the markup's handlers, the import and export and anyone at the console call by name.
  const FUNCTIONS = [
    'generateInstructorColors', 'getInstructorColor', 'switchTab', 'timeToMinutes', 'getCourseLevel', 'isGraduateCourse',
    'showToast', 'createTimeSlots', 'renderCourses', 'renderCoursesFiltered', 'clearCalendar', 'renderCourseBlock',
    'showModal', 'closeModal', 'expandDays', 'populateInstructorList', 'toggleInstructorDropdown',
    'toggleInstructorSelection', 'selectAllInstructors', 'clearAllInstructors', 'updateInstructorButtonText',
    'toggleLevelDropdown', 'setLevelFilter', 'applyFilters', 'updateFilterStatus', 'updateInstructorLegend', 'filterDay',
    'showAllDays', 'detectRoomConflicts', 'detectAndDisplayRoomConflicts', 'toggleIgnoreConflict',
    'resetIgnoredConflicts', 'generatePlanningMode', 'initializeEditMode', 'populateEditInstructorFilter',
    'toggleEditInstructorDropdown', 'toggleEditInstructorSelection', 'selectAllEditInstructors',
    'clearAllEditInstructors', 'updateEditInstructorButtonText', 'toggleEditRoomDropdown', 'populateEditRoomDropdown',
    'setEditRoomFilter', 'toggleEditLevelDropdown', 'setEditLevelFilter', 'applyEditFilters', 'renderEditCalendar',
    'renderEditCourseBlock', 'updateEditCount', 'populateTimePickers', 'populateInstructorDatalist',
    'openAddCourseModal', 'openEditCourseModal', 'closeEditModal', 'saveCourseEdit', 'deleteCourse', 'duplicateCourse',
    'detectEditModeConflicts', 'displayEditModeConflicts', 'toggleEditIgnoreConflict', 'resetEditIgnoredConflicts',
    'handleCSVImport', 'parseCSVLine', 'exportSchedule', 'downloadFile',
  ];

  test('every function the page is called by is a global function, and every inline handler calls one', async (t) => {
    const { page } = await openCourses(t, browser, three);
    const missing = await page.evaluate((names) => names.filter((name) => typeof window[name] !== 'function'), FUNCTIONS);
    assert.deepEqual(missing, []);
    const handlers = await page.evaluate(() => [...document.querySelectorAll('*')].flatMap((element) =>
      [...element.attributes].filter((attribute) => attribute.name.startsWith('on'))
        .map((attribute) => /^\w+/.exec(attribute.value)?.[0] ?? attribute.value)));
    assert.ok(handlers.length > 30, `only ${handlers.length} inline handlers`);
    assert.deepEqual(await page.evaluate((names) => names.filter((name) => typeof window[name] !== 'function'),
      handlers.filter((name) => name !== 'document')), []);
  });
});

describe('state by name', () => {
  // Each change goes through the page's controls; the name must then read the state as it is now.
  const clash = [
    course({ crn: '1', instructor: 'Cole, L', room: '204' }),
    course({ crn: '2', instructor: 'Adams, J', room: '204', course_number: 'GEOG 6100' }),
  ];
  const steps = [
    ['selectedDay', (page) => page.click('.day-header[data-day="wednesday"]'), 'wednesday'],
    ['selectedDay', (page) => page.click('#mainCalendarFilters .filter-btn >> text=Show All Days'), null],
    ['levelFilter', (page) => chooseLevel(page, 'Grad (>= 6000)'), 'grad'],
    ['selectedInstructors', (page) => clickInstructorBox(page, 'Cole, L'), ['Adams, J']],
    ['activeTab', (page) => page.click('.tab-btn[data-tab="room-conflicts"]'), 'room-conflicts'],
    ['ignoredConflicts', (page) => page.click('#conflict-0 .conflict-ignore-btn'), ['Harlow Hall 204_MW_09:00AM_1-2']],
    ['activeTab', (page) => page.click('.tab-btn[data-tab="edit-schedule"]'), 'edit-schedule'],
    ['editRoomFilter', async (page) => {
      await page.click('#editRoomDropdownBtn');
      await page.click('#editRoomList .instructor-checkbox-item >> nth=1');
    }, 'Harlow Hall 204'],
    ['editLevelFilter', async (page) => {
      await page.click('#editLevelDropdownBtn');
      await page.click('#editLevelDropdown .instructor-checkbox-item >> text=Undergrad');
    }, 'undergrad'],
    ['editSelectedInstructors', (page) => clickInstructorBox(page, 'Adams, J', 'editInstructorList',
      'editInstructorDropdown', 'editInstructorDropdownBtn'), ['Cole, L']],
  ];

  test('every state name reads the current state after the change a control makes', async (t) => {
    const { page, errors } = await openCourses(t, browser, clash);
    for (const [name, act, expected] of steps) {
      await act(page);
      const value = await page.evaluate((global) => {
        const current = window[global];
        return current instanceof Set ? [...current] : current;
      }, name);
      assert.deepEqual(value, expected, name);
    }
    assertNoPageErrors(errors);
  });
});

describe('stored ignore lists', () => {
  test('valid stored lists are read into both sets', async (t) => {
    const { page, context } = await openCourses(t, browser, three);
    // Stored in the reloaded document itself, before the page script reads it.
    await context.addInitScript(() => {
      localStorage.setItem('ignoredConflicts', JSON.stringify(['a_MW_09:00AM_1-2', 'b']));
      localStorage.setItem('editIgnoredConflicts', JSON.stringify(['c']));
    });
    await page.reload();
    assert.deepEqual(await page.evaluate(() => [[...ignoredConflicts], [...editIgnoredConflicts]]),
      [['a_MW_09:00AM_1-2', 'b'], ['c']]);
  });

  const unreadable = [
    ['not JSON', '[oops'],
    ['an object', '{"a": 1}'],
    ['a string', '"text"'],
    ['null', 'null'],
    ['an array with a number', '["a", 2]'],
  ];
  for (const [what, stored] of unreadable) {
    test(`a stored value that is ${what} gives empty lists and a working page`, async (t) => {
      const { page, errors, context } = await openCourses(t, browser, three);
      await context.addInitScript((text) => {
        localStorage.setItem('ignoredConflicts', text);
        localStorage.setItem('editIgnoredConflicts', text);
      }, stored);
      await page.reload();
      const view = await page.evaluate(() => ({
        sets: [ignoredConflicts.size, editIgnoredConflicts.size],
        blocks: document.querySelectorAll('#monday .course-block').length,
        kept: localStorage.getItem('ignoredConflicts'),
      }));
      assert.deepEqual(view, { sets: [0, 0], blocks: 1, kept: stored });
      assertNoPageErrors(errors);
    });
  }

  test('storage that throws leaves the page working and ignoring usable for the session', async (t) => {
    const clash = [
      course({ crn: '1', start: '09:00AM', end: '10:00AM' }),
      course({ crn: '2', start: '09:30AM', end: '10:30AM' }),
    ];
    const { page, errors, context } = await openCourses(t, browser, clash);
    await context.addInitScript(() => {
      Object.defineProperty(window, 'localStorage', {
        configurable: true,
        get() { throw new DOMException('storage is off', 'SecurityError'); },
      });
    });
    await page.reload();
    await page.click('.tab-btn[data-tab="room-conflicts"]');
    await page.click('#conflict-0 .conflict-ignore-btn');
    const view = await page.evaluate(() => ({
      ignored: ignoredConflicts.size,
      marks: document.querySelectorAll('.conflict-indicator').length,
      hidden: document.getElementById('conflict-0').classList.contains('conflict-hidden'),
    }));
    assert.deepEqual(view, { ignored: 1, marks: 0, hidden: true });
    assertNoPageErrors(errors);
  });
});

describe('tabs', () => {
  test('a tab shows its panel alone, marks its button and hides the filter bar only on the edit tab', async (t) => {
    const { page } = await openCourses(t, browser, three);
    const state = () => page.evaluate(() => ({
      active: [...document.querySelectorAll('.tab-btn.active')].map((b) => b.dataset.tab),
      shown: [...document.querySelectorAll('.tab-content')].filter((p) => p.style.display !== 'none').map((p) => p.id),
      bar: getComputedStyle(document.getElementById('mainCalendarFilters')).display,
      activeTab,
    }));
    assert.deepEqual(await state(), { active: ['all-courses'], shown: ['all-courses-tab'], bar: 'flex', activeTab: 'all-courses' });
    for (const tab of ['planning-mode', 'room-conflicts', 'edit-schedule', 'all-courses']) {
      await page.click(`.tab-btn[data-tab="${tab}"]`);
      assert.deepEqual(await state(), {
        active: [tab], shown: [`${tab}-tab`], bar: tab === 'edit-schedule' ? 'none' : 'flex', activeTab: tab,
      });
    }
  });

  test('choosing the open tab again runs its loader again; All Courses keeps its drawing', async (t) => {
    const { page } = await openCourses(t, browser, three);
    await page.click('.tab-btn[data-tab="planning-mode"]');
    await page.evaluate(() => document.getElementById('planningModeContent').replaceChildren());
    await page.click('.tab-btn[data-tab="planning-mode"]');
    assert.equal(await page.locator('#planningModeContent .instructor-schedule').count(), 3);

    await page.click('.tab-btn[data-tab="room-conflicts"]');
    await page.evaluate(() => document.getElementById('conflictsContent').replaceChildren());
    await page.click('.tab-btn[data-tab="room-conflicts"]');
    assert.equal(await page.locator('#conflictsContent .no-conflicts').count(), 1);

    await page.click('.tab-btn[data-tab="all-courses"]');
    await page.evaluate(() => document.getElementById('monday').lastChild.classList.add('kept'));
    await page.click('.tab-btn[data-tab="all-courses"]');
    assert.equal(await page.locator('#monday .kept').count(), 1);
  });
});

describe('idle work', () => {
  test('tasks run a step at a time in order; a failing task is dropped, its error reported, and the rest go on', async (t) => {
    const { page } = await openCourses(t, browser, three);
    const outcome = await page.evaluate(() => new Promise((resolve) => {
      const seen = [];
      let reported = null;
      const settled = () => {
        if (reported !== null && seen.includes('c2')) resolve({ seen, reported });
      };
      window.addEventListener('error', (event) => {
        reported = event.error.message;
        settled();
      }, { once: true });
      IdleWork.add((function* first() {
        seen.push('a1');
        yield;
        seen.push('a2');
      })());
      IdleWork.add((function* broken() {
        seen.push('b1');
        yield;
        throw new Error('a broken task');
      })());
      IdleWork.add((function* last() {
        seen.push('c1');
        yield;
        seen.push('c2');
        settled();
      })());
    }));
    assert.deepEqual(outcome, { seen: ['a1', 'a2', 'b1', 'c1', 'c2'], reported: 'a broken task' });
  });
});

describe('closing menus and dialogs', () => {
  test('a click outside a menu and its button closes it; clicks inside leave it open', async (t) => {
    const { page } = await openCourses(t, browser, three);
    const open = () => page.evaluate(() => ['instructorDropdown', 'levelDropdown']
      .filter((id) => document.getElementById(id).classList.contains('show')));
    await page.click('#instructorDropdownBtn');
    assert.deepEqual(await open(), ['instructorDropdown']);
    await page.locator('#instructorList input').nth(1).click();
    await page.click('#instructorDropdown .dropdown-action-btn >> text=Select All');
    assert.deepEqual(await open(), ['instructorDropdown']);
    await page.click('#levelDropdownBtn');
    assert.deepEqual(await open(), ['levelDropdown']);
    await page.click('#levelDropdownBtn');
    assert.deepEqual(await open(), []);
    await page.click('#instructorDropdownBtn');
    await page.click('.header h1');
    assert.deepEqual(await open(), []);
  });

  test('the main menus open by class "show", the edit menus by their own display with no class', async (t) => {
    const { page } = await openCourses(t, browser, three);
    const state = (id) => page.evaluate((menuId) => {
      const menu = document.getElementById(menuId);
      return [menu.classList.contains('show'), menu.style.display];
    }, id);
    await page.click('.tab-btn[data-tab="edit-schedule"]');
    for (const id of ['editRoomDropdown', 'editLevelDropdown', 'editInstructorDropdown']) {
      await page.click(`#${id}Btn`);
      assert.deepEqual(await state(id), [false, 'block'], id);
      await page.click('.header h1');
      assert.deepEqual(await state(id), [false, 'none'], id);
    }
    await page.click('.tab-btn[data-tab="all-courses"]');
    for (const id of ['levelDropdown', 'instructorDropdown']) {
      await page.click(`#${id}Btn`);
      assert.deepEqual(await state(id), [true, ''], id);
      await page.click(`#${id}Btn`);
      assert.deepEqual(await state(id), [false, ''], id);
    }
  });

  test('the details dialog closes on its backdrop, its close sign and Escape, not on its box', async (t) => {
    const { page } = await openCourses(t, browser, three);
    const shown = () => page.locator('#modal').isVisible();
    await page.click('#monday .course-block');
    assert.equal(await shown(), true);
    await page.click('#modalCRN');
    await page.click('#modal .detail-label >> nth=0');
    await page.click('#modal .modal-header');
    assert.equal(await shown(), true);
    await page.mouse.click(10, 500);
    assert.equal(await shown(), false);

    await page.click('#monday .course-block');
    await page.keyboard.press('Escape');
    assert.equal(await shown(), false);

    await page.click('#monday .course-block');
    await page.click('#modal .close-btn');
    assert.equal(await shown(), false);
  });

  test('the dialogs blur what lies behind them unless the system asks for reduced transparency', async (t) => {
    const { page, context } = await openCourses(t, browser, three);
    const cdp = await context.newCDPSession(page);
    await page.click('#monday .course-block');
    for (const [preference, blur] of [['no-preference', 'blur(2px)'], ['reduce', 'none']]) {
      await cdp.send('Emulation.setEmulatedMedia', { features: [{ name: 'prefers-reduced-transparency', value: preference }] });
      assert.deepEqual(await page.evaluate(() => ['modal', 'editModal'].map((id) =>
        getComputedStyle(document.getElementById(id)).backdropFilter)), [blur, blur], preference);
    }
  });

  test('Escape and a backdrop click also close the course editor', async (t) => {
    const { page, errors } = await openCourses(t, browser, three);
    const shown = () => page.locator('#editModal').isVisible();
    await page.evaluate(() => { document.getElementById('editModal').style.display = 'block'; });
    await page.click('#editSubject');
    assert.equal(await shown(), true);
    await page.keyboard.press('Escape');
    assert.equal(await shown(), false);
    await page.evaluate(() => { document.getElementById('editModal').style.display = 'block'; });
    await page.mouse.click(10, 500);
    assert.equal(await shown(), false);
    assertNoPageErrors(errors);
  });
});

describe('toasts', () => {
  test('toasts stack, take their type colour and leave 3.3 s after they appeared', async (t) => {
    const { page } = await openCourses(t, browser, three);
    await page.clock.install();
    await page.reload();
    await page.clock.pauseAt(Date.now() + 60_000);
    await page.evaluate(() => {
      showToast('Saved <b>', 'success');
      showToast('Failed', 'error');
      showToast('Note', 'info');
    });
    const toasts = () => page.evaluate(() => [...document.body.children]
      .filter((el) => el.classList.contains('toast'))
      .map((el) => [el.textContent, getComputedStyle(el).backgroundColor, getComputedStyle(el).top, getComputedStyle(el).right]));
    assert.deepEqual(await toasts(), [
      ['Saved <b>', 'rgb(52, 168, 83)', '20px', '20px'],
      ['Failed', 'rgb(234, 67, 53)', '20px', '20px'],
      ['Note', 'rgb(66, 133, 244)', '20px', '20px'],
    ]);
    await page.clock.runFor(3299);
    assert.equal((await toasts()).length, 3);
    await page.clock.runFor(2);
    assert.deepEqual(await toasts(), []);
  });
});

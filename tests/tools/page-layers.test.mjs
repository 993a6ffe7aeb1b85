// The page layers check: a small joined script that keeps every rule, and one planted violation per rule.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { checkLayers } from '../../scripts/check-page-layers.mjs';

// A script folder of the page's shape: model, state, a view, the names and the start-up.
const GOOD = {
  'model/clock.js': '// Clock.\nconst Clock = (() => Object.freeze({ minutes: (text) => text.length }))();\n',
  'model/rooms.js': '// Rooms.\n/* global Clock */\nconst Rooms = (() => Object.freeze({ busy: (text) => Clock.minutes(text) > 0 }))();\n',
  'state/page-state.js': '// State.\n/* global Rooms */\nconst PageState = (() => Object.freeze({ busy: (room) => Rooms.busy(room) }))();\n',
  'views/toast.js': '// Toasts.\nconst Toast = (() => Object.freeze({ show: (text) => text }))();\n',
  'views/grid.js': '// Grid.\n/* global PageState, Toast */\nconst Grid = (() => {\n    const show = (text) => Toast.show(text);\n'
    + '    return Object.freeze({ show, busy: PageState.busy, ...{ showToast: show } });\n})();\n',
  'names.js': '// Names.\n/* global Grid, Toast */\nfunction showToast(text) {\n    Toast.show(text);\n}\n\nfunction showGrid(text) {\n    Grid.show(text);\n}\n',
  'startup.js': '// Start.\n/* global showGrid */\nshowGrid(\'hello\');\n',
};
const ORDER = ['model/clock.js', 'model/rooms.js', 'state/page-state.js', 'views/toast.js', 'views/grid.js', 'names.js', 'startup.js'];

function check(changes = {}, order = ORDER) {
  const folder = mkdtempSync(path.join(tmpdir(), 'page-layers-'));
  try {
    const files = { ...GOOD, ...changes };
    for (const [file, text] of Object.entries(files)) {
      mkdirSync(path.dirname(path.join(folder, file)), { recursive: true });
      writeFileSync(path.join(folder, file), text);
    }
    writeFileSync(path.join(folder, 'ORDER'), `# layers\n${order.join('\n')}\n`);
    return checkLayers(folder);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

test('a script that keeps its layers passes', () => {
  assert.deepEqual(check(), []);
});

test('each rule fails on its planted violation', () => {
  const cases = [
    ['a module used without being named', { 'views/toast.js': '// Toasts.\nconst Toast = (() => Object.freeze({ show: (text) => Clock.minutes(text) }))();\n' },
      'views/toast.js: uses Clock without naming it'],
    ['a module named but not used', { 'views/toast.js': '// Toasts.\n/* global Clock */\nconst Toast = (() => Object.freeze({ show: (text) => text }))();\n' },
      'views/toast.js: names Clock but does not use it'],
    ['a name no file defines', { 'model/rooms.js': '// Rooms.\n/* global Clock, Texts */\nconst Rooms = (() => Object.freeze({ busy: (text) => Clock.minutes(text) > 0 }))();\n' },
      'model/rooms.js: names Texts, which no file defines'],
    ['a model file naming a state module', { 'model/rooms.js': '// Rooms.\n/* global Clock, PageState */\nconst Rooms = (() => Object.freeze({ busy: (text) => Clock.minutes(text) > PageState.busy(text) }))();\n' },
      'model/rooms.js: a model file names PageState, a state module (state/page-state.js)'],
    ['a state file naming a view', { 'state/page-state.js': '// State.\n/* global Rooms, Toast */\nconst PageState = (() => Object.freeze({ busy: (room) => Toast.show(Rooms.busy(room)) }))();\n' },
      'state/page-state.js: a state file names Toast, a views module (views/toast.js)'],
    ['a view calling a name of names.js', { 'views/grid.js': '// Grid.\n/* global PageState */\nconst Grid = (() => Object.freeze({ show: (text) => showToast(text), busy: PageState.busy }))();\n' },
      'views/grid.js: uses showToast without naming it'],
    ['a module named before ORDER defines it', { 'views/toast.js': '// Toasts.\n/* global Grid */\nconst Toast = (() => Object.freeze({ show: (text) => Grid.busy(text) }))();\n' },
      'views/toast.js: names Grid, which ORDER defines later (views/grid.js)'],
    ['two files defining one name', { 'views/toast.js': '// Toasts.\nconst Toast = (() => Object.freeze({ show: (text) => text }))();\nconst Grid = null;\n' },
      'views/grid.js: defines Grid, which views/toast.js defines too'],
  ];
  for (const [name, changes, problem] of cases) {
    assert.ok(check(changes).includes(problem), `${name}: ${JSON.stringify(check(changes))}`);
  }
  // Naming names.js from a view is refused even when the view uses the name.
  const named = check({ 'views/grid.js': '// Grid.\n/* global PageState, showToast */\nconst Grid = (() => Object.freeze({ show: (text) => showToast(text), busy: PageState.busy }))();\n' });
  assert.ok(named.includes('views/grid.js: names showToast of names.js; only the start-up may, the others call its module'), named.join('\n'));
});

// The page script's state layer as Node loads it: each state file run as the page runs it, its modules
// and the page's data handed in as the globals they are on the page, over a storage of plain memory.
import { readFileSync } from 'node:fs';
import { model } from './model.mjs';

const STATE_FILES = [['stored', 'Stored'], ['ignore-list', 'IgnoreList'], ['page-state', 'PageState']];
const sources = new Map(STATE_FILES.map(([file]) =>
  [file, readFileSync(new URL(`../../../page/script/state/${file}.js`, import.meta.url), 'utf8')]));

// The model modules the state files name, loaded once: the page loads them once too.
const MODEL_GLOBALS = Object.freeze({
  Texts: model('text'), Colors: model('colors'), Records: model('records'), TermDates: model('term-dates'),
  ScheduleChanges: model('changes'),
});

// The browser's localStorage interface over a Map: what a page writes stays for the next page of the
// same storage, as it does over a reload.
export function memoryStorage() {
  const items = new Map();
  return {
    items,
    getItem: (key) => (items.has(key) ? items.get(key) : null),
    setItem: (key, value) => { items.set(key, String(value)); },
    removeItem: (key) => { items.delete(key); },
  };
}

// A page's state as it stands after the page loads: `courses` is the page's own data, `storage` its
// localStorage. Each call is a new page: new state, ignore lists read from storage afresh.
export function loadPageState(courses, storage) {
  const globals = { ...MODEL_GLOBALS, window: { localStorage: storage }, courses };
  for (const [file, name] of STATE_FILES) {
    const names = Object.keys(globals);
    // The page joins its files into one script, so a file's top-level names are the next files' globals.
    globals[name] = new Function(...names, `${sources.get(file)}\nreturn ${name};`)(...names.map((key) => globals[key]));
  }
  return { PageState: globals.PageState, Stored: globals.Stored, IgnoreList: globals.IgnoreList };
}

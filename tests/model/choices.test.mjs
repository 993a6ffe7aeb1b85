// The check-box menus' tick rules (instructors and subjects alike) and the subjects of a list: counts, order,
// the filter, captions and the status words.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { model, course } from './support/model.mjs';

const Choices = model('choices');

// What a selection shows: an empty one shows every name.
const shownBy = (selection, names) => (selection.size === 0 ? new Set(names) : selection);

test('one box change: untick from everyone, untick the last, tick and untick', () => {
  const names = ['Adams', 'Baker', 'Cole'];
  const cases = [
    // [selection before, name, ticked, selection after]
    [[], 'Baker', false, ['Adams', 'Cole']],
    [[], 'Baker', true, []],
    [['Baker'], 'Baker', false, []],
    [['Baker'], 'Cole', true, ['Baker', 'Cole']],
    [['Baker', 'Cole'], 'Cole', false, ['Baker']],
  ];
  for (const [before, name, ticked, after] of cases) {
    assert.deepEqual([...Choices.nextSelection(new Set(before), names, name, ticked)], after, `${before} ${name} ${ticked}`);
  }
  assert.deepEqual([...Choices.nextSelection(new Set(), ['Solo'], 'Solo', false)], [], 'a sole name stays shown');
});

test('property: after any box changes, the selection shows exactly the ticked boxes (every box when none is left)', () => {
  const names = ['ENVS', 'GEOG', 'HIST', 'MATH'];
  fc.assert(fc.property(fc.array(fc.constantFrom(...names), { maxLength: 20 }), (clicks) => {
    let selection = new Set();
    let ticked = new Set(names);
    for (const name of clicks) {
      const wasShown = shownBy(selection, names).has(name);
      selection = Choices.nextSelection(selection, names, name, !wasShown);
      if (wasShown) ticked.delete(name);
      else ticked.add(name);
      if (ticked.size === 0) ticked = new Set(names);
      assert.deepEqual([...shownBy(selection, names)].sort(), [...ticked].sort());
    }
  }));
});

test('Clear All keeps the first listed name; names no longer listed are let go', () => {
  assert.deepEqual([...Choices.clearedSelection(['ENVS', 'GEOG'])], ['ENVS']);
  assert.deepEqual([...Choices.clearedSelection([])], []);
  const selection = new Set(['Adams', 'Baker']);
  assert.equal(Choices.keepListed(selection, ['Adams', 'Baker', 'Cole']), selection, 'unchanged: the same set');
  assert.deepEqual([...Choices.keepListed(selection, ['Baker'])], ['Baker']);
  assert.deepEqual([...Choices.keepListed(selection, ['Cole'])], [], 'none left: everyone');
  assert.deepEqual([...Choices.keepListed(new Set(), ['Cole'])], []);
});

test('subjects of a list: code-unit order with counts, the filter, captions and status words', () => {
  const list = [course({ subject: 'GEOG' }), course({ subject: 'ENVS' }), course({ subject: 'GEOG' }), course({ subject: 'envs' }),
    course({ subject: 'ÉTUD' }), course({ subject: '' })];
  assert.deepEqual(Choices.subjectCounts(list).map(({ subject, count }) => `${subject}:${count}`),
    [':1', 'ENVS:1', 'GEOG:2', 'envs:1', 'ÉTUD:1']);
  assert.deepEqual(list.filter(Choices.subjectFilter(new Set(['GEOG', 'envs']))).map((record) => record.subject), ['GEOG', 'GEOG', 'envs']);
  assert.equal(list.filter(Choices.subjectFilter(new Set())).length, list.length);
  const cases = [
    // [selection, caption, status]
    [[], 'All Subjects', null],
    [['GEOG'], 'GEOG', 'subject GEOG'],
    [['GEOG', 'ENVS'], 'GEOG, ENVS', 'subjects GEOG, ENVS'],
    [['GEOG', 'ENVS', 'HIST'], '3 subjects', '3 subjects'],
  ];
  for (const [selection, caption, status] of cases) {
    assert.equal(Choices.subjectCaption(new Set(selection)), caption);
    assert.equal(Choices.subjectStatus(new Set(selection)), status);
  }
});

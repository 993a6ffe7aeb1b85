// The kept working list: places for the page's own unchanged records, texts for the rest, and the way back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { model, course } from './support/model.mjs';

const KeptList = model('kept-list');

const originals = [course({ crn: '1' }), course({ crn: '2', title: 'Ünïcødé "quoted"' }), course({ crn: '3' })];
const copies = () => JSON.parse(JSON.stringify(originals));

test('unchanged copies are kept as places, edited and new records in full, and they read back to the same list', () => {
  const kept = KeptList.create(originals);
  const start = copies();
  kept.noteCopies(start);
  // The second record edited (a new record in its place), the first deleted, a new one added.
  const edited = { ...start[1], title: 'Changed' };
  const added = course({ crn: '9', room: '7' });
  const list = [edited, start[2], added];

  const text = kept.itemsText(list);
  const items = JSON.parse(text);
  assert.deepEqual(items, [edited, 2, added]);
  assert.deepEqual(kept.recordsOf(items), list);
  assert.deepEqual(JSON.parse(kept.itemsText(start)), [0, 1, 2]);
});

test('records read back from places are fresh copies, kept as places again', () => {
  const kept = KeptList.create(originals);
  const restored = kept.recordsOf([2, 0, course({ crn: '5' })]);
  assert.deepEqual(restored.slice(0, 2), [originals[2], originals[0]]);
  assert.ok(restored.every((record) => !originals.includes(record)));
  restored[0].time.start = '01:00PM';
  assert.equal(originals[2].time.start, '09:00AM', 'a copy shares no object with the page');
  const again = KeptList.create(originals);
  const read = again.recordsOf([1]);
  assert.equal(again.itemsText(read), '[1]');
});

test('items that are neither a place in the page nor a record make the whole list unreadable', () => {
  const kept = KeptList.create(originals);
  for (const items of [[-1], [3], [1.5], ['1'], [null], [[]], [true], 'items', null, {}]) {
    assert.equal(kept.recordsOf(items), null, JSON.stringify(items));
  }
  assert.deepEqual(kept.recordsOf([]), []);
});

test("records equal to the page's own, as an import brings them, are kept as places; a changed field or key order is not", () => {
  const kept = KeptList.create(originals);
  const imported = copies();
  const reordered = Object.fromEntries(Object.entries(imported[2]).reverse());
  const list = [imported[1], { ...imported[0], room: '99' }, reordered, originals[0]];
  const items = JSON.parse(kept.itemsText(list));
  assert.deepEqual(items, [1, { ...originals[0], room: '99' }, reordered, 0]);
  assert.deepEqual(kept.recordsOf(items), list);
});

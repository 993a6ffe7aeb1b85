// Instructor colours: hues by sorted name, the default for a name without one, and text contrast on a colour.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { model, course } from './support/model.mjs';

const Colors = model('colors');
const Records = model('records');

// The colours the page makes for its records' instructors, looked up by name.
function coloursOf(records, names) {
  const colours = Colors.instructorColorMap(Records.distinctInstructors(records));
  return names.map((name) => Colors.colorOf(colours, name));
}

describe('instructor colours', () => {
  test('three names in code-unit order get hues 0, 120 and 240', () => {
    const three = [course({ instructor: 'Cole, L' }), course({ instructor: 'Adams, J' }), course({ instructor: 'Baker, K' })];
    assert.deepEqual(coloursOf(three, ['Adams, J', 'Baker, K', 'Cole, L', 'Nobody']),
      ['hsl(0, 65%, 50%)', 'hsl(120, 75%, 60%)', 'hsl(240, 85%, 50%)', '#667eea']);
  });

  test('seven names cycle saturation and lightness; capitals sort before small letters', () => {
    const names = ['Gray', 'Fox', 'Eddy', 'Dunn', 'Cole', 'Bell', 'adams'];
    const colours = coloursOf(names.map((instructor) => course({ instructor })),
      ['Bell', 'Cole', 'Dunn', 'Eddy', 'Fox', 'Gray', 'adams']);
    const hues = [0, 51, 102, 154, 205, 257, 308];
    const saturations = [65, 75, 85, 65, 75, 85, 65];
    const lightnesses = [50, 60, 50, 60, 50, 60, 50];
    assert.deepEqual(colours, hues.map((hue, i) => `hsl(${hue}, ${saturations[i]}%, ${lightnesses[i]}%)`));
  });

  test('names that are property names of plain objects still get their own colour', () => {
    const records = [course({ instructor: 'constructor' }), course({ instructor: '__proto__' })];
    assert.deepEqual(coloursOf(records, ['__proto__', 'constructor', 'toString']),
      ['hsl(0, 65%, 50%)', 'hsl(180, 75%, 60%)', '#667eea']);
  });

  test('any set of names: one distinct hue per name, ascending, each colour readable', () => {
    fc.assert(fc.property(fc.uniqueArray(fc.string({ maxLength: 8 }), { minLength: 1, maxLength: 60 }), (names) => {
      const sorted = Records.distinctInstructors(names.map((instructor) => ({ instructor })));
      const colours = Colors.instructorColorMap(sorted);
      const hues = sorted.map((name) => Number(/^hsl\((\d+), (65|75|85)%, (50|60)%\)$/.exec(colours[name])[1]));
      hues.forEach((hue, i) => assert.ok(hue >= 0 && hue < 360 && (i === 0 || hue > hues[i - 1]), colours[sorted[i]]));
      for (const name of sorted) assert.ok(Colors.colorChannels(colours[name]).every((c) => c >= 0 && c <= 1));
    }));
  });

  test('a name only the working list has gets a random hue at 70% and 60%', () => {
    assert.deepEqual([0, 0.5, 0.999].map(Colors.extraInstructorColor), ['hsl(0, 70%, 60%)', 'hsl(180, 70%, 60%)', 'hsl(359, 70%, 60%)']);
  });
});

describe('text on a colour', () => {
  test('light colours take dark text, dark and unreadable ones white', () => {
    const cases = [
      ['hsl(60, 85%, 60%)', true], ['hsl(240, 85%, 50%)', false], ['hsl(0, 65%, 50%)', false],
      ['#ffffff', true], ['#000000', false], ['#667eea', true], ['#FFFF00', true], ['red', false], ['', false],
    ];
    assert.deepEqual(cases.map(([colour]) => [colour, Colors.isLightColor(colour)]), cases);
  });
});

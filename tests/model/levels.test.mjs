// Course levels: the first digit run of a course number, the graduate line, and the level filters.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { model, course } from './support/model.mjs';

const Levels = model('levels');

test('the first digit run of a course number is its level; 6000 and above is graduate', () => {
  const cases = [
    ['GEOG 6000', 6000, true], ['GEOG 5999', 5999, false], ['GEOG 6001L', 6001, true],
    ['GEOG 1001/6001', 1001, false], ['SEMINAR', 0, false], ['', 0, false], ['7000', 7000, true],
  ];
  assert.deepEqual(cases.map(([number]) => [number, Levels.getCourseLevel(number), Levels.isGraduateCourse(number)]), cases);
});

test('any number after any letters is the level, whatever follows it', () => {
  fc.assert(fc.property(fc.stringMatching(/^[A-Z ]{0,6}$/), fc.nat(99999), fc.stringMatching(/^[A-Z/]{0,3}$/),
    (prefix, level, suffix) => {
      const number = `${prefix}${level}${suffix}`;
      assert.equal(Levels.getCourseLevel(number), level);
      assert.equal(Levels.isGraduateCourse(number), level >= 6000);
    }));
});

test('the level filters: all passes everything, undergrad below 6000, grad from 6000', () => {
  const under = course({ course_number: 'GEOG 5999' });
  const grad = course({ course_number: 'GEOG 6000' });
  const cases = [['all', true, true], ['undergrad', true, false], ['grad', false, true], ['anything else', true, true]];
  assert.deepEqual(cases.map(([level]) => [level, Levels.passesLevel(under, level), Levels.passesLevel(grad, level)]), cases);
});

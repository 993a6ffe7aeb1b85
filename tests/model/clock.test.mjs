// Clock times and weekdays: clock text to minutes, the texts the page writes, and the weekday table.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { model } from './support/model.mjs';

const Clock = model('clock');

describe('clock text to minutes', () => {
  test('clock texts turn into minutes after midnight; unreadable ones into 0 with a console note', (t) => {
    const warn = t.mock.method(console, 'warn', () => {});
    const cases = [
      ['12:00PM', 720], ['12:05AM', 5], ['9:05AM', 545], ['09:05AM', 545], ['02:20PM', 860],
      ['11:59PM', 23 * 60 + 59], ['13:15PM', 25 * 60 + 15], ['from 10:30AM on', 630],
      ['9:00 AM', 0], ['9:00am', 0], ['', 0], ['9:5AM', 0],
    ];
    assert.deepEqual(cases.map(([text]) => Clock.timeToMinutes(text)), cases.map(([, minutes]) => minutes));
    const notes = warn.mock.calls.map((call) => String(call.arguments[0]));
    assert.ok(notes.some((text) => text.includes('9:00 AM')), `no diagnostic among ${notes}`);
    assert.equal(notes.length, 4, 'one note per unreadable text');
  });

  test('every time of day written as the schedule writes it reads back as its minute', () => {
    fc.assert(fc.property(fc.integer({ min: 0, max: 23 }), fc.integer({ min: 0, max: 59 }), (hours, minutes) => {
      const text = Clock.clockText(hours, minutes);
      assert.match(text, /^(0[1-9]|1[0-2]):[0-5]\d(AM|PM)$/);
      assert.equal(Clock.timeToMinutes(text), hours * 60 + minutes);
      assert.equal(Clock.readableMinutes(text), hours * 60 + minutes);
    }));
  });

  test('the picker times run from 09:00AM to 09:55PM and read back as their minute', () => {
    const texts = [];
    for (let hour = 9; hour <= 21; hour++) {
      for (let minute = 0; minute < 60; minute += 5) {
        texts.push(Clock.pickerTimeText(hour, minute));
        assert.equal(Clock.timeToMinutes(texts.at(-1)), hour * 60 + minute);
      }
    }
    assert.equal(texts.length, 156);
    assert.deepEqual([texts[0], texts[35], texts[36], texts.at(-1)], ['09:00AM', '11:55AM', '12:00PM', '09:55PM']);
    assert.deepEqual(['9:05AM', '09:05AM', '10:00AM', ' 9:05AM', 'TBA'].map(Clock.pickerTime),
      ['09:05AM', '09:05AM', '10:00AM', ' 9:05AM', 'TBA']);
  });

  test('readable minutes are null without a clock time; spoken times and hour labels', (t) => {
    t.mock.method(console, 'warn', () => {});
    assert.deepEqual(['TBA', '', undefined, '10:30AM'].map(Clock.readableMinutes), [null, null, null, 630]);
    assert.deepEqual(['09:05AM', '12:00PM', 'TBA', undefined].map(Clock.spokenClockTime), ['9:05 AM', '12:00 PM', 'TBA', '']);
    assert.deepEqual([0, 9, 11, 12, 13, 21, 23].map(Clock.hourLabel),
      ['12:00 AM', '9:00 AM', '11:00 AM', '12:00 PM', '1:00 PM', '9:00 PM', '11:00 PM']);
  });

  test("a record's minutes are read again once its times change", () => {
    const record = { time: { start: '09:00AM', end: '10:15AM' } };
    assert.deepEqual([Clock.courseMinutes(record).start, Clock.courseMinutes(record).end], [540, 615]);
    record.time.end = '11:00AM';
    assert.equal(Clock.courseMinutes(record).end, 660);
    record.time = { start: '01:00PM', end: '02:00PM' };
    assert.deepEqual([Clock.courseMinutes(record).start, Clock.courseMinutes(record).end], [780, 840]);
  });
});

describe('weekdays', () => {
  test('every day table comes from the one weekday list', () => {
    assert.equal(Clock.DAY_LETTERS, 'MTWRF');
    assert.deepEqual(Clock.DAY_IDS, ['monday', 'tuesday', 'wednesday', 'thursday', 'friday']);
    assert.deepEqual({ ...Clock.DAY_ID_OF_LETTER }, { M: 'monday', T: 'tuesday', W: 'wednesday', R: 'thursday', F: 'friday' });
    assert.deepEqual({ ...Clock.ICS_CODE_OF_LETTER }, { M: 'MO', T: 'TU', W: 'WE', R: 'TH', F: 'FR' });
    assert.deepEqual({ ...Clock.WEEKDAY_NUMBER_OF_LETTER }, { M: 1, T: 2, W: 3, R: 4, F: 5 });
    assert.deepEqual(['monday', 'thursday', 'saturday', null].map(Clock.letterOfDayId), ['M', 'R', null, null]);
    assert.deepEqual([...'MTWRFSU', 'constructor', ''].map(Clock.isDayLetter), [true, true, true, true, true, false, false, false, false]);
  });

  test('day letters expand to names in their order; a letter outside the five gives an empty item', () => {
    const cases = [['MW', 'Monday, Wednesday'], ['TR', 'Tuesday, Thursday'], ['F', 'Friday'], ['', ''],
      ['MXF', 'Monday, , Friday'], ['RM', 'Thursday, Monday'], [undefined, '']];
    assert.deepEqual(cases.map(([days]) => Clock.expandDays(days)), cases.map(([, names]) => names));
  });
});

// Records the schedule file tests of both suites share: hostile texts for the writers, and the record
// an import builds.
import assert from 'node:assert/strict';
import { course } from './model.mjs';

// Hostile texts for every kind of column: commas, quotes, line breaks, emoji, leading signs a spreadsheet
// would run as formulas, 200-character titles, leading zeros everywhere.
export function hostileCourses() {
  const tail = ', "long" ' + 'é'.repeat(50) + ' 🎓'.repeat(17);
  const long = 'A'.repeat(200 - [...tail].length) + tail;
  assert.equal([...long].length, 200);
  return [
    course({ crn: '00123', course_num: '0101', section: '01', title: 'Comma, and "double quotes"', status: 'CLOSED' }),
    course({ crn: '20001', title: 'Line one\nline two', instructor: 'O\'Neil, "Doc"', credits: '4.50', room: '007' }),
    course({ crn: '20002', title: '=1+2', building: '=HYPERLINK("http://x","y")', section: '-1', status: 'WAITLIST' }),
    course({ crn: '20003', title: 'Emoji 🗺️🌍 and ünïcødé', instructor: '+x', room: '@cmd', credits: '0.50' }),
    course({ crn: '20004', title: long, dates: '08/20/26 - 12/10/26', days: 'TRF', start: '01:00PM', end: '02:15PM' }),
  ];
}

// Texts that only the workbook's own escapes carry: a literal escape form and control characters.
export const escapedCourse = () => course({ crn: '20005', title: 'Literal _x0041_ and a\rcarriage return\u0001', subject: 'HIST', course_num: '6100', section: '' });

// A record as the import builds it: scraper key order, status OPEN, derived raw time and course number.
export function imported(fields) {
  const f = { subject: 'GEOG', course_num: '', section: '', credits: '0.00', instructor: 'TBA', days: 'MW',
    start: '09:00AM', end: '10:00AM', building: 'Not specified', room: 'Not specified', dates: '01/12/26 - 04/27/26', ...fields };
  return {
    status: 'OPEN', crn: f.crn, subject: f.subject, course_num: f.course_num, section: f.section, title: f.title,
    credits: f.credits, instructor: f.instructor, days: f.days, time: { start: f.start, end: f.end, raw: `${f.start} - ${f.end}` },
    dates: f.dates, building: f.building, room: f.room, course_number: `${f.subject} ${f.course_num}`,
  };
}

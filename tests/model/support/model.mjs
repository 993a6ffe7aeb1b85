// The page script's model modules as Node loads them, and the course record builder both test suites use.
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);

// The module of page/script/model/<name>.js.
export function model(name) {
  return require(`../../../page/script/model/${name}.js`);
}

let counter = 0;

// A course record in the scraper's key order; `start` and `end` set the time, other fields replace theirs.
export function course(fields = {}) {
  const start = fields.start ?? '09:00AM';
  const end = fields.end ?? '09:50AM';
  const subject = fields.subject ?? 'GEOG';
  const courseNum = fields.course_num ?? '1001';
  const record = {
    status: 'OPEN', crn: String(10000 + counter++), subject, course_num: courseNum, section: '01',
    title: 'Introduction to Geography', credits: '3.00', instructor: 'Halvorsen, M', days: 'MW',
    time: { start, end, raw: `${start} - ${end}` }, dates: '01/12/26 - 04/27/26',
    building: 'Harlow Hall', room: '204', course_number: `${subject} ${courseNum}`,
  };
  for (const [key, value] of Object.entries(fields)) {
    if (key !== 'start' && key !== 'end') record[key] = value;
  }
  return record;
}

// An independent reader of CSV text as a spreadsheet reads it (RFC 4180): a quote opens a quoted cell at
// its start, doubled quotes inside stand for one, line feeds inside quotes stay; cells split at commas,
// rows at line feeds.
export function csvCells(text) {
  const rows = [[]];
  let cell = '';
  let quoted = false;
  for (let i = 0; i < text.length; i++) {
    const ch = text[i];
    if (quoted) {
      if (ch !== '"') cell += ch;
      else if (text[i + 1] === '"') cell += text[++i];
      else quoted = false;
    } else if (ch === '"' && cell === '') {
      quoted = true;
    } else if (ch === ',' || ch === '\n') {
      rows.at(-1).push(cell);
      cell = '';
      if (ch === '\n') rows.push([]);
    } else {
      cell += ch;
    }
  }
  rows.at(-1).push(cell);
  return rows;
}

// Dates texts the generated schedules draw from: the whole term, its two halves, two halves' meeting days,
// and texts that are no range.
export const TERM_DATES = ['01/12/26 - 04/27/26', '01/12/26 - 03/06/26', '03/09/26 - 04/27/26', '03/06/26 - 03/09/26', 'TBA', ''];

// Whether two of those texts share a day, written out on its own: a text that is no range shares every day.
export function datesShareADay(a, b) {
  const range = (text) => {
    const ends = String(text ?? '').split(' - ');
    if (ends.length !== 2) return null;
    return ends.map((date) => {
      const [month, day, year] = date.split('/').map(Number);
      return Date.UTC(2000 + year, month - 1, day);
    });
  };
  const [ra, rb] = [range(a), range(b)];
  return ra === null || rb === null || (ra[0] <= rb[1] && rb[0] <= ra[1]);
}

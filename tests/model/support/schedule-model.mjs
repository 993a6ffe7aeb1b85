// A plain model of the edit tab's state for the model-based tests of both suites: the working list, the
// CRNs marked as changed, the two edit-tab ignore lists, and what the conflict lists should hold, each
// worked out the simple way (every pair of courses against every other). Records are drawn from a few
// rooms, times, days and people, so that clashes and repeated CRNs come often.
import fc from 'fast-check';
import { datesShareADay } from './model.mjs';

// ---- The values records are made of ----

export const ORIGINAL_CRNS = ['30001', '30002', '30003', '30004'];
// CRNs the editor types: the page's own, one only the editor makes, and the new course's placeholder.
const TYPED_CRNS = [...ORIGINAL_CRNS, '30007', 'XXXXX'];
// Times the editor's pickers offer (from 9:00 AM in steps of five minutes).
export const TIMES = ['09:00AM', '09:30AM', '10:00AM', '10:45AM', '11:00AM', '01:15PM'];
const DATES = ['', '01/12/26 - 04/27/26', '01/12/26 - 03/06/26', '03/09/26 - 04/27/26', 'TBA'];
// One room written three ways, another room, and rooms the conflict lists treat as no room or as a room.
const PLACES = [['Harlow Hall', '204'], ['harlow  hall', '204 '], ['HARLOW HALL', '204'], ['Harlow Hall', '118'],
  ['', ''], ['Harlow Hall', 'TBA'], ['Not specified', '204']];

// The fields the editor's form holds, as a user fills them in.
export const editorFields = fc.record({
  crn: fc.constantFrom(...TYPED_CRNS),
  subject: fc.constantFrom('GEOG', 'ENVS'),
  course_num: fc.constantFrom('1001', '6100'),
  section: fc.constantFrom('01', '10', '0', 'A'),
  title: fc.constantFrom('Maps', 'Maps, "field" work', 'Rivers'),
  credits: fc.constantFrom('3', '4'),
  instructor: fc.constantFrom('Halvorsen, M', 'Okafor, A', 'Okafor,  A', 'TBA', 'Staff'),
  days: fc.constantFrom('MW', 'TR', 'M', 'MWF', 'F'),
  times: fc.tuple(fc.nat(TIMES.length - 2), fc.nat(TIMES.length - 2)),
  place: fc.constantFrom(...PLACES),
  dates: fc.constantFrom(...DATES),
}).map(({ times: [from, length], place: [building, room], ...fields }) => {
  const start = Math.min(from, TIMES.length - 2);
  return { ...fields, start: TIMES[start], end: TIMES[Math.min(start + 1 + length, TIMES.length - 1)], building, room };
});

// The record the editor saves from its fields, in the editor's key order.
export function editorRecord(fields) {
  return {
    crn: fields.crn, subject: fields.subject, course_num: fields.course_num, section: fields.section, title: fields.title,
    credits: fields.credits, instructor: fields.instructor, days: fields.days,
    time: { start: fields.start, end: fields.end, raw: `${fields.start} - ${fields.end}` },
    building: fields.building || 'Not specified', room: fields.room || 'Not specified', dates: fields.dates || '01/12/26 - 04/27/26',
    course_number: `${fields.subject} ${fields.course_num}`, status: 'OPEN',
  };
}

// The page's own records: scraped ones, in the scraper's key order, with the CRNs above.
export function originalCourses() {
  const fields = [
    { start: '09:00AM', end: '10:00AM', days: 'MW', building: 'Harlow Hall', room: '204', instructor: 'Halvorsen, M' },
    { start: '09:30AM', end: '10:45AM', days: 'M', building: 'Harlow Hall', room: '204', instructor: 'Okafor, A' },
    { start: '10:00AM', end: '11:00AM', days: 'TR', building: 'Harlow Hall', room: '118', instructor: 'Okafor, A' },
    { start: '09:30AM', end: '11:00AM', days: 'W', building: 'Not specified', room: 'Not specified', instructor: 'Halvorsen, M' },
  ];
  return fields.map((f, i) => ({
    status: i === 3 ? 'CLOSED' : 'OPEN', crn: ORIGINAL_CRNS[i], subject: 'GEOG', course_num: '1001', section: `0${i + 1}`,
    title: 'Maps', credits: '3.00', instructor: f.instructor, days: f.days, time: { start: f.start, end: f.end, raw: `${f.start} - ${f.end}` },
    dates: '01/12/26 - 04/27/26', building: f.building, room: f.room, course_number: 'GEOG 1001',
  }));
}

// ---- Files made from the model ----

// The rows of an import file: each a record of the working list (picked by a number) or a new one.
export const importRows = fc.array(fc.oneof(fc.nat().map((pick) => ({ pick })), editorFields.map((fields) => ({ fields }))),
  { maxLength: 5 });

// The records the rows stand for in the model's working list.
export function rowRecords(model, rows) {
  return rows.flatMap((row) => {
    if (row.fields) return [editorRecord(row.fields)];
    return model.records.length === 0 ? [] : [model.records[row.pick % model.records.length]];
  });
}

const CSV_COLUMNS = ['CRN', 'Subject', 'CourseNum', 'Section', 'Title', 'Credits', 'Instructor', 'Days', 'StartTime',
  'EndTime', 'Building', 'Room', 'Dates'];
const csvCells = (record) => [record.crn, record.subject, record.course_num, record.section, record.title, record.credits,
  record.instructor, record.days, record.time.start, record.time.end, record.building, record.room, record.dates];

// A schedule CSV as another program writes one: every cell quoted, rows in the order given.
export function scheduleCsv(records) {
  const quoted = (text) => `"${String(text).replace(/"/g, '""')}"`;
  return [CSV_COLUMNS, ...records.map(csvCells)].map((cells) => cells.map(quoted).join(',')).join('\r\n');
}

// The record an import makes of a file's row: cells trimmed, empty ones given their column's default,
// the scraper's key order; the status is OPEN unless the file has a status column (`status`).
export function importedRecord(record, { status = 'OPEN' } = {}) {
  const cell = (value, fallback) => (String(value ?? '').trim() === '' ? fallback : String(value).trim());
  const subject = cell(record.subject, 'GEOG');
  const courseNum = cell(record.course_num, '');
  const start = cell(record.time.start, '09:00AM');
  const end = cell(record.time.end, '10:00AM');
  return {
    status: cell(status, 'OPEN'), crn: cell(record.crn, ''), subject, course_num: courseNum, section: cell(record.section, ''),
    title: cell(record.title, ''), credits: cell(record.credits, '0.00'), instructor: cell(record.instructor, 'TBA'),
    days: cell(record.days, 'MW'), time: { start, end, raw: `${start} - ${end}` }, dates: cell(record.dates, '01/12/26 - 04/27/26'),
    building: cell(record.building, 'Not specified'), room: cell(record.room, 'Not specified'), course_number: `${subject} ${courseNum}`,
  };
}

// The schedule CSV export's order: by instructor, then course number, in the default locale's order.
export function csvExportOrder(records) {
  const collator = new Intl.Collator();
  return records.slice().sort((a, b) => collator.compare(a.instructor, b.instructor) || collator.compare(a.course_number, b.course_number));
}

// ---- The model ----

const leadingNumber = (text) => {
  const digits = /^\d+/.exec(String(text));
  return digits ? BigInt(digits[0]) : null;
};

export class ScheduleModel {
  constructor(originals) {
    this.records = JSON.parse(JSON.stringify(originals));
    this.changed = new Set();
    this.ignored = { edit: new Set(), editInstructor: new Set() };
  }

  // The first record with this CRN, as the editor finds a course.
  indexOf(crn) {
    return this.records.findIndex((record) => record.crn === crn);
  }

  add(fields) {
    const record = editorRecord(fields);
    this.records.push(record);
    this.changed.add(record.crn);
  }

  // A save of the course with CRN `crn`: the new record in its place; its CRN marked, the old one not.
  change(crn, fields) {
    const record = editorRecord(fields);
    this.records[this.indexOf(crn)] = record;
    this.changed.add(record.crn);
    if (record.crn !== crn) this.changed.delete(crn);
  }

  // A copy at the end: CRN one above the list's largest, section ten above the source's (20 for none or 0).
  duplicate(crn) {
    const source = this.records[this.indexOf(crn)];
    const largest = this.records.reduce((most, record) => {
      const value = leadingNumber(record.crn);
      return value !== null && value > most ? value : most;
    }, 0n);
    const section = leadingNumber(source.section);
    const copy = JSON.parse(JSON.stringify(source));
    copy.crn = String(largest + 1n);
    copy.section = String((section === null || section === 0n ? 10n : section) + 10n);
    copy.course_number = `${source.subject} ${source.course_num}`;
    this.records.push(copy);
    this.changed.add(copy.crn);
  }

  delete(crn) {
    this.records.splice(this.indexOf(crn), 1);
    this.changed.delete(crn);
  }

  // A confirmed import replaces the list and marks every CRN; a file with no course changes nothing.
  import(records) {
    if (records.length === 0) return;
    this.records = records;
    this.changed = new Set(records.map((record) => record.crn));
  }

  toggleIgnored(list, signature) {
    if (this.ignored[list].has(signature)) this.ignored[list].delete(signature);
    else this.ignored[list].add(signature);
  }

  resetIgnored(list) {
    this.ignored[list].clear();
  }

  roomGroups() {
    return expectedRoomGroups(this.records);
  }

  instructorGroups() {
    return expectedInstructorGroups(this.records);
  }

  // The signatures of the list's groups now, then those ignored that no group has any more.
  signatures(list) {
    const groups = list === 'edit' ? this.roomGroups() : this.instructorGroups();
    const current = groups.map((group) => group.signature);
    return [...new Set([...current, ...this.ignored[list]])];
  }
}

// ---- Clashes, every pair against every other ----

const minutes = (text) => {
  const [, hours, mins, half] = /(\d{1,2}):(\d{2})(AM|PM)/.exec(text);
  return (Number(hours) % 12 + (half === 'PM' ? 12 : 0)) * 60 + Number(mins);
};
const sharedDays = (a, b) => [...'MTWRF'].filter((day) => a.days.includes(day) && b.days.includes(day));
const overlap = (a, b) => minutes(a.time.start) < minutes(b.time.end) && minutes(a.time.end) > minutes(b.time.start);
const squeeze = (text) => text.replace(/\s+/g, ' ').trim();
// A room is one the conflict lists know when neither building nor room is the placeholder itself.
const hasRoom = (record) => record.building !== 'Not specified' && record.room !== 'Not specified';
const roomKey = (record) => `${squeeze(record.building).toUpperCase()}|${squeeze(record.room).toUpperCase()}`;
// Combined sections without any room, also "TBA" or an empty room, meet nowhere in particular.
const noPlace = (record) => !hasRoom(record) || record.room.trim() === ''
  || ['not specified', 'tbd', 'tba'].some((word) => record.room.toLowerCase().includes(word));
const placeKey = (record) => (noPlace(record) ? null : roomKey(record));
const person = (name) => {
  const trimmed = squeeze(name);
  return ['', 'tba', 'tbd', 'staff'].includes(trimmed.toLowerCase()) ? null : trimmed;
};
const sortedCrns = (records) => records.map((record) => record.crn).sort().join('-');

// The edit list's room groups: for each room (in order of its first course), one group per clashing pair's
// shared days and overlap window, holding one course per CRN. Courses are given by their list positions.
export function expectedRoomGroups(records) {
  const rooms = new Map();
  records.forEach((record) => {
    if (hasRoom(record) && !rooms.has(roomKey(record))) rooms.set(roomKey(record), { name: `${record.building} ${record.room}`, groups: new Map() });
  });
  for (let i = 0; i < records.length; i++) {
    for (let j = i + 1; j < records.length; j++) {
      const [a, b] = [records[i], records[j]];
      if (!hasRoom(a) || !hasRoom(b) || roomKey(a) !== roomKey(b)) continue;
      const days = sharedDays(a, b).sort();
      if (days.length === 0 || !overlap(a, b) || !datesShareADay(a.dates, b.dates)) continue;
      const crossListed = a.title === b.title && a.time.start === b.time.start && a.time.end === b.time.end
        && a.instructor === b.instructor && a.days === b.days;
      if (crossListed) continue;
      const room = rooms.get(roomKey(a));
      const start = Math.max(minutes(a.time.start), minutes(b.time.start));
      const end = Math.min(minutes(a.time.end), minutes(b.time.end));
      const key = `${days.join('')}_${start}_${end}`;
      if (!room.groups.has(key)) room.groups.set(key, { room: room.name, sharedDays: days, overlapStart: start, overlapEnd: end, courses: [] });
      const group = room.groups.get(key);
      for (const index of [i, j]) {
        if (!group.courses.some((at) => records[at].crn === records[index].crn)) group.courses.push(index);
      }
    }
  }
  return [...rooms.values()].flatMap((room) => [...room.groups.values()]).map((group) => {
    const members = group.courses.map((at) => records[at]);
    return { ...group, signature: [group.room, group.sharedDays.join(''), members[0].time.start, sortedCrns(members)].join('_') };
  });
}

// The instructor groups: per person, the courses linked by clashes (a shared day, overlapping times, dates
// sharing a day, not one class in one place), with the days they clash on; by person, then first course.
export function expectedInstructorGroups(records) {
  const root = records.map((record, index) => index);
  const find = (index) => (root[index] === index ? index : find(root[index]));
  const clashDays = records.map(() => new Set());
  const inClash = new Set();
  for (let i = 0; i < records.length; i++) {
    for (let j = i + 1; j < records.length; j++) {
      const [a, b] = [records[i], records[j]];
      if (person(a.instructor) === null || person(a.instructor) !== person(b.instructor)) continue;
      const days = sharedDays(a, b);
      if (days.length === 0 || !overlap(a, b) || !datesShareADay(a.dates, b.dates)) continue;
      const oneClass = a.time.start === b.time.start && a.time.end === b.time.end && placeKey(a) === placeKey(b);
      if (oneClass) continue;
      for (const index of [i, j]) {
        inClash.add(index);
        days.forEach((day) => clashDays[index].add(day));
      }
      root[find(j)] = find(i);
    }
  }
  const groups = new Map();
  for (const index of [...inClash].sort((x, y) => x - y)) {
    const top = find(index);
    if (!groups.has(top)) groups.set(top, { instructor: person(records[index].instructor), days: new Set(), courses: [] });
    groups.get(top).courses.push(index);
    clashDays[index].forEach((day) => groups.get(top).days.add(day));
  }
  return [...groups.values()]
    .sort((x, y) => (x.instructor < y.instructor ? -1 : x.instructor > y.instructor ? 1 : x.courses[0] - y.courses[0]))
    .map((group) => {
      const days = [...'MTWRF'].filter((day) => group.days.has(day)).join('');
      const members = group.courses.map((at) => records[at]);
      return { instructor: group.instructor, days, courses: group.courses, signature: [group.instructor, days, sortedCrns(members)].join('_') };
    });
}

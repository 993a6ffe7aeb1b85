// The fixture of the accessibility suites: light and dark instructor colours, a room conflict, an
// unspecified room and a room "TBA".
import { course } from './browser.mjs';

export const records = [
  course({ crn: '1', course_number: 'GEOG 1001', title: 'Physical Geography', instructor: 'Adams', days: 'MW',
    start: '09:05AM', end: '09:55AM', building: 'Main Hall', room: '101' }),
  course({ crn: '2', course_number: 'GEOG 2000', title: 'Rivers', instructor: 'Baker', days: 'M',
    start: '09:30AM', end: '10:45AM', building: 'Main Hall', room: '101' }),
  course({ crn: '3', course_number: 'GEOG 6100', title: 'Seminar', instructor: 'Cole', days: 'TR',
    start: '01:00PM', end: '02:15PM', building: 'Not specified', room: 'Not specified' }),
  course({ crn: '4', course_number: 'GEOG 3000', title: 'Cities', instructor: 'Diaz', days: 'F',
    start: '11:00AM', end: '11:50AM', room: 'TBA' }),
  course({ crn: '5', course_number: 'GEOG 3100', title: 'Towns', instructor: 'Evans', days: 'W',
    start: '03:00PM', end: '03:50PM' }),
];

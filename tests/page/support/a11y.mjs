// The fixture of the accessibility suites (light and dark instructor colours, a room conflict, an
// unspecified room and a room "TBA") and axe-core's serious findings on a page.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { course } from './browser.mjs';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// The rule ids, with up to five of their elements, of axe-core's serious and critical violations on the
// page as it stands. axe-core is put into the page once and run there with its default rules; the page
// has no frames to gather results from. (@axe-core/playwright puts axe in again for every check and
// finishes the results in a new tab: five times as long.)
export async function seriousViolations(page) {
  if (!(await page.evaluate(() => 'axe' in window))) await page.evaluate(axeSource);
  const violations = await page.evaluate(async () => (await window.axe.run(document, { resultTypes: ['violations'] }))
    .violations.map(({ id, impact, nodes }) => ({ id, impact, targets: nodes.map((node) => node.target.join(' ')) })));
  return violations
    .filter((violation) => violation.impact === 'serious' || violation.impact === 'critical')
    .map((violation) => `${violation.id}: ${violation.targets.slice(0, 5).join(', ')}`);
}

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

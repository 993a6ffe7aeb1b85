// Printing: Chromium's PDF of the bundled sample (one landscape page for the week grid, whole class-list cards).
import { before, after, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser, makePage, openPage, workDir } from './support/browser.mjs';

const sampleListing = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../examples/corvane_sample_listing.html');

let browser;
let samplePage;
let sampleCourses;
before(async () => {
  browser = await launchBrowser();
  samplePage = path.join(workDir, 'sample.html');
  const json = path.join(workDir, 'sample.json');
  execFileSync(process.env.CORVANE_SCRAPER_BIN, ['--text-file', sampleListing, '--output', samplePage, '--json', json]);
  sampleCourses = JSON.parse(readFileSync(json, 'utf8'));
});
after(() => browser.close());

async function openSample(t, options) {
  const opened = await openPage(browser, samplePage, options);
  t.after(() => opened.context.close());
  return opened;
}

let pdfCount = 0;

// Prints the page as Chromium does for a landscape Letter sheet; returns the PDF's path and its text page by page.
async function printToPDF(page) {
  const file = path.join(workDir, `print-${pdfCount++}.pdf`);
  writeFileSync(file, await page.pdf({ landscape: true }));
  const text = execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
  return { file, pages: text.split('\f').slice(0, -1) };
}

// Renders the PDF's first page to PNG with poppler and counts the pixels that are not white, in the browser's canvas.
async function inkedShare(pdf) {
  const stem = path.join(workDir, `render-${pdfCount++}`);
  execFileSync('pdftoppm', ['-png', '-r', '40', '-f', '1', '-l', '1', '-singlefile', pdf, stem]);
  const png = readFileSync(`${stem}.png`).toString('base64');
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    return await page.evaluate(async (data) => {
      const image = new Image();
      image.src = `data:image/png;base64,${data}`;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      const context2d = canvas.getContext('2d');
      context2d.drawImage(image, 0, 0);
      const pixels = context2d.getImageData(0, 0, image.width, image.height).data;
      let inked = 0;
      for (let i = 0; i < pixels.length; i += 4) if (pixels[i] + pixels[i + 1] + pixels[i + 2] < 720) inked++;
      return inked / (pixels.length / 4);
    }, png);
  } finally {
    await context.close();
  }
}

test("the sample's All Courses view prints on one landscape page that is not blank", async (t) => {
  const { page, errors } = await openSample(t);
  const { file, pages } = await printToPDF(page);
  assert.equal(pages.length, 1);
  assert.ok(await inkedShare(file) > 0.1, 'the rendered page is nearly blank');

  const text = pages[0];
  for (const wanted of ['Corvane Courses - Spring 2026', 'Showing all days, all instructors', 'Instructor Color Key']) {
    assert.ok(text.includes(wanted), `missing ${wanted}`);
  }
  for (const control of ['Corvane Course Calendar', 'Show All Days', 'Export iCalendar', 'Class List', 'Total Courses', 'GitHub']) {
    assert.ok(!text.includes(control), `printed ${control}`);
  }
  assert.deepEqual(errors, []);
});

// What the printed grid (print media on a landscape Letter page) does to its blocks: those outside the page,
// those whose course number or start time is cut, the narrowest, the smallest number type, and pairs that meet.
async function printedBlocks(page) {
  await page.setViewportSize({ width: 980, height: 740 });
  await page.emulateMedia({ media: 'print' });
  return page.evaluate(() => {
    const pageBox = { left: 0, right: 980, top: 0, bottom: 740 };
    const inside = (inner, outer) => inner.left >= outer.left - 0.5 && inner.right <= outer.right + 0.5
      && inner.top >= outer.top - 0.5 && inner.bottom <= outer.bottom + 0.5;
    // "GEOG 1001" may break at its space and "09:05AM" before "AM", but a word is not split further.
    const lineCount = (element) => {
      const range = document.createRange();
      range.selectNodeContents(element);
      return new Set([...range.getClientRects()].map((rect) => Math.round(rect.top))).size;
    };
    const blocks = [...document.querySelectorAll('#all-courses-tab .course-block')];
    const meeting = [];
    for (const column of document.querySelectorAll('#all-courses-tab .day-column')) {
      const boxes = [...column.querySelectorAll('.course-block')].map((block) => block.getBoundingClientRect());
      boxes.forEach((a, i) => boxes.slice(i + 1).forEach((b) => {
        if (Math.min(a.right, b.right) - Math.max(a.left, b.left) > 0.5
          && Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0.5) meeting.push(column.id);
      }));
    }
    return {
      count: blocks.length,
      outside: blocks.filter((block) => !inside(block.getBoundingClientRect(), pageBox))
        .map((block) => block.getAttribute('aria-label')),
      narrowest: Math.min(...blocks.map((block) => block.getBoundingClientRect().width)),
      cut: blocks.filter((block) => !block.classList.contains('more-block')).filter((block) => {
        const box = block.getBoundingClientRect();
        return [block.querySelector('.course-number'), block.querySelector('.course-time')].some((part) =>
          !inside(part.getBoundingClientRect(), box) || part.scrollWidth > part.clientWidth + 1
          || part.scrollHeight > part.clientHeight + 1 || lineCount(part) > 2);
      }).map((block) => block.getAttribute('aria-label')),
      smallest: Math.min(...blocks.map((block) => {
        const number = block.querySelector('.course-number');
        return parseFloat(getComputedStyle(number).fontSize) * number.currentCSSZoom;
      })),
      meeting,
    };
  });
}

test('every block of the printed grid lies inside the page with its course number and start time whole', async (t) => {
  const { page } = await openSample(t, { viewport: { width: 980, height: 740 } });
  const report = await printedBlocks(page);
  const meetings = sampleCourses.reduce((sum, c) => sum + [...c.days].filter((d) => 'MTWRF'.includes(d)).length, 0);
  assert.equal(report.count, meetings);
  assert.deepEqual(report.outside, []);
  assert.deepEqual(report.cut, []);
  assert.deepEqual(report.meeting, []);
  assert.ok(report.smallest >= 7, `course numbers printed at ${report.smallest}px`);

  // Eleven more sections side by side in one Tuesday hour of the sample leave a block about 20 printed
  // pixels wide: even there the number and the start time must stand whole, and no block covers another.
  const crowded = Array.from({ length: 11 }, (_, i) => ({
    ...sampleCourses[0], crn: String(90000 + i), course_number: `GEOG ${9000 + i}`, days: 'T',
    time: { start: '09:05AM', end: '10:20AM', raw: '09:05AM - 10:20AM' }, room: `X${i}`,
  }));
  const opened = await openPage(browser, makePage([...sampleCourses, ...crowded]), { viewport: { width: 980, height: 740 } });
  t.after(() => opened.context.close());
  const narrow = await printedBlocks(opened.page);
  assert.ok(narrow.narrowest < 25, `the crowded hour prints ${narrow.narrowest}px wide`);
  assert.deepEqual(narrow.outside, []);
  assert.deepEqual(narrow.cut, []);
  assert.deepEqual(narrow.meeting, []);
  assert.ok(narrow.smallest >= 7, `course numbers printed at ${narrow.smallest}px`);
});

test('the printed class list keeps every instructor card on one page', async (t) => {
  const { page } = await openSample(t);
  await page.click('.tab-btn[data-tab="planning-mode"]');
  const { pages } = await printToPDF(page);
  assert.ok(pages.length > 1, 'the sample needs several pages');
  const instructors = [...new Set(sampleCourses.map((c) => c.instructor))];
  for (const name of instructors) {
    const crns = sampleCourses.filter((c) => c.instructor === name).map((c) => `CRN: ${c.crn}`);
    const holding = pages.map((text, i) => [i, text]).filter(([, text]) => crns.some((crn) => text.includes(crn)));
    assert.equal(holding.length, 1, `${name}'s card spreads over pages ${holding.map(([i]) => i + 1)}`);
    assert.ok(holding[0][1].includes(name), `${name}'s header is not on the page of the card`);
  }

  // In print media every card fits a page and asks not to be broken.
  await page.setViewportSize({ width: 980, height: 740 });
  await page.emulateMedia({ media: 'print' });
  const cards = await page.$$eval('.instructor-schedule', (list) => list.map((card) => [
    card.getBoundingClientRect().height, getComputedStyle(card).breakInside,
    getComputedStyle(card.querySelector('.instructor-ics-btn')).display]));
  assert.equal(cards.length, instructors.length);
  for (const [height, breakInside, button] of cards) {
    assert.ok(height < 740, `a card of ${height}px`);
    assert.equal(breakInside, 'avoid');
    assert.equal(button, 'none');
  }
});

test('the printed conflict report shows its cards without their buttons', async (t) => {
  const { page } = await openSample(t);
  await page.click('.tab-btn[data-tab="room-conflicts"]');
  const { pages } = await printToPDF(page);
  const text = pages.join('\n');
  assert.ok(text.includes('Room Conflicts Detection'));
  assert.ok(text.includes('COURSES'));
  assert.ok(!text.includes('Ignore'));
});

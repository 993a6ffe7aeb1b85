import { chromium } from 'playwright-core';
import { pathToFileURL } from 'node:url';
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox','--disable-gpu'] });
const page = await (await browser.newContext({ viewport: { width: 390, height: 844 } })).newPage();
await page.goto(pathToFileURL(process.argv[2]).href);
const c = page.locator('.calendar-container').first();
await c.scrollIntoViewIfNeeded();
await c.evaluate(e => { e.scrollTop = 200; });
const info = await page.evaluate(() => {
  const h = document.querySelector('.calendar-header').getBoundingClientRect();
  const el = document.elementFromPoint(h.left + 150, h.top + 20);
  return { h: [h.top, h.height], el: el.className, z: getComputedStyle(document.querySelector('.calendar-header')).zIndex, pos: getComputedStyle(document.querySelector('.calendar-header')).position };
});
console.log(info);
await browser.close();

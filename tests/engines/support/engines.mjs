// One small driver adapter over the engines the page is proven in, so that the journeys are written once:
// - Firefox ESR (Gecko) over WebDriver BiDi, through puppeteer-core;
// - WebKitGTK's MiniBrowser (the engine of Safari) through WebKitWebDriver under Xvfb, through selenium-webdriver.
// Both browsers come from Debian's archive. Every method takes CSS selectors and plain values, so a
// journey never sees which library drives the page.
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const FIREFOX = '/usr/bin/firefox-esr';
const WEBKIT_DRIVER = '/usr/bin/WebKitWebDriver';
const MINIBROWSER = ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.0/MiniBrowser']
  .find((file) => existsSync(file));
const PROBE = readFileSync(fileURLToPath(new URL('./probe.js', import.meta.url)), 'utf8');
const WAIT_MS = 20000;
const VIEWPORT = { width: 1280, height: 900 };

export const engineDir = mkdtempSync(path.join(tmpdir(), 'corvane-engine-'));
process.on('exit', () => rmSync(engineDir, { recursive: true, force: true }));

// A page of these records, written by the real generator.
export function makeCoursePage(name, courses) {
  const tool = process.env.CORVANE_TEST_PAGE_TOOL;
  if (!tool) throw new Error('CORVANE_TEST_PAGE_TOOL is not set: run the engine suites through ctest');
  const json = path.join(engineDir, `${name}.json`);
  const html = path.join(engineDir, `${name}.html`);
  writeFileSync(json, JSON.stringify(courses));
  execFileSync(tool, [json, html, '2026', '01']);
  return html;
}

// The words of a PDF, page after page.
function pdfText(bytes) {
  const file = path.join(engineDir, `print-${process.pid}-${Date.now()}.pdf`);
  writeFileSync(file, bytes);
  return execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
}

// Where a driver cannot print, the page is shown as print media shows it: the browser's print event, then
// every print rule of its style sheets applied to the screen; the words the reader would see are read off,
// and the screen comes back.
function textAsPrinted() {
  window.dispatchEvent(new Event('beforeprint'));
  const changed = [];
  const visit = (rules) => {
    for (const rule of rules) {
      if (rule instanceof CSSMediaRule && [...rule.media].includes('print')) {
        rule.media.appendMedium('screen');
        changed.push(rule);
      } else if (rule.cssRules) {
        visit(rule.cssRules);
      }
    }
  };
  for (const sheet of document.styleSheets) visit(sheet.cssRules);
  const text = document.body.innerText;
  for (const rule of changed) rule.media.deleteMedium('screen');
  window.dispatchEvent(new Event('afterprint'));
  return { text, rules: changed.length };
}

export async function startEngine(name) {
  if (name === 'firefox') return startFirefox();
  if (name === 'webkit') return startWebKit();
  throw new Error(`no engine called ${name}`);
}

// Polls `probe` (a function run in the page, with `args`) until it gives a truthy value, which it returns.
async function poll(evaluate, probe, args, what) {
  const until = Date.now() + WAIT_MS;
  let last;
  for (;;) {
    last = await evaluate(probe, ...args);
    if (last) return last;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what ?? probe.toString().slice(0, 160)}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Marks the first element under `selector` whose text contains `text`, so it can be reached by CSS.
function markByText(selector, text) {
  document.querySelectorAll('[data-engine-target]').forEach((element) => element.removeAttribute('data-engine-target'));
  const found = [...document.querySelectorAll(selector)].find((element) => element.textContent.includes(text));
  if (!found) return false;
  found.setAttribute('data-engine-target', '');
  return true;
}

// Dialog answers, shared by both drivers: true accepts, a text answers a prompt, anything else cancels; a
// box with no queued answer is cancelled.
function dialogQueue() {
  const queue = [];
  const seen = [];
  return {
    seen,
    next(...answers) { queue.push(...answers); },
    messages() { return seen.map((box) => box.message); },
    take(type, message) {
      seen.push({ type, message });
      return queue.length > 0 ? queue.shift() : false;
    },
  };
}

// What both adapters share, given the four primitives each engine provides.
function common(engine) {
  return Object.assign(engine, {
    async waitFor(probe, ...args) { return poll(engine.eval, probe, args); },
    async clickText(selector, text) {
      await poll(engine.eval, markByText, [selector, text], `${selector} with "${text}"`);
      await engine.click('[data-engine-target]');
    },
    text(selector) { return engine.eval((css) => document.querySelector(css)?.textContent ?? null, selector); },
    count(selector) { return engine.eval((css) => document.querySelectorAll(css).length, selector); },
    visible(selector) {
      return engine.eval((css) => {
        const element = document.querySelector(css);
        return Boolean(element && element.getClientRects().length > 0 && getComputedStyle(element).visibility !== 'hidden');
      }, selector);
    },
    focusedId() { return engine.eval(() => document.activeElement?.id ?? ''); },
  });
}

// ---- Firefox over WebDriver BiDi ----

async function startFirefox() {
  const puppeteer = require('puppeteer-core');
  const downloads = path.join(engineDir, `firefox-downloads-${process.pid}`);
  mkdirSync(downloads, { recursive: true });
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: FIREFOX,
    headless: true,
    defaultViewport: VIEWPORT,
    extraPrefsFirefox: {
      // Every download goes to the test's folder without a question.
      'browser.download.dir': downloads,
      'browser.download.folderList': 2,
      'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false,
      'browser.download.start_downloads_in_tmp_dir': false,
      'browser.download.alwaysOpenPanel': false,
      'browser.download.panel.shown': true,
    },
  });
  const page = (await browser.pages())[0] ?? await browser.newPage();
  const errors = [];
  let dialogs = dialogQueue();
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('dialog', async (dialog) => {
    // Leaving a page with unsaved edits asks first; the journeys leave on purpose.
    if (dialog.type() === 'beforeunload') {
      await dialog.accept();
      return;
    }
    const answer = dialogs.take(dialog.type(), dialog.message());
    if (answer === true) await dialog.accept();
    else if (typeof answer === 'string') await dialog.accept(answer);
    else await dialog.dismiss();
  });

  let taken = new Set();
  const engine = common({
    name: 'firefox',
    async consoleErrors() { return [...errors]; },
    get dialogs() { return dialogs; },
    async open(file) {
      dialogs = dialogQueue();
      await page.goto(pathToFileURL(file).href, { waitUntil: 'load' });
      // Keys go to the focused element of the window that has the focus.
      await page.bringToFront();
    },
    async reload() { await page.reload({ waitUntil: 'load' }); },
    eval(probe, ...args) { return page.evaluate(probe, ...args); },
    async click(selector) { await (await page.waitForSelector(selector, { visible: true, timeout: WAIT_MS })).click(); },
    async fill(selector, value) {
      const field = await page.waitForSelector(selector, { timeout: WAIT_MS });
      await field.click({ count: 3 });
      await page.keyboard.press('Backspace');
      await field.type(value);
    },
    async select(selector, value) { await page.select(selector, value); },
    async press(key) { await page.keyboard.press(key); },
    async setFiles(selector, file) { await (await page.$(selector)).uploadFile(file); },
    // The files `action` makes the page save, in the order they were finished, with their bytes.
    async downloads(count, action) {
      await action();
      const until = Date.now() + WAIT_MS;
      // A file is whole once its partial twin is gone and its size has held for one look.
      let sizes = new Map();
      for (;;) {
        const names = readdirSync(downloads);
        const now = new Map(names.filter((name) => !taken.has(name) && !name.endsWith('.part'))
          .map((name) => [name, statSync(path.join(downloads, name)).size]));
        const whole = [...now].filter(([name, size]) => size > 0 && sizes.get(name) === size && !names.includes(`${name}.part`))
          .map(([name]) => name);
        if (whole.length >= count) {
          whole.forEach((name) => taken.add(name));
          return whole.map((name) => ({ name, bytes: readFileSync(path.join(downloads, name)) }));
        }
        if (Date.now() > until) throw new Error(`timed out waiting for ${count} downloads (have ${whole.join(', ')})`);
        sizes = now;
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
    },
    // The words of the page as the engine prints it.
    async printedText() { return pdfText(Buffer.from(await page.pdf({ printBackground: true, format: 'letter', landscape: true }))); },
    async close() {
      await browser.close();
      taken = new Set();
    },
  });
  return engine;
}

// ---- WebKitGTK through WebKitWebDriver ----

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on('error', reject);
  });
}

async function waitForDriver(port) {
  const until = Date.now() + WAIT_MS;
  for (;;) {
    try {
      const answer = await fetch(`http://127.0.0.1:${port}/status`);
      if (answer.ok) return;
    } catch { /* not listening yet */ }
    if (Date.now() > until) throw new Error('WebKitWebDriver did not start');
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// An X display of its own: Xvfb picks a free number and says which on the descriptor it is given.
async function startXvfb() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1400x1000x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const display = await new Promise((resolve, reject) => {
    let text = '';
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(`:${text.trim()}`);
    });
    xvfb.on('exit', (code) => reject(new Error(`Xvfb ended with ${code}`)));
  });
  return { xvfb, display };
}

// The page as WebKit opens it: a copy beside the original with the probe first in its head (WebKit's
// WebDriver has no console events, no scripts run before a page's own, and no download folder).
function probedCopy(file) {
  const html = readFileSync(file, 'utf8');
  const at = html.indexOf('<head>');
  if (at < 0) throw new Error(`${file} has no <head>`);
  const copy = path.join(path.dirname(file), `webkit-${path.basename(file)}`);
  writeFileSync(copy, `${html.slice(0, at + 6)}<script>${PROBE}</script>${html.slice(at + 6)}`);
  return copy;
}

async function startWebKit() {
  const { Builder, By, Key, error: webdriverErrors } = require('selenium-webdriver');
  const { xvfb, display } = await startXvfb();
  const port = await freePort();
  const driverProcess = spawn(WEBKIT_DRIVER, [`--port=${port}`], { stdio: 'ignore', env: { ...process.env, DISPLAY: display } });
  const stopProcesses = () => { driverProcess.kill(); xvfb.kill(); };
  process.on('exit', stopProcesses);
  await waitForDriver(port);
  const driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
    browserName: 'MiniBrowser',
    // Boxes stay open until the adapter answers them.
    unhandledPromptBehavior: 'ignore',
    'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
  }).build();
  await driver.manage().window().setRect(VIEWPORT);
  let dialogs = dialogQueue();

  // Answers the boxes the last command opened, from the queue.
  async function answerBoxes() {
    for (;;) {
      let alert;
      try {
        alert = await driver.switchTo().alert();
      } catch (error) {
        if (error instanceof webdriverErrors.NoSuchAlertError) return;
        throw error;
      }
      const message = await alert.getText();
      const answer = dialogs.take('dialog', message);
      if (typeof answer === 'string') {
        await alert.sendKeys(answer);
        await alert.accept();
      } else if (answer === true) {
        await alert.accept();
      } else {
        await alert.dismiss();
      }
    }
  }

  async function element(selector) {
    return driver.wait(async () => {
      const [found] = await driver.findElements(By.css(selector));
      return found && (await found.isDisplayed()) ? found : null;
    }, WAIT_MS, `no visible ${selector}`);
  }

  const KEYS = { Enter: Key.ENTER, Escape: Key.ESCAPE, Tab: Key.TAB, Space: Key.SPACE, ' ': Key.SPACE, ArrowDown: Key.ARROW_DOWN,
    ArrowUp: Key.ARROW_UP, ArrowLeft: Key.ARROW_LEFT, ArrowRight: Key.ARROW_RIGHT, Home: Key.HOME, End: Key.END, Backspace: Key.BACK_SPACE };

  // The errors of the pages left so far, and the page open now.
  const earlier = [];
  const pageErrors = async () => (await driver.executeScript('return window.engineProbeForTest ? window.engineProbeForTest.errors : [];')) ?? [];
  async function leavePage() {
    earlier.push(...await pageErrors().catch(() => []));
    taken = 0;
  }

  let taken = 0;
  const engine = common({
    name: 'webkit',
    async consoleErrors() { return [...earlier, ...await pageErrors()]; },
    get dialogs() { return dialogs; },
    async open(file) {
      await leavePage();
      dialogs = dialogQueue();
      await driver.get(pathToFileURL(probedCopy(file)).href);
    },
    async reload() {
      await leavePage();
      await driver.navigate().refresh();
    },
    // selenium runs a function's text with `arguments`; the page gets the function's own parameters. A box
    // the page opened meanwhile (after reading a chosen file, say) is answered first.
    async eval(probe, ...args) {
      const script = `return (${probe.toString()}).apply(null, arguments);`;
      try {
        return await driver.executeScript(script, ...args);
      } catch (error) {
        if (!(error instanceof webdriverErrors.UnexpectedAlertOpenError)) throw error;
        await answerBoxes();
        return driver.executeScript(script, ...args);
      }
    },
    async click(selector) {
      try {
        const target = await element(selector);
        // In the middle of the view, where no sticky bar of the page lies over it.
        await driver.executeScript("arguments[0].scrollIntoView({ block: 'center', inline: 'center' });", target);
        await target.click();
      } catch (error) {
        error.message = `clicking ${selector}: ${error.message}`;
        throw error;
      }
      await answerBoxes();
    },
    async fill(selector, value) {
      const field = await element(selector);
      await field.clear();
      await field.sendKeys(value);
    },
    async select(selector, value) {
      await (await element(`${selector} option[value="${value}"]`)).click();
    },
    async press(key) {
      await driver.actions().sendKeys(KEYS[key] ?? key).perform();
      await answerBoxes();
    },
    async setFiles(selector, file) {
      const [input] = await driver.findElements(By.css(selector));
      await input.sendKeys(file);
    },
    async downloads(count, action) {
      await action();
      const files = await driver.wait(async () => {
        const texts = await driver.executeAsyncScript(`
          const [from, done] = [arguments[0], arguments[arguments.length - 1]];
          const list = window.engineProbeForTest.downloads.slice(from);
          Promise.all(list.map(async (file) => {
            const bytes = new Uint8Array(await file.blob.arrayBuffer());
            let binary = '';
            for (let at = 0; at < bytes.length; at += 0x8000) binary += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
            return { name: file.name, base64: btoa(binary) };
          })).then(done, (error) => done(String(error)));`, taken);
        return Array.isArray(texts) && texts.length >= count ? texts : null;
      }, WAIT_MS, `waiting for ${count} downloads`);
      taken += files.length;
      return files.map((file) => ({ name: file.name, bytes: Buffer.from(file.base64, 'base64') }));
    },
    // WebKit's driver has no print command.
    async printedText() {
      const { text, rules } = await engine.eval(textAsPrinted);
      if (rules === 0) throw new Error('the page has no print rules');
      return text;
    },
    async close() {
      try {
        await driver.quit();
      } finally {
        stopProcesses();
      }
    },
  });
  return engine;
}

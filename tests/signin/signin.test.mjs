// Fetching behind a sign-in, end to end: a loopback site whose listing answers only a signed-in reader,
// real Firefox ESR and Chromium signing in to it in fresh profiles, and corvane_scraper fetching every
// page with their stores, with a cookie file curl wrote, and without a usable session. The session's
// value must never leave the cookie engine: every output, file and folder the runs leave is searched for it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import http from 'node:http';
import { mkdtempSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { chromium } = require('playwright-core');
const puppeteer = require('puppeteer-core');

const scraper = process.env.CORVANE_SCRAPER_BIN;
if (!scraper) throw new Error('CORVANE_SCRAPER_BIN is not set: run the sign-in suite through ctest');

const work = mkdtempSync(path.join(tmpdir(), 'corvane-signin-'));
// The runs' private copies go here, so the test can see that none is left behind.
const runtimeDir = path.join(work, 'runtime');
mkdirSync(runtimeDir, { mode: 0o700 });

const SESSION = `s${randomBytes(16).toString('hex')}`;  // the secret the whole suite looks for
const COOKIE = 'corvane_session';
const PAGES = 3;

// One listing page shaped like the site's: two course rows of its own and, with several pages, the goToPage links.
function listingPage(page) {
  const rows = [1, 2].map((n) => {
    const crn = `${page}000${n}`;
    return `<tr class="crseRow1"><td>OPEN</td><td>${crn}</td><td><span style="font-weight:bold">GEOG</span> ` +
      `<a href="#"><span>${1000 + page * 10 + n}</span></a></td><td>01</td><td>Course ${crn}</td><td>3.00</td>` +
      `<td>Halvorsen, M</td><td><a href="#">Harlow Hall</a> 204</td><td><span>MW</span><span>02:20PM - 03:35PM</span></td>` +
      '<td>01/12/26 - 04/27/26</td></tr>';
  });
  const links = Array.from({ length: PAGES }, (_, i) => `<a href="javascript:goToPage('${i + 1}')">${i + 1}</a>`).join(' ');
  return '<!DOCTYPE html><html><head><title>Schedule of Classes</title></head><body>' +
    `<table class="courseListing"><tr><th>Status</th><th>CRN</th></tr>${rows.join('')}</table>` +
    `<div class="pagination">${links}</div></body></html>`;
}

const SIGN_IN_FORM = '<!DOCTYPE html><html><head><title>Sign in</title></head><body><form method="post" action="/login">' +
  '<input name="user" id="user"><input type="password" name="password" id="password">' +
  '<button type="submit" id="submit">Sign in</button></form></body></html>';

function signedIn(request) {
  return (request.headers.cookie ?? '').split(/;\s*/).includes(`${COOKIE}=${SESSION}`);
}

let site; let elsewhere; let secureSite;
let siteUrl; let elsewhereUrl; let secureUrl;
const elsewhereCookies = [];  // Cookie headers the other host received
const secureCookies = [];

function listen(server, host) {
  return new Promise((resolve) => server.listen(0, host, () => resolve(server.address().port)));
}

// The site: a sign-in form that sets the HttpOnly session cookie, listing pages only for the signed-in
// (a redirect to the form otherwise), and a listing that sends the reader on to another host.
function siteHandler(request, response) {
  const url = new URL(request.url, 'http://site');
  if (url.pathname === '/login' && request.method === 'POST') {
    request.resume();
    request.on('end', () => {
      response.writeHead(303, {
        'Set-Cookie': `${COOKIE}=${SESSION}; Path=/; HttpOnly; Max-Age=3600; SameSite=Lax`,
        Location: '/welcome',
      });
      response.end();
    });
    return;
  }
  if (url.pathname === '/login') {
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    response.end(SIGN_IN_FORM);
    return;
  }
  if (url.pathname === '/welcome') {
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    response.end(`<p id="welcome">${signedIn(request) ? 'Signed in' : 'Not signed in'}</p>`);
    return;
  }
  if (!signedIn(request)) {
    response.writeHead(302, { Location: '/login' });
    response.end();
    return;
  }
  if (url.searchParams.get('subjId') === 'AWAY') {
    response.writeHead(302, { Location: `${elsewhereUrl}${url.pathname}${url.search}` });
    response.end();
    return;
  }
  response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
  response.end(listingPage(Number(url.searchParams.get('pageNum') ?? 1)));
}

// Another host records what it is sent and answers with a listing, so the run goes on as if nothing happened.
function recordingHandler(record) {
  return (request, response) => {
    if (request.headers.cookie !== undefined) record.push(request.headers.cookie);
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    response.end(listingPage(1).replace(/<div class="pagination">.*<\/div>/, ''));
  };
}

const listing = (base, subject = 'GEOG') => `${base}/mod/pws/courses.cfm?campId=1&termId=202601&subjId=${subject}`;

const outputs = [];  // every run's standard output and error, for the search for the session value

// Runs corvane_scraper in a folder of its own; resolves with its status, output and folder.
function runScraper(args, name) {
  const folder = path.join(work, name);
  mkdirSync(folder, { recursive: true });
  return new Promise((resolve) => {
    execFile(scraper, args, {
      cwd: folder,
      env: { ...process.env, HOME: path.join(work, 'home'), XDG_RUNTIME_DIR: runtimeDir },
      timeout: 60_000,
    }, (error, stdout, stderr) => {
      outputs.push(stdout, stderr);
      resolve({ status: error ? error.code : 0, stdout, stderr, folder });
    });
  });
}

async function signInWithFirefox(profile) {
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true, userDataDir: profile,
  });
  const page = await browser.newPage();
  await page.goto(`${siteUrl}/login`);
  await page.type('#user', 'reader');
  await page.type('#password', 'correct horse');
  await Promise.all([page.waitForNavigation(), page.click('#submit')]);
  assert.equal(await page.$eval('#welcome', (e) => e.textContent), 'Signed in');
  return browser;
}

async function signInWithChromium(profile) {
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium', headless: true,
    // Without a keyring Chromium encrypts with its fixed key: v10 values.
    args: ['--password-store=basic', '--no-sandbox', '--no-first-run', '--disable-gpu', '--disable-sync',
      '--disable-background-networking', '--disable-component-update'],
  });
  const page = await context.newPage();
  await page.goto(`${siteUrl}/login`);
  await page.fill('#user', 'reader');
  await page.fill('#password', 'correct horse');
  await Promise.all([page.waitForURL('**/welcome'), page.click('#submit')]);
  assert.equal(await page.textContent('#welcome'), 'Signed in');
  await context.close();
}

const firefoxProfile = path.join(work, 'firefox-profile');
const chromiumProfile = path.join(work, 'chromium-profile');
let firefox;
let lockedRun;

before(async () => {
  site = http.createServer(siteHandler);
  elsewhere = http.createServer(recordingHandler(elsewhereCookies));
  secureSite = http.createServer(recordingHandler(secureCookies));
  const [sitePort, elsewherePort, securePort] =
    await Promise.all([listen(site, '127.0.0.1'), listen(elsewhere, '127.0.0.1'), listen(secureSite, '127.0.0.2')]);
  siteUrl = `http://127.0.0.1:${sitePort}`;
  // A second loopback port under another host name: the cookies are 127.0.0.1's, never localhost's.
  elsewhereUrl = `http://localhost:${elsewherePort}`;
  // 127.0.0.2 is plain HTTP and, unlike 127.0.0.1 and localhost, not treated as a secure context.
  secureUrl = `http://127.0.0.2:${securePort}`;
  mkdirSync(firefoxProfile);
  mkdirSync(chromiumProfile);
  const [browser] = await Promise.all([signInWithFirefox(firefoxProfile), signInWithChromium(chromiumProfile)]);
  firefox = browser;
  // Firefox still runs and holds its store locked: the scraper reads through its private copy. Firefox
  // writes the new cookie to its store on its own schedule, so the run is repeated until it lands there.
  const deadline = Date.now() + 20_000;
  do {
    lockedRun = await runScraper(['--url', listing(siteUrl), '--cookies-from-browser', `firefox:${firefoxProfile}`],
      'firefox-running');
  } while (lockedRun.status !== 0 && Date.now() < deadline);
  await firefox.close();
});

after(() => {
  site?.close(); elsewhere?.close(); secureSite?.close();
  rmSync(work, { recursive: true, force: true });
});

function courseCrns(folder) {
  return JSON.parse(readFileSync(path.join(folder, 'courses_data.json'), 'utf8')).map((c) => c.crn).sort();
}
const ALL_CRNS = Array.from({ length: PAGES }, (_, p) => [`${p + 1}0001`, `${p + 1}0002`]).flat().sort();

function assertSignInFailure(run) {
  assert.equal(run.status, 1, run.stdout);
  assert.match(run.stdout, /🔑 THE CORVANE WEBSITE ASKS YOU TO SIGN IN/);
  assert.match(run.stdout, /--cookies-from-browser firefox/);
  assert.match(run.stdout, /Save as: corvane_courses\.html/);
  assert.match(run.stdout, /WARNING: No courses found!/);
  assert.deepEqual(readdirSync(run.folder), [], 'nothing written');
}

test('a signed-in session fetches every page of the listing', async (t) => {
  const curlJar = path.join(work, 'curl-cookies.txt');
  // Asynchronously: the site answers from this very process.
  await new Promise((resolve, reject) => execFile('curl', ['-sS', '-o', '/dev/null', '-c', curlJar, '-d',
    'user=reader&password=correct+horse', `${siteUrl}/login`], (error) => (error ? reject(error) : resolve())));
  const cases = [
    ['Firefox, while it runs (its store locked)', null, 'Firefox (profile '],
    ['Firefox, closed', ['--cookies-from-browser', `firefox:${firefoxProfile}`], 'Firefox (profile '],
    ['Chromium (v10 values)', ['--cookies-from-browser', `chromium:${chromiumProfile}`], 'Chromium (profile '],
    ['a cookie file written by curl -c', ['--cookies', curlJar], curlJar],
  ];
  for (const [name, args, source] of cases) {
    await t.test(name, async () => {
      const run = args ? await runScraper(['--url', listing(siteUrl), ...args], name.replace(/\W+/g, '-')) : lockedRun;
      assert.equal(run.status, 0, run.stdout + run.stderr);
      assert.ok(run.stdout.includes(`🔑 Using 1 cookie from ${source}`), run.stdout);
      assert.match(run.stdout, /for 127\.0\.0\.1\n/);
      assert.match(run.stdout, /📄 Found 3 pages of results/);
      assert.deepEqual(courseCrns(run.folder), ALL_CRNS);
    });
  }
});

test('without a usable session the run ends with the sign-in guidance and writes nothing', async (t) => {
  const expired = path.join(work, 'expired.txt');
  writeFileSync(expired, `# Netscape HTTP Cookie File\n#HttpOnly_127.0.0.1\tFALSE\t/\tFALSE\t1000000000\t${COOKIE}\t${SESSION}\n`);
  const cases = [
    ['no cookies', []],
    ['an expired cookie', ['--cookies', expired]],
  ];
  for (const [name, args] of cases) {
    await t.test(name, async () => {
      assertSignInFailure(await runScraper(['--url', listing(siteUrl), ...args], name.replace(/\W+/g, '-')));
    });
  }
});

test('a Secure cookie is not sent over plain HTTP', async () => {
  const file = path.join(work, 'secure.txt');
  writeFileSync(file, `127.0.0.2\tFALSE\t/\tTRUE\t0\t${COOKIE}\t${SESSION}\n127.0.0.2\tFALSE\t/\tFALSE\t0\tplain\tvisible\n`);
  const run = await runScraper(['--url', listing(secureUrl), '--cookies', file], 'secure');
  assert.equal(run.status, 0, run.stdout);
  assert.deepEqual(secureCookies, ['plain=visible']);
});

test('a redirect to another host does not take the cookies along', async () => {
  const run = await runScraper(['--url', listing(siteUrl, 'AWAY'), '--cookies-from-browser', `chromium:${chromiumProfile}`], 'away');
  assert.equal(run.status, 0, run.stdout);
  assert.ok(run.stdout.includes('🔑 Using 1 cookie'), run.stdout);
  assert.deepEqual(elsewhereCookies, []);
});

test('unusable sources stop the run with an error that names them', async (t) => {
  const malformed = path.join(work, 'malformed.txt');
  writeFileSync(malformed, `# Netscape HTTP Cookie File\n\n127.0.0.1\tFALSE\t/\tFALSE\t0\t${COOKIE}\t${SESSION}\n127.0.0.1 FALSE / FALSE 0 ${COOKIE} ${SESSION}\n`);
  const missing = path.join(work, 'no-such-profile');
  const cases = [
    ['a malformed cookie file', ['--cookies', malformed], `'${malformed}' line 4 is not a cookie`],
    ['a missing Firefox profile', ['--cookies-from-browser', `firefox:${missing}`], `No Firefox profile folder at '${missing}'`],
    ['a missing Chromium profile', ['--cookies-from-browser', `chromium:${missing}`], `No Chromium profile folder at '${missing}'`],
    ['a Firefox without profiles', ['--cookies-from-browser', 'firefox'], 'No Firefox profiles found'],
  ];
  for (const [name, args, message] of cases) {
    await t.test(name, async () => {
      const run = await runScraper(['--url', listing(siteUrl), ...args], name.replace(/\W+/g, '-'));
      assert.equal(run.status, 1, run.stdout);
      assert.ok(run.stdout.includes(`❌ ERROR: ${message}`), run.stdout);
      assert.deepEqual(readdirSync(run.folder), []);
    });
  }
});

test('the options are described, and used wrongly they are usage errors', async (t) => {
  const help = await runScraper(['--help'], 'help');
  assert.equal(help.status, 0);
  assert.match(help.stdout, /--cookies FILE/);
  assert.match(help.stdout, /--cookies-from-browser BROWSER\[:PROFILE\]/);
  const cases = [
    ['both sources at once', ['--cookies', 'c.txt', '--cookies-from-browser', 'firefox'], 'give either --cookies or --cookies-from-browser'],
    ['a browser it cannot read', ['--cookies-from-browser', 'safari'], "unknown browser 'safari'"],
    ['a profile left out after the colon', ['--cookies-from-browser', 'chromium:'], "no profile after 'chromium:'"],
  ];
  for (const [name, args, message] of cases) {
    await t.test(name, async () => {
      const run = await runScraper(args, name.replace(/\W+/g, '-'));
      assert.equal(run.status, 2, run.stderr);
      assert.ok(run.stderr.includes(`corvane_scraper: error: ${message}`), run.stderr);
    });
  }
});

// Registered last, so it sees every other test's runs.
test('the session value appears in no output and no file the runs left, and no private copy is left', () => {
  assert.ok(outputs.length >= 20, 'the runs above took place');
  for (const text of outputs) assert.ok(!text.includes(SESSION), `session value in output:\n${text}`);
  const stores = new Set([firefoxProfile, chromiumProfile, path.join(work, 'curl-cookies.txt'),
    path.join(work, 'expired.txt'), path.join(work, 'secure.txt'), path.join(work, 'malformed.txt')]);
  const search = (folder) => {
    for (const entry of readdirSync(folder)) {
      const file = path.join(folder, entry);
      if (stores.has(file)) continue;  // the sources themselves hold it, of course
      if (statSync(file).isDirectory()) search(file);
      else assert.ok(!readFileSync(file).includes(SESSION), `session value in ${file}`);
    }
  };
  search(work);
  assert.deepEqual(readdirSync(runtimeDir), [], 'private copies removed');
  assert.ok(existsSync(path.join(work, 'Chromium-v10-values-', 'corvane_course_calendar.html')));
});

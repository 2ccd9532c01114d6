// The three browser engines phones use, as the browser tests and the page's
// benchmark drive them: Debian's chromium (DevTools protocol) and Firefox ESR
// (WebDriver BiDi), both through puppeteer-core, and WebKitGTK's MiniBrowser
// through its WebDriver under Xvfb (webdriver.mjs). Each gives a tab of the
// same few operations; what only puppeteer can do is on `tab.page`.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';
import { launchWebKit } from './webdriver.mjs';

// A phone held upright: the game's screen at half its size, twice as dense.
export const phone = { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const mobileAgent = 'Mozilla/5.0 (Linux; Android 13) Mobile';

// DRESSUP_ENGINES=chromium,firefox narrows a run to some of them.
export const engines = (process.env.DRESSUP_ENGINES ?? 'chromium,firefox,webkit').split(',');

function chromiumOptions(dir) {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${dir}`, '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return {
    executablePath: process.env.DRESSUP_CHROMIUM ?? '/usr/bin/chromium', headless: true, args,
    ignoreDefaultArgs: ['--enable-automation'],
  };
}

function firefoxOptions(dir) {
  return {
    browser: 'firefox', executablePath: process.env.DRESSUP_FIREFOX ?? '/usr/bin/firefox-esr',
    headless: true, userDataDir: dir,
    extraPrefsFirefox: {
      'dom.w3c_touch_events.enabled': 1,
      'media.autoplay.default': 0,
      'media.autoplay.blocking_policy': 0,
      // A test's storage is its profile's; the browser keeps it without asking.
      'dom.storageManager.prompt.testing': true,
      'dom.storageManager.prompt.testing.allow': true,
    },
  };
}

// ENGINE with a fresh profile, or with PROFILE (a folder a launch before
// gave). WebKit's automation keeps nothing between sessions: its profile is
// null, and a test that needs one keeps the browser instead.
export async function launch(engine = 'chromium', profile) {
  if (engine === 'webkit') return launchWebKit();
  const dir = profile ?? mkdtempSync(join(tmpdir(), `dressup-${engine}-`));
  const options = engine === 'firefox' ? firefoxOptions(dir) : chromiumOptions(dir);
  const browser = await puppeteer.launch(options);
  return {
    engine, browser, profile: dir, keepsProfiles: true,
    tapsAreTouches: true,
    async open(prepare) {
      const page = await browser.newPage();
      await page.setViewport(phone);
      if (engine === 'chromium') await page.setUserAgent(mobileAgent);
      if (prepare) await prepare(page);
      return puppeteerTab(page);
    },
    close: () => browser.close(),
    forget: () => rmSync(dir, { recursive: true, force: true }),
  };
}

function puppeteerTab(page) {
  const heard = [];
  const errors = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
    for (const h of heard) h(m.text());
  });
  page.on('pageerror', (e) => {
    errors.push(`pageerror: ${e.message}`);
    for (const h of heard) h(`pageerror: ${e.message}`);
  });
  return {
    page,
    // What the page told the console as errors, and its uncaught errors.
    errors,
    goto: (url) => page.goto(url),
    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
    tap: (x, y) => page.touchscreen.tap(x, y),
    screenshot: () => page.screenshot(),
    // The console's lines from now on.
    listen: () => lineWaiter((hear) => heard.push(hear)),
  };
}

// Lines as they come (HEARD is given the function that takes each), and a
// wait for the first line after the listening began that starts with a prefix.
export function lineWaiter(heard) {
  const lines = [];
  const waiting = [];
  heard((text) => {
    lines.push(text);
    for (const w of [...waiting])
      if (text.startsWith(w.prefix)) {
        waiting.splice(waiting.indexOf(w), 1);
        w.resolve(text);
      }
  });
  return {
    lines,
    next(prefix, ms = 60000) {
      return new Promise((resolve, reject) => {
        const w = { prefix };
        const timer = setTimeout(() => {
          waiting.splice(waiting.indexOf(w), 1);
          reject(new Error(`no console line "${prefix}" within ${ms} ms; the last: ` +
            lines.slice(-8).map((l) => l.slice(0, 200)).join(' | ')));
        }, ms);
        w.resolve = (text) => { clearTimeout(timer); resolve(text); };
        waiting.push(w);
      });
    },
  };
}

// Starts the page's server for FOLDER on a free port; resolves to its origin,
// and script(TEXT), which serves a script of the driver's language from a
// scratch folder of the server and gives its path on the page's site (a page
// runs no script from anywhere else).
export function serve(folder) {
  return new Promise((resolve, reject) => {
    const scratch = mkdtempSync(join(tmpdir(), 'dressup-served-'));
    let scripts = 0;
    const server = spawn(process.execPath,
      [new URL('../../tools/web/serve.mjs', import.meta.url).pathname, folder, '0', scratch],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    server.stdout.setEncoding('utf8');
    server.stdout.on('data', (text) => {
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(text);
      if (!m) return;
      resolve({
        origin: `http://127.0.0.1:${m[1]}`,
        script(text) {
          const name = `script${++scripts}.txt`;
          writeFileSync(join(scratch, name), text);
          return `/scratch/${name}`;
        },
        stop() {
          server.kill();
          rmSync(scratch, { recursive: true, force: true });
        },
      });
    });
    server.on('exit', (code) => reject(new Error(`the server ended (${code})`)));
  });
}

// The page's console lines of a puppeteer page (the benchmark's), from now on.
export function listen(page) {
  return lineWaiter((hear) => {
    page.on('console', (m) => hear(m.text()));
    page.on('pageerror', (e) => hear(`pageerror: ${e.message}`));
  });
}

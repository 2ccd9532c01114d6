// Debian's chromium, headless, driven through the DevTools protocol, and the
// page's server, for the browser tests and the page's benchmark.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

// A phone held upright: the game's screen at half its size, twice as dense.
export const phone = { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

export async function launch(profile) {
  const dir = profile ?? mkdtempSync(join(tmpdir(), 'dressup-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${dir}`, '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.DRESSUP_CHROMIUM ?? '/usr/bin/chromium', headless: true, args,
    ignoreDefaultArgs: ['--enable-automation'],
  });
  return { browser, profile: dir, forget: () => rmSync(dir, { recursive: true, force: true }) };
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

// The page's console lines, and a wait for the first that starts with a prefix.
export function listen(page) {
  const lines = [];
  const waiting = [];
  page.on('console', (m) => {
    const text = m.text();
    lines.push(text);
    for (const w of [...waiting])
      if (text.startsWith(w.prefix)) {
        waiting.splice(waiting.indexOf(w), 1);
        w.resolve(text);
      }
  });
  page.on('pageerror', (e) => lines.push(`pageerror: ${e.message}`));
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

// WebKitGTK's MiniBrowser, driven through WebKitWebDriver (the W3C WebDriver
// protocol over HTTP) on an Xvfb display of its own, twice as dense as the
// logical screen (GDK_SCALE=2). Its console cannot be read through the
// driver: the page keeps what it said (dressupPage.said), and the tab reads
// it from there. Its driver sends a touch as mouse events.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createServer } from 'node:net';
import { lineWaiter } from './browser.mjs';

const miniBrowser = process.env.DRESSUP_MINIBROWSER ??
  ['/usr/lib/x86_64-linux-gnu', '/usr/lib/aarch64-linux-gnu', '/usr/lib']
    .map((d) => `${d}/webkit2gtk-4.1/MiniBrowser`).find((p) => existsSync(p));

const freePort = () => new Promise((resolve, reject) => {
  const probe = createServer().listen(0, '127.0.0.1', () => {
    const { port } = probe.address();
    probe.close(() => resolve(port));
  }).on('error', reject);
});

// An X display of its own; resolves to its name once the server is up.
function startDisplay() {
  return new Promise((resolve, reject) => {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1440x24', '-nolisten', 'tcp'],
      { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    xvfb.stdio[3].setEncoding('utf8');
    xvfb.stdio[3].once('data', (text) => resolve({ name: `:${text.trim()}`, stop: () => xvfb.kill() }));
    xvfb.once('exit', (code) => reject(new Error(`Xvfb ended (${code})`)));
  });
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export async function launchWebKit() {
  if (!miniBrowser) throw new Error('no MiniBrowser of libwebkit2gtk-4.1-0');
  const display = await startDisplay();
  const port = await freePort();
  const driver = spawn(process.env.DRESSUP_WEBKITDRIVER ?? 'WebKitWebDriver', [`--port=${port}`],
    { env: { ...process.env, DISPLAY: display.name, GDK_SCALE: '2' }, stdio: 'ignore' });
  const url = `http://127.0.0.1:${port}`;
  const call = async (method, path, body) => {
    const response = await fetch(url + path, {
      method, headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await response.json();
    if (!response.ok) throw new Error(`WebDriver ${path}: ${answer.value?.message ?? response.status}`);
    return answer.value;
  };
  let session = null;
  for (let tries = 0; !session; ++tries) {
    try {
      session = await call('POST', '/session', { capabilities: { alwaysMatch: {
        'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] },
      } } });
    } catch (e) {
      if (tries > 50) throw e;
      await pause(100); // the driver is not listening yet
    }
  }
  const at = `/session/${session.sessionId}`;
  await call('POST', `${at}/timeouts`, { script: 30000, pageLoad: 120000 });
  await call('POST', `${at}/window/rect`, { width: 360, height: 640 });
  let tab = null;
  const stop = async () => {
    tab?.stop();
    await call('DELETE', at).catch(() => {});
    driver.kill();
    display.stop();
  };
  return {
    engine: 'webkit', profile: null, keepsProfiles: false, tapsAreTouches: false,
    open: async () => {
      tab?.stop(); // one window: a new tab is the same page, read afresh
      return (tab = webkitTab(call, at));
    },
    close: stop,
    forget: () => {},
  };
}

function webkitTab(call, at) {
  const evaluate = async (fn, ...args) => {
    const result = await call('POST', `${at}/execute/async`, {
      script: `const done = arguments[arguments.length - 1];
        const args = Array.from(arguments).slice(0, -1);
        Promise.resolve().then(() => (${fn})(...args))
          .then((value) => done({ value }), (e) => done({ error: String(e?.stack ?? e) }));`,
      args,
    });
    if (result.error) throw new Error(`in the page: ${result.error}`);
    return result.value;
  };
  // The page's lines, read from the page every tenth of a second: a new
  // document (a reload of its own) starts its count again.
  const heard = [];
  let document = null;
  let seen = 0;
  // Read at once, never waiting on the page: the driver runs one command at
  // a time, and a read waiting on a page that went would hold up the rest.
  const read = async () => {
    const said = await call('POST', `${at}/execute/sync`, {
      script: `const page = window.dressupPage;
        if (!page || !page.said) return null;
        const from = arguments[0];
        return { document: performance.timeOrigin, count: page.saidCount,
          lines: page.said.slice(Math.max(0, page.said.length - (page.saidCount - from))) };`,
      args: [seen],
    }).catch(() => null);
    if (!said) return;
    if (said.document !== document) {
      if (seen !== 0 && document !== null) return void ([document, seen] = [said.document, 0]);
      document = said.document;
    }
    seen = said.count;
    for (const line of said.lines) for (const h of heard) h(line);
  };
  let polling = null;
  let stopped = false;
  const poll = () => {
    polling ??= (async () => {
      while (!stopped) {
        await read();
        await pause(100);
      }
    })();
  };
  return {
    page: null,
    errors: null, // the console's levels are out of the driver's reach
    async goto(url) {
      [document, seen] = [null, 0];
      await call('POST', `${at}/url`, { url });
      poll();
    },
    evaluate,
    tap: (x, y) => call('POST', `${at}/actions`, { actions: [{
      type: 'pointer', id: 'finger', parameters: { pointerType: 'touch' },
      actions: [{ type: 'pointerMove', x: Math.round(x), y: Math.round(y) },
        { type: 'pointerDown', button: 0 }, { type: 'pause', duration: 50 },
        { type: 'pointerUp', button: 0 }],
    }] }),
    screenshot: async () => Buffer.from(await call('GET', `${at}/screenshot`), 'base64'),
    listen: () => lineWaiter((hear) => heard.push(hear)),
    stop: () => { stopped = true; },
  };
}

// The game's page in Debian's chromium: it draws the start screen as the
// desktop build does, real touches dress the doll, an unlock and a look
// saved in a slot survive a reload, the second visit plays without a network, a new
// build replaces the kept one whole, and a browser that refuses storage has
// the player told.
//   node --test tests/web/   (after tools/web.sh --build)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, renameSync, rmSync,
  symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { launch, listen, phone, serve } from './browser.mjs';

const repo = new URL('../..', import.meta.url).pathname;
const site = process.env.DRESSUP_WEB_SITE ?? join(repo, 'build-web/site');
const desktop = process.env.DRESSUP_DESKTOP ?? join(repo, 'build/dressup');
const scratch = mkdtempSync(join(tmpdir(), 'dressup-web-test-'));
let server;

// The server serves live/, a link to the build it serves: a test can put a
// newer build in its place as a server's new release would.
const live = join(scratch, 'live');
symlinkSync(site, live);
before(async () => { server = await serve(live); });
after(() => { server?.stop(); rmSync(scratch, { recursive: true, force: true }); });

async function openPage(browser, query = '', prepare) {
  const page = await browser.newPage();
  await page.emulate({ viewport: phone, userAgent: 'Mozilla/5.0 (Linux; Android 13) Mobile' });
  if (prepare) await prepare(page);
  const consoleLines = listen(page);
  await page.goto(`${server.origin}/${query}`);
  return { page, consoleLines };
}

const stateOf = (line) => JSON.parse(line.slice(line.indexOf(' ') + 1));

// Where the canvas sits on the page, and page pixels per pixel of the game's 720-wide screen.
const canvasBox = (page) => page.$eval('#canvas', (c) => {
  const r = c.getBoundingClientRect();
  return { x: r.left, y: r.top, scale: r.width / 720 };
});
const objectNamed = (state, name) => state.objects.find((o) => o.name === name);

// Pixels of two PNGs (base64) that differ by more than 48 in a channel, as a
// fraction of all, measured in the page.
function differingShare(page, a, b) {
  return page.evaluate(async (a, b) => {
    const pixels = async (base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      return context.getImageData(0, 0, bitmap.width, bitmap.height);
    };
    const [x, y] = [await pixels(a), await pixels(b)];
    if (x.width !== y.width || x.height !== y.height) return 1;
    let differing = 0;
    for (let i = 0; i < x.data.length; i += 4)
      for (let c = 0; c < 4; ++c)
        if (Math.abs(x.data[i + c] - y.data[i + c]) > 48) { ++differing; break; }
    return differing / (x.width * x.height);
  }, a, b);
}

test('the start screen draws as in the desktop build', async () => {
  const script = 'frames 3\nshot /start.png\n';
  writeFileSync(join(scratch, 'start.txt'), script.replace('/start.png', join(scratch, 'start.png')));
  execFileSync(desktop, ['--headless', '--prefs', join(scratch, 'start.sqlite3'),
    '--script', join(scratch, 'start.txt')], { stdio: 'ignore' });
  const wanted = readFileSync(join(scratch, 'start.png')).toString('base64');
  const { browser, forget } = await launch();
  try {
    const { page, consoleLines } = await openPage(browser, `?script=${server.script(script)}`);
    const shot = await consoleLines.next('dressup-shot ');
    const share = await differingShare(page, shot.slice('dressup-shot '.length), wanted);
    assert.ok(share < 0.01, `${(share * 100).toFixed(2)}% of the pixels differ`);
  } finally {
    await browser.close();
    forget();
  }
});

test('real touches on the dress button, a category tab and an item dress the doll', async () => {
  // The script only watches: the first state gives where things are, the
  // second, after the touches, what the doll wears.
  const script = 'frames 3\nstate /before.json\nwait 8\nstate /after.json\n';
  const { browser, forget } = await launch();
  try {
    const { page, consoleLines } = await openPage(browser, `?script=${server.script(script)}`);
    const before = stateOf(await consoleLines.next('dressup-state '));
    assert.equal(objectNamed(before, 'head').sprite, 'head/1');
    const box = await canvasBox(page);
    for (const name of ['Titlepanel1Dress', 'Costab1', 'HeadButton2']) {
      const [x, y] = objectNamed(before, name).position;
      await page.touchscreen.tap(box.x + x * box.scale, box.y + y * box.scale);
      await new Promise((resolve) => setTimeout(resolve, 700));
    }
    const after = stateOf(await consoleLines.next('dressup-state '));
    assert.equal(objectNamed(after, 'head').sprite, 'head/2');
  } finally {
    await browser.close();
    forget();
  }
});

test('two real fingers on a sticker make it larger and turn it', async () => {
  const script = 'frames 3\nclick Titlepanel1Dress\nclick Backtab3\nclick StickerButton1\n' +
    'click Donebutton\nframes 3\nstate /placed.json\nwait 8\nstate /pinched.json\n';
  const placedSticker = (state) => state.objects.find((o) =>
    o.activeInHierarchy && typeof o.sprite === 'string' && o.sprite.startsWith('sticker/'));
  const { browser, forget } = await launch();
  try {
    const { page, consoleLines } = await openPage(browser, `?script=${server.script(script)}`);
    const before = placedSticker(stateOf(await consoleLines.next('dressup-state ')));
    assert.ok(before, 'no sticker was placed');
    const box = await canvasBox(page);
    // The camera shows 100 pixels a unit around the screen's middle.
    const middle = { x: 360 + before.position[0] * 100, y: 640 - before.position[1] * 100 };
    const fingers = (spread, degrees) => [-1, 1].map((side, id) => {
      const a = (degrees * Math.PI) / 180;
      return { id, x: box.x + (middle.x + side * spread * Math.cos(a)) * box.scale,
        y: box.y + (middle.y + side * spread * Math.sin(a)) * box.scale };
    });
    const cdp = await page.target().createCDPSession();
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(20, 0) });
    for (let step = 1; step <= 10; ++step) {
      await new Promise((resolve) => setTimeout(resolve, 60));
      await cdp.send('Input.dispatchTouchEvent',
        { type: 'touchMove', touchPoints: fingers(20 + 4 * step, 3 * step) });
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    const after = stateOf(await consoleLines.next('dressup-state ', 30000)).objects
      .find((o) => o.path === before.path && o.activeInHierarchy);
    assert.ok(after.scale > before.scale * 1.5, `scale ${before.scale} then ${after.scale}`);
    assert.ok(Math.abs(after.turn - before.turn) > 15, `turn ${before.turn} then ${after.turn}`);
  } finally {
    await browser.close();
    forget();
  }
});

test('a picture picked from the gallery puts its look on', async () => {
  // A capture of the desktop build wearing the second head.
  const pictures = join(scratch, 'pictures');
  writeFileSync(join(scratch, 'capture.txt'), 'frames 3\nclick Titlepanel1Dress\nclick Costab1\n' +
    'click HeadButton2\nframes 3\nclick Donebutton\nframes 3\nclick Titlepanel1Capture\nframes 3\n');
  execFileSync(desktop, ['--headless', '--prefs', join(scratch, 'capture.sqlite3'),
    '--pictures', pictures, '--script', join(scratch, 'capture.txt')], { stdio: 'ignore' });
  const [capture] = readdirSync(pictures);
  const script = 'frames 3\nstate /before.json\nwait 10\nstate /after.json\n';
  const { browser, forget } = await launch();
  try {
    const { page, consoleLines } = await openPage(browser, `?script=${server.script(script)}`);
    const before = stateOf(await consoleLines.next('dressup-state '));
    assert.equal(objectNamed(before, 'head').sprite, 'head/1');
    const box = await canvasBox(page);
    const tap = async (name, state) => {
      const [x, y] = objectNamed(state, name).position;
      await page.touchscreen.tap(box.x + x * box.scale, box.y + y * box.scale);
    };
    await tap('Titlepanel1Looks', before);
    await new Promise((resolve) => setTimeout(resolve, 700));
    // The panel's button sits where the scene puts it, shown or not.
    const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 8000 }),
      tap('Looksopen', before)]);
    assert.equal(chooser.isMultiple(), false);
    await chooser.accept([join(pictures, capture)]);
    const after = stateOf(await consoleLines.next('dressup-state ', 30000));
    assert.equal(objectNamed(after, 'head').sprite, 'head/2');
  } finally {
    await browser.close();
    forget();
  }
});

// The first state a script shows, on the store of that name in a browser of
// the given profile (a fresh one when none), which is kept; the browser
// closes right after it.
async function stateAfter(script, store, profile) {
  const run = await launch(profile);
  try {
    const { consoleLines } = await openPage(run.browser,
      `?script=${server.script(script)}&store=${store}`);
    return { state: stateOf(await consoleLines.next('dressup-state ')), profile: run.profile };
  } finally {
    await run.browser.close();
  }
}

async function prefsAfter(script, profile) {
  const { state, profile: kept } = await stateAfter(script, 'unlocks', profile);
  return { prefs: state.prefs, profile: kept };
}

test('an unlock through the video survives a reload in the same profile', async () => {
  const look = 'frames 3\nstate /look.json\n';
  const fresh = await prefsAfter(look);
  const unlocked = await prefsAfter('frames 3\nclick Titlepanel1Dress\nclick Costab1\n' +
    'click Headinpage2\nad complete\nclick HeadLock41\nwait 6\nstate /unlocked.json\n');
  try {
    // The unlock's own key is new; the screen's state (Move) changes on every start.
    const gained = Object.keys(unlocked.prefs).filter((k) => !(k in fresh.prefs));
    assert.ok(gained.length > 0, 'the unlock kept no new key');
    const reloaded = await prefsAfter(look, unlocked.profile);
    for (const key of gained)
      assert.equal(reloaded.prefs[key], unlocked.prefs[key], `key ${key} after the reload`);
  } finally {
    rmSync(fresh.profile, { recursive: true, force: true });
    rmSync(unlocked.profile, { recursive: true, force: true });
  }
});

test('a look saved in a slot survives a reload in the same profile', async () => {
  const slotHolds = (state) => objectNamed(state, 'Lookslot1Load').active;
  // The slot is saved once the panel's own write has long landed: only the
  // slot's own copy into the browser's storage can keep it.
  const saved = await stateAfter('frames 3\nclick Titlepanel1Looks\nwait 2\n' +
    'click Lookslot1Save\nframes 10\nstate /saved.json\n', 'looks');
  try {
    assert.ok(slotHolds(saved.state), 'the slot was not saved');
    const reloaded = await stateAfter('frames 3\nclick Titlepanel1Looks\nframes 10\n' +
      'state /reloaded.json\n', 'looks', saved.profile);
    assert.ok(slotHolds(reloaded.state), 'the slot is empty after the reload');
  } finally {
    rmSync(saved.profile, { recursive: true, force: true });
  }
});

test('after the first visit the game plays without a network', async () => {
  const { browser, forget } = await launch();
  try {
    const { page, consoleLines } = await openPage(browser);
    const kept = await consoleLines.next('dressup-offline ', 180000);
    const [done, of] = kept.slice('dressup-offline '.length).split('/').map(Number);
    assert.equal(done, of, 'files kept of all');
    await page.setOfflineMode(true);
    const offline = listen(page);
    // Into the wardrobe's second category: pictures never shown online.
    await page.goto(`${server.origin}/?script=${server.script('frames 3\nclick Titlepanel1Dress\n' +
      'click Costab2\nframes 5\nstate /offline.json\n')}`);
    const state = stateOf(await offline.next('dressup-state '));
    assert.ok(objectNamed(state, 'DressButton2').activeInHierarchy, 'the dress category is open');
    assert.deepEqual(offline.lines.filter((l) => /^dressup: /.test(l)), []);
  } finally {
    await browser.close();
    forget();
  }
});

// Another build of the same game, laid out beside the first: its files
// linked under a tag of its own, its page and worker naming that tag.
function anotherBuild() {
  const [tag] = readdirSync(join(site, 'b'));
  const next = [...tag].reverse().join('');
  const folder = join(scratch, 'next');
  mkdirSync(join(folder, 'b'), { recursive: true });
  execFileSync('cp', ['-as', join(site, 'b', tag), join(folder, 'b', next)]);
  for (const file of ['index.html', 'sw.js'])
    writeFileSync(join(folder, file), readFileSync(join(site, file), 'utf8').replaceAll(tag, next));
  for (const file of ['manifest.webmanifest', 'icon.png'])
    copyFileSync(join(site, file), join(folder, file));
  return { tag, next, folder };
}

test('a new build replaces the kept one whole, never mixed with it', async () => {
  const { browser, forget } = await launch();
  const { tag, next, folder } = anotherBuild();
  try {
    const { page, consoleLines } = await openPage(browser);
    await consoleLines.next('dressup-offline ', 180000);
    const builds = [];
    page.on('request', (r) => {
      const m = /\/b\/([0-9a-f]+)\//.exec(r.url());
      if (m) builds.push(m[1]);
    });
    symlinkSync(folder, `${live}.new`);
    renameSync(`${live}.new`, live);
    // The kept build plays on while the new one is fetched whole beside it.
    const kept = listen(page);
    await page.goto(`${server.origin}/?script=${server.script('frames 3\nclick Titlepanel1Dress\n' +
      'click Costab3\nframes 5\nstate /kept.json\n')}`);
    await kept.next('dressup-state ');
    assert.deepEqual([...new Set(builds)], [tag]);
    for (let tries = 0; ; ++tries) {
      const waiting = await page.evaluate(async () =>
        Boolean((await navigator.serviceWorker.getRegistration())?.waiting));
      if (waiting) break;
      assert.ok(tries < 120, 'the new build was never kept');
      await new Promise((resolve) => setTimeout(resolve, 500));
    }
    // The next visit starts the new build, and every file it reads is its own.
    builds.length = 0;
    const moved = listen(page);
    await page.goto(`${server.origin}/?script=${server.script('frames 3\nclick Titlepanel1Dress\n' +
      'click Costab4\nframes 5\nstate /moved.json\n')}`);
    await moved.next('dressup-state ');
    const afterMove = builds.slice(builds.lastIndexOf(tag) + 1);
    assert.ok(afterMove.length > 0 && afterMove.every((b) => b === next), builds.join(' '));
    assert.deepEqual(await page.evaluate(() => caches.keys()), [`dressup-${next}`]);
  } finally {
    await browser.close();
    forget();
    symlinkSync(site, `${live}.new`);
    renameSync(`${live}.new`, live);
  }
});

test('a browser that refuses storage has the player told that progress is not kept', async () => {
  const { browser, forget } = await launch();
  try {
    const { consoleLines } = await openPage(browser,
      `?script=${server.script('frames 3\nstate /refused.json\n')}&store=refused`, (page) =>
        page.evaluateOnNewDocument(() => {
          IDBFactory.prototype.open = () => { throw new DOMException('refused', 'UnknownError'); };
        }));
    const state = stateOf(await consoleLines.next('dressup-state '));
    const told = state.objects.filter((o) => o.activeInHierarchy && typeof o.text === 'string' &&
      /저장되지 않습니다|will not be saved/.test(o.text));
    assert.ok(told.length > 0, 'no shown text says progress is not kept');
  } finally {
    await browser.close();
    forget();
  }
});

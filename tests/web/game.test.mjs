// The game's page in the three engines phones use (browser.mjs): a first
// visit fetches each start file once, the canvas holds the device's pixels
// at the size it is shown, the start screen draws as the desktop build does,
// real touches dress the doll, the back button closes the topmost panel, an
// unlock and a look saved in a slot survive a reload, the second visit plays
// without a network, a new build replaces the kept one whole, and a browser
// that refuses storage has the player told.
// Each case runs in every engine but those it names, with why they cannot.
//   node --test tests/web/   (after tools/web.sh --build)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, renameSync, rmSync,
  symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { engines, launch, serve } from './browser.mjs';

const repo = new URL('../..', import.meta.url).pathname;
const site = process.env.DRESSUP_WEB_SITE ?? join(repo, 'build-web/site');
const desktop = process.env.DRESSUP_DESKTOP ?? join(repo, 'build/dressup');
const scratch = mkdtempSync(join(tmpdir(), 'dressup-web-test-'));
// Where the pages' screenshots are kept for a person to look at, when asked.
const shots = process.env.DRESSUP_WEB_SHOTS;
let server;

// The server serves live/, a link to the build it serves: a test can put a
// newer build in its place as a server's new release would.
const live = join(scratch, 'live');
symlinkSync(site, live);
before(async () => { server = await serve(live); });
after(() => { server?.stop(); rmSync(scratch, { recursive: true, force: true }); });

// A case in every engine; `cannot` names those that cannot run it, and why.
function inEngines(name, cannot, run) {
  for (const engine of engines) {
    const why = cannot[engine];
    test(`${engine}: ${name}`, why ? { skip: why } : {}, (t) => run(engine, t));
  }
}

// A case whose code is the page's or the game's own, the same in every
// engine: chromium's run shows it, and the others' time goes to what differs.
const onlyInChromium = (why) => ({ firefox: why, webkit: why });

// A browser of the engine, closed (and its profile forgotten) after body.
async function withBrowser(engine, body) {
  const run = await launch(engine);
  try {
    return await body(run);
  } finally {
    await run.close();
    run.forget();
  }
}

async function openPage(run, query = '', prepare, origin = server.origin) {
  const tab = await run.open(prepare);
  const consoleLines = tab.listen();
  await tab.goto(`${origin}/${query}`);
  return { tab, consoleLines };
}

const stateOf = (line) => JSON.parse(line.slice(line.indexOf(' ') + 1));

// Where the canvas sits on the page, and page pixels per pixel of the game's 720-wide screen.
const canvasBox = (tab) => tab.evaluate(() => {
  const r = document.getElementById('canvas').getBoundingClientRect();
  return { x: r.left, y: r.top, scale: r.width / 720 };
});
const objectNamed = (state, name) => state.objects.find((o) => o.name === name);
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Pixels of two PNGs (base64) that differ by more than 48 in a channel, as a
// fraction of those compared, measured in the page: the first's pixel (x, y)
// is the second's (x + dx, y + dy), and what both hold is compared (nothing,
// and so all differ, when that is less than half the first).
function differingShare(tab, a, b, [dx, dy] = [0, 0]) {
  return tab.evaluate(async (a, b, dx, dy) => {
    const pixels = async (base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      return context.getImageData(0, 0, bitmap.width, bitmap.height);
    };
    const [x, y] = [await pixels(a), await pixels(b)];
    const [x0, y0] = [Math.max(0, -dx), Math.max(0, -dy)];
    const [x1, y1] = [Math.min(x.width, y.width - dx), Math.min(x.height, y.height - dy)];
    const compared = Math.max(0, x1 - x0) * Math.max(0, y1 - y0);
    if (compared * 2 < x.width * x.height) return 1;
    let differing = 0;
    for (let row = y0; row < y1; ++row)
      for (let col = x0; col < x1; ++col) {
        const i = (row * x.width + col) * 4;
        const j = ((row + dy) * y.width + col + dx) * 4;
        for (let c = 0; c < 3; ++c)
          if (Math.abs(x.data[i + c] - y.data[j + c]) > 48) { ++differing; break; }
      }
    return differing / compared;
  }, a, b, dx, dy);
}

// The desktop build's start screen, as a script's shot.
function desktopStart() {
  const script = join(scratch, 'start.txt');
  writeFileSync(script, `frames 3\nshot ${join(scratch, 'start.png')}\n`);
  execFileSync(desktop, ['--headless', '--prefs', join(scratch, 'start.sqlite3'),
    '--script', script], { stdio: 'ignore' });
  return readFileSync(join(scratch, 'start.png')).toString('base64');
}

// A first visit, in a fresh profile, whose script shows the start screen and
// plays on (a script's end ends the game); the game's log lines are no
// errors on the console. Then the canvas shown at half the
// logical size, at its size and at twice it, in device pixels, at the top
// left (the bottom of it where the window is lower): the canvas's own pixels
// are that many, and at the logical size the page shows the game's frame
// pixel for pixel, as its shot has it. A person looks at the screenshots kept
// (DRESSUP_WEB_SHOTS) for the labels.
let desktopShot = null;
inEngines('a first visit fetches each start file once and draws the start screen at the ' +
  'canvas\'s device pixels', {}, (engine, t) => withBrowser(engine, async (run) => {
  desktopShot ??= desktopStart();
  const { tab, consoleLines } = await openPage(run,
    `?script=${server.script('frames 3\nshot /s.png\nwait 60\n')}`);
  const shot = (await consoleLines.next('dressup-shot ')).slice('dressup-shot '.length);
  await t.test('each start file is fetched once', async () => {
    const fetched = await tab.evaluate(() =>
      performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname));
    for (const file of ['page.js', 'dressup.js', 'dressup.wasm', 'files.json', 'start.pack']) {
      const times = fetched.filter((p) => p.endsWith(`/${file}`)).length;
      assert.equal(times, 1, `${file} fetched ${times} times: ${fetched.join(' ')}`);
    }
  });
  await t.test('the console has no error', async (t) => {
    if (!tab.errors) return t.skip(`${engine}'s driver cannot read the console's levels`);
    assert.deepEqual(tab.errors, []);
  });
  await t.test('the start screen draws as in the desktop build', async () => {
    const share = await differingShare(tab, shot, desktopShot);
    assert.ok(share < 0.01, `${(share * 100).toFixed(2)}% of the pixels differ`);
  });
  await t.test('the canvas holds the device pixels it is shown at', async () => {
    for (const [name, factor] of [['half', 0.5], ['logical', 1], ['double', 2]]) {
      const shown = await tab.evaluate(async (factor) => {
        const canvas = document.getElementById('canvas');
        const [w, h] = [720 * factor / devicePixelRatio, 1280 * factor / devicePixelRatio];
        const top = Math.min(0, innerHeight - h);
        Object.assign(canvas.style, { position: 'fixed', left: '0px', top: `${top}px`, transform: 'none' });
        canvas.style.setProperty('width', `${w}px`, 'important');
        canvas.style.setProperty('height', `${h}px`, 'important');
        // A few frames for the game to see the size and draw at it.
        for (let i = 0; i < 4; ++i) await new Promise((resolve) => requestAnimationFrame(resolve));
        return { width: canvas.width, height: canvas.height, top, ratio: devicePixelRatio };
      }, factor);
      assert.deepEqual([shown.width, shown.height], [720 * factor, 1280 * factor], name);
      const picture = await tab.screenshot();
      if (shots) {
        mkdirSync(shots, { recursive: true });
        writeFileSync(join(shots, `${engine}-${name}.png`), picture);
      }
      if (factor === 1) {
        const share = await differingShare(tab, shot, picture.toString('base64'),
          [0, Math.round(shown.top * shown.ratio)]);
        assert.ok(share < 0.001, `${(share * 100).toFixed(2)}% of the shown pixels differ`);
      }
    }
  });
}));

inEngines('real touches on the dress button, a category tab and an item dress the doll', {},
  (engine, t) => withBrowser(engine, async (run) => {
    // WebKit's driver sends a touch as the mouse: the same taps, as clicks.
    if (!run.tapsAreTouches) t.diagnostic(`${engine}'s driver taps with the mouse, not a finger`);
    // The script only watches: the first state gives where things are, the
    // second, after the touches, what the doll wears.
    const script = 'frames 3\nstate /before.json\nwait 8\nstate /after.json\n';
    const { tab, consoleLines } = await openPage(run, `?script=${server.script(script)}`);
    const before = stateOf(await consoleLines.next('dressup-state '));
    assert.equal(objectNamed(before, 'head').sprite, 'head/1');
    const box = await canvasBox(tab);
    for (const name of ['Titlepanel1Dress', 'Costab1', 'HeadButton2']) {
      const [x, y] = objectNamed(before, name).position;
      await tab.tap(box.x + x * box.scale, box.y + y * box.scale);
      await pause(700);
    }
    const after = stateOf(await consoleLines.next('dressup-state '));
    assert.equal(objectNamed(after, 'head').sprite, 'head/2');
  }));

inEngines('the back button closes the topmost panel, as Esc does, and the page stays',
  onlyInChromium('the back button is the page\'s own code'),
  (engine) => withBrowser(engine, async (run) => {
    // The settings over the wardrobe: the first press closes the settings,
    // the second leaves the wardrobe for the start screen.
    const script = 'frames 3\ncall Menu Titlepanelopen 2\ncall Menubasic Setpanelopen\n' +
      'frames 2\nstate /open.json\nwait 3\nstate /one.json\nwait 3\nstate /two.json\n';
    const { tab, consoleLines } = await openPage(run, `?script=${server.script(script)}`);
    const shown = (state, name) => objectNamed(state, name).activeInHierarchy;
    const open = stateOf(await consoleLines.next('dressup-state '));
    assert.ok(shown(open, 'setpanel') && shown(open, 'Titlepanel2'));
    const url = await tab.evaluate(() => location.href);
    await tab.evaluate(() => history.back());
    const one = stateOf(await consoleLines.next('dressup-state '));
    assert.ok(!shown(one, 'setpanel'), 'the settings closed');
    assert.ok(shown(one, 'Titlepanel2'), 'one panel a press');
    await tab.evaluate(() => history.back());
    const two = stateOf(await consoleLines.next('dressup-state '));
    assert.ok(!shown(two, 'Titlepanel2') && shown(two, 'Titlepanel1'), 'back on the start screen');
    assert.equal(await tab.evaluate(() => location.href), url, 'the page stays');
  }));

// Two fingers down, apart and turning, through the engine's own touch input.
async function pinch(engine, page, fingers) {
  if (engine === 'chromium') {
    const cdp = await page.target().createCDPSession();
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(0) });
    for (let step = 1; step <= 10; ++step) {
      await pause(60);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(step) });
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    return;
  }
  const held = [];
  for (const f of fingers(0)) held.push(await page.touchscreen.touchStart(f.x, f.y));
  for (let step = 1; step <= 10; ++step) {
    await pause(60);
    const at = fingers(step);
    for (let i = 0; i < held.length; ++i) await held[i].move(at[i].x, at[i].y);
  }
  for (const h of held) await h.end();
}

inEngines('two real fingers on a sticker make it larger and turn it',
  { webkit: 'WebKit\'s driver has no touch: it sends taps as mouse events' },
  (engine) => withBrowser(engine, async (run) => {
    const script = 'frames 3\nclick Titlepanel1Dress\nclick Backtab3\nclick StickerButton1\n' +
      'click Donebutton\nframes 3\nstate /placed.json\nwait 8\nstate /pinched.json\n';
    const placedSticker = (state) => state.objects.find((o) =>
      o.activeInHierarchy && typeof o.sprite === 'string' && o.sprite.startsWith('sticker/'));
    const { tab, consoleLines } = await openPage(run, `?script=${server.script(script)}`);
    const before = placedSticker(stateOf(await consoleLines.next('dressup-state ')));
    assert.ok(before, 'no sticker was placed');
    const box = await canvasBox(tab);
    // The camera shows 100 pixels a unit around the screen's middle.
    const middle = { x: 360 + before.position[0] * 100, y: 640 - before.position[1] * 100 };
    const fingers = (step) => [-1, 1].map((side, id) => {
      const spread = 20 + 4 * step;
      const a = (3 * step * Math.PI) / 180;
      return { id, x: box.x + (middle.x + side * spread * Math.cos(a)) * box.scale,
        y: box.y + (middle.y + side * spread * Math.sin(a)) * box.scale };
    });
    await pinch(engine, tab.page, fingers);
    const after = stateOf(await consoleLines.next('dressup-state ', 30000)).objects
      .find((o) => o.path === before.path && o.activeInHierarchy);
    assert.ok(after.scale > before.scale * 1.5, `scale ${before.scale} then ${after.scale}`);
    assert.ok(Math.abs(after.turn - before.turn) > 15, `turn ${before.turn} then ${after.turn}`);
  }));

inEngines('a picture picked from the gallery puts its look on',
  { webkit: 'WebKit\'s driver cannot answer the browser\'s file chooser' },
  (engine) => withBrowser(engine, async (run) => {
    // A capture of the desktop build wearing the second head.
    const pictures = join(scratch, `pictures-${engine}`);
    writeFileSync(join(scratch, 'capture.txt'), 'frames 3\nclick Titlepanel1Dress\nclick Costab1\n' +
      'click HeadButton2\nframes 3\nclick Donebutton\nframes 3\nclick Titlepanel1Capture\nframes 3\n');
    execFileSync(desktop, ['--headless', '--prefs', join(scratch, `capture-${engine}.sqlite3`),
      '--pictures', pictures, '--script', join(scratch, 'capture.txt')], { stdio: 'ignore' });
    const [capture] = readdirSync(pictures);
    const script = 'frames 3\nstate /before.json\nwait 10\nstate /after.json\n';
    const { tab, consoleLines } = await openPage(run, `?script=${server.script(script)}`);
    const before = stateOf(await consoleLines.next('dressup-state '));
    assert.equal(objectNamed(before, 'head').sprite, 'head/1');
    const box = await canvasBox(tab);
    const tap = async (name, state) => {
      const [x, y] = objectNamed(state, name).position;
      await tab.tap(box.x + x * box.scale, box.y + y * box.scale);
    };
    await tap('Titlepanel1Looks', before);
    await pause(700);
    // The panel's button sits where the scene puts it, shown or not.
    const [chooser] = await Promise.all([tab.page.waitForFileChooser({ timeout: 8000 }),
      tap('Looksopen', before)]);
    assert.equal(chooser.isMultiple(), false);
    await chooser.accept([join(pictures, capture)]);
    const after = stateOf(await consoleLines.next('dressup-state ', 30000));
    assert.equal(objectNamed(after, 'head').sprite, 'head/2');
  }));

// Visits of one player: each the first state a script shows, on the store
// of that name. Where the engine
// keeps a profile the browser is closed after each and opened again on it (a
// restart); WebKit's automation keeps nothing between sessions, so its
// browser stays open and the page is loaded again (a reload).
function visits(engine, store) {
  let run = null;
  let profile;
  return {
    async state(script) {
      run ??= await launch(engine, profile);
      const { consoleLines } = await openPage(run, `?script=${server.script(script)}&store=${store}`);
      const state = stateOf(await consoleLines.next('dressup-state '));
      if (run.keepsProfiles) {
        profile = run.profile;
        await run.close();
        run = null;
      }
      return state;
    },
    async end() {
      await run?.close();
      if (profile) rmSync(profile, { recursive: true, force: true });
    },
  };
}

// The unlock's keeping is the game's own, the same in every engine; the
// engines' storage over a reload is the slot's case below.
inEngines('an unlock through the video survives a reload',
  onlyInChromium('the same store as in chromium; the slot\'s case shows the engine\'s'),
  async (engine) => {
  const look = 'frames 3\nstate /look.json\n';
  const [fresh, unlocking] = [visits(engine, 'unlocks'), visits(engine, 'unlocks')];
  try {
    const before = (await fresh.state(look)).prefs;
    const unlocked = (await unlocking.state('frames 3\nclick Titlepanel1Dress\nclick Costab1\n' +
      'click Headinpage2\nad complete\nclick HeadLock41\nwait 6\nstate /unlocked.json\n')).prefs;
    // The unlock's own key is new; the screen's state (Move) changes on every start.
    const gained = Object.keys(unlocked).filter((k) => !(k in before));
    assert.ok(gained.length > 0, 'the unlock kept no new key');
    const reloaded = (await unlocking.state(look)).prefs;
    for (const key of gained)
      assert.equal(reloaded[key], unlocked[key], `key ${key} after the reload`);
  } finally {
    await fresh.end();
    await unlocking.end();
  }
});

inEngines('a look saved in a slot survives a reload', {}, async (engine) => {
  const slotHolds = (state) => objectNamed(state, 'Lookslot1Load').active;
  const player = visits(engine, 'looks');
  try {
    // The slot is saved once the panel's own write has long landed: only the
    // slot's own copy into the browser's storage can keep it.
    const saved = await player.state('frames 3\nclick Titlepanel1Looks\nwait 2\n' +
      'click Lookslot1Save\nframes 10\nstate /saved.json\n');
    assert.ok(slotHolds(saved), 'the slot was not saved');
    const reloaded = await player.state('frames 3\nclick Titlepanel1Looks\nframes 10\n' +
      'state /reloaded.json\n');
    assert.ok(slotHolds(reloaded), 'the slot is empty after the reload');
  } finally {
    await player.end();
  }
});

// The server then has none of the game's files, only the test's script
// (which a page takes from its own site alone): every engine has only what
// its service worker kept.
inEngines('after the first visit the game plays without a network',
  { firefox: 'Firefox\'s worker keeps the 3,300 files one slow write at a time (minutes here): ' +
    'the same worker as in the two others; run there' },
  (engine) => withBrowser(engine, async (run) => {
    const served = join(scratch, `offline-${engine}`);
    symlinkSync(site, served);
    const own = await serve(served);
    try {
      const { tab, consoleLines } = await openPage(run, '', undefined, own.origin);
      const kept = await consoleLines.next('dressup-offline ', 180000);
      const [done, of] = kept.slice('dressup-offline '.length).split('/').map(Number);
      assert.equal(done, of, 'files kept of all');
      const empty = join(scratch, `empty-${engine}`);
      mkdirSync(empty);
      symlinkSync(empty, `${served}.new`);
      renameSync(`${served}.new`, served);
      const offline = tab.listen();
      // Into the wardrobe's second category: pictures never shown online.
      await tab.goto(`${own.origin}/?script=${own.script('frames 3\nclick Titlepanel1Dress\n' +
        'click Costab2\nframes 5\nstate /offline.json\n')}`);
      const state = stateOf(await offline.next('dressup-state '));
      assert.ok(objectNamed(state, 'DressButton2').activeInHierarchy, 'the dress category is open');
      assert.deepEqual(offline.lines.filter((l) => /^dressup: /.test(l)), []);
    } finally {
      own.stop();
    }
  }));

// Another build of the same game, laid out beside the first: its files
// linked under a tag of its own, its page and worker naming that tag.
function anotherBuild() {
  const [tag] = readdirSync(join(site, 'b'));
  const next = [...tag].reverse().join('');
  const folder = join(scratch, 'next');
  rmSync(folder, { recursive: true, force: true });
  mkdirSync(join(folder, 'b'), { recursive: true });
  execFileSync('cp', ['-as', join(site, 'b', tag), join(folder, 'b', next)]);
  for (const file of ['index.html', 'sw.js'])
    writeFileSync(join(folder, file), readFileSync(join(site, file), 'utf8').replaceAll(tag, next));
  for (const file of ['manifest.webmanifest', 'icon.png'])
    copyFileSync(join(site, file), join(folder, file));
  return { tag, next, folder };
}

// The builds whose files the page has read, from its own resource timing.
const buildsRead = (tab) => tab.evaluate(() => [...new Set(performance.getEntriesByType('resource')
  .map((e) => /\/b\/([0-9a-f]+)\//.exec(e.name)?.[1]).filter(Boolean))]);

// The replacing is the page's and its worker's own.
inEngines('a new build replaces the kept one whole, never mixed with it',
  onlyInChromium('the same page and worker as in chromium; run there'),
  (engine) => withBrowser(engine, async (run) => {
    const { tag, next, folder } = anotherBuild();
    try {
      const { tab, consoleLines } = await openPage(run);
      await consoleLines.next('dressup-offline ', 180000);
      symlinkSync(folder, `${live}.new`);
      renameSync(`${live}.new`, live);
      // The kept build plays on while the new one is fetched whole beside it.
      const kept = tab.listen();
      await tab.goto(`${server.origin}/?script=${server.script('frames 3\nclick Titlepanel1Dress\n' +
        'click Costab3\nframes 5\nstate /kept.json\n')}`);
      await kept.next('dressup-state ');
      assert.deepEqual(await buildsRead(tab), [tag]);
      for (let tries = 0; ; ++tries) {
        const waiting = await tab.evaluate(async () =>
          Boolean((await navigator.serviceWorker.getRegistration())?.waiting));
        if (waiting) break;
        assert.ok(tries < 120, 'the new build was never kept');
        await pause(500);
      }
      // The next visit starts the new build, and every file it reads is its own.
      const moved = tab.listen();
      await tab.goto(`${server.origin}/?script=${server.script('frames 3\nclick Titlepanel1Dress\n' +
        'click Costab4\nframes 5\nstate /moved.json\n')}`);
      await moved.next('dressup-state ');
      assert.deepEqual(await buildsRead(tab), [next]);
      assert.deepEqual(await tab.evaluate(() => caches.keys()), [`dressup-${next}`]);
    } finally {
      symlinkSync(site, `${live}.new`);
      renameSync(`${live}.new`, live);
    }
  }));

inEngines('a browser that refuses storage has the player told that progress is not kept',
  { webkit: 'WebKit\'s driver cannot run a script before the page\'s own' },
  (engine) => withBrowser(engine, async (run) => {
    const { consoleLines } = await openPage(run,
      `?script=${server.script('frames 3\nstate /refused.json\n')}&store=refused`, (page) =>
        page.evaluateOnNewDocument(() => {
          IDBFactory.prototype.open = () => { throw new DOMException('refused', 'UnknownError'); };
        }));
    const state = stateOf(await consoleLines.next('dressup-state '));
    const told = state.objects.filter((o) => o.activeInHierarchy && typeof o.text === 'string' &&
      /저장되지 않습니다|will not be saved/.test(o.text));
    assert.ok(told.length > 0, 'no shown text says progress is not kept');
  }));

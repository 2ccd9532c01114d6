// The player's progress in the page: a link runs no script but one of the
// page's own site, a script plays on a store of its own, writing its shots
// and states beside nothing kept, a database the browser takes away under
// the page is opened anew, and of two tabs of the game only one writes, the
// other offered to take over.
//   node --test tests/web/   (after tools/web.sh --build)
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { launch, listen, phone, serve } from './browser.mjs';

const repo = new URL('../..', import.meta.url).pathname;
const site = process.env.DRESSUP_WEB_SITE ?? join(repo, 'build-web/site');
let server;
before(async () => { server = await serve(site); });
after(() => server?.stop());

async function openPage(browser, query = '', prepare) {
  const page = await browser.newPage();
  await page.emulate({ viewport: phone, userAgent: 'Mozilla/5.0 (Linux; Android 13) Mobile' });
  if (prepare) await prepare(page);
  const consoleLines = listen(page);
  const requested = [];
  page.on('request', (r) => requested.push(r.url()));
  await page.goto(`${server.origin}/${query}`);
  return { page, consoleLines, requested };
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A file the page keeps in IndexedDB (the database is named by the store's
// folder): its time, size, digest and first bytes, or null.
function storedFile(page, database, path) {
  return page.evaluate((database, path) => new Promise((resolve, reject) => {
    const open = indexedDB.open(database);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) {
        db.close();
        resolve(null);
        return;
      }
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(path);
      get.onerror = () => reject(get.error);
      get.onsuccess = async () => {
        db.close();
        const entry = get.result;
        if (!entry?.contents) return resolve(null);
        const bytes = new Uint8Array(entry.contents);
        const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
        resolve({ time: entry.timestamp.getTime(), size: bytes.length,
          digest: Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join(''),
          head: new TextDecoder().decode(bytes.subarray(0, 15)) });
      };
    };
  }), database, path);
}

// The player's file once the page's copies have landed: the same twice, a
// second apart.
async function playerFile(page) {
  let last = null;
  for (let tries = 0; tries < 60; ++tries) {
    const file = await storedFile(page, '/save', '/save/prefs.sqlite3');
    if (file && JSON.stringify(file) === JSON.stringify(last)) return file;
    last = file;
    await pause(1000);
  }
  throw new Error('the player\'s progress never settled in IndexedDB');
}

test('a script from anywhere but the page\'s own site is refused and the game starts without it', async () => {
  const { browser, forget } = await launch();
  const other = server.origin.replace('127.0.0.1', 'localhost');
  const path = server.script('frames 1\nstate /ran.json\n');
  const cases = [
    ['a data: address', `data:text/plain;base64,${Buffer.from('state /ran.json\n').toString('base64')}`],
    ['a blob: address of the page\'s own site', `blob:${server.origin}/5e0b0b1e-0000-4000-8000-000000000000`],
    ['another site', `${other}${path}`],
    ['another site without its protocol', `//${other.slice('http://'.length)}${path}`],
    ['another protocol', `ftp://127.0.0.1${path}`],
  ];
  try {
    for (const [what, address] of cases) {
      const { page, consoleLines, requested } =
        await openPage(browser, `?script=${encodeURIComponent(address)}`);
      await consoleLines.next('dressup-first-frame ');
      await pause(1500);
      assert.ok(consoleLines.lines.some((l) => l.startsWith('dressup: the script ') &&
        l.includes('is refused')), `${what}: no console line says it is refused`);
      assert.ok(!consoleLines.lines.some((l) => l.startsWith('dressup-state ')), `${what}: it ran`);
      assert.ok(!requested.some((url) => url.startsWith(other) || url === address),
        `${what}: it was fetched`);
      await page.close();
    }
  } finally {
    await browser.close();
    forget();
  }
});

test('a script never touches the player\'s progress, whatever it does and wherever it writes', async () => {
  // Erasing everything, an unlock, and shots and states aimed at the
  // player's file: they land on the script's own store and scratch folder.
  const harm = 'frames 3\ncall Test Delall\nframes 3\nclick Titlepanel1Dress\nclick Costab1\n' +
    'click Headinpage2\nad complete\nclick HeadLock41\nwait 6\n' +
    'shot /save/prefs.sqlite3\nstate /save/prefs.sqlite3\nshot ../save/prefs.sqlite3\n' +
    'state save/prefs.sqlite3\nframes 3\nstate /done.json\n';
  const cases = [['on a fresh store', '', null], ['on a store of its name', '&store=harm', '/scripted/harm']];
  const { browser, forget } = await launch();
  try {
    const player = await openPage(browser);
    await player.consoleLines.next('dressup-first-frame ');
    const before = await playerFile(player.page);
    assert.equal(before.head, 'SQLite format 3');
    await player.page.close();
    for (const [what, store, database] of cases) {
      const { page, consoleLines } = await openPage(browser, `?script=${server.script(harm)}${store}`);
      for (let states = 0; states < 3; ++states) await consoleLines.next('dressup-state ');
      assert.equal(consoleLines.lines.filter((l) => l.startsWith('dressup-shot ')).length, 2, what);
      assert.deepEqual(await storedFile(page, '/save', '/save/prefs.sqlite3'), before, what);
      if (database) {
        const own = await storedFile(page, database, `${database}/prefs.sqlite3`);
        assert.equal(own?.head, 'SQLite format 3', `${what}: its own store was not kept`);
      }
      await page.close();
    }
  } finally {
    await browser.close();
    forget();
  }
});

const stateOf = (line) => JSON.parse(line.slice(line.indexOf(' ') + 1));

test('an unlock made after the browser deleted the page\'s database under it is kept', async () => {
  // The page waits in its first wait while the test takes the database away.
  const unlock = 'frames 3\nstate /before.json\nwait 5\nclick Titlepanel1Dress\nclick Costab1\n' +
    'click Headinpage2\nad complete\nclick HeadLock41\nwait 8\nstate /unlocked.json\n';
  const cases = [
    ['the site\'s storage cleared', async (page) => {
      const cdp = await page.target().createCDPSession();
      await cdp.send('Storage.clearDataForOrigin', { origin: server.origin, storageTypes: 'indexeddb' });
    }],
    ['the database deleted', (page) => page.evaluate((name) => new Promise((resolve, reject) => {
      const deleting = indexedDB.deleteDatabase(name);
      deleting.onsuccess = resolve;
      deleting.onerror = () => reject(deleting.error);
      deleting.onblocked = () => reject(new Error('the page\'s connection blocks the deletion'));
    }), '/scripted/deleted')],
  ];
  for (const [what, takeAway] of cases) {
    const { browser, forget } = await launch();
    try {
      const { page, consoleLines } =
        await openPage(browser, `?script=${server.script(unlock)}&store=deleted`);
      const before = stateOf(await consoleLines.next('dressup-state '));
      assert.equal(before.prefs.Head41, undefined, what);
      await takeAway(page);
      const unlocked = stateOf(await consoleLines.next('dressup-state ', 60000));
      assert.equal(unlocked.prefs.Head41, 1, `${what}: the item was not unlocked`);
      const message = unlocked.objects.find((o) => o.name === 'Custompaneltext').text;
      assert.match(message, /잠금해제 되었습니다/, `${what}: the panel says ${message}`);
      await page.close();
      const again = await openPage(browser, `?script=${server.script('frames 3\nstate /again.json\n')}` +
        '&store=deleted');
      const reloaded = stateOf(await again.consoleLines.next('dressup-state '));
      assert.equal(reloaded.prefs.Head41, 1, `${what}: the unlock was lost`);
    } finally {
      await browser.close();
      forget();
    }
  }
});

const objectNamed = (state, name) => state.objects.find((o) => o.name === name);

// The page's states so far, waiting until there are at least `count`.
async function statesOf(consoleLines, count, ms = 60000) {
  for (const end = Date.now() + ms; ;) {
    const states = consoleLines.lines.filter((l) => l.startsWith('dressup-state ')).map(stateOf);
    if (states.length >= count) return states;
    if (Date.now() > end) {
      throw new Error(`${states.length} states of ${count} within ${ms} ms; the last lines: ` +
        consoleLines.lines.filter((l) => !l.startsWith('dressup-state ')).slice(-6).join(' | '));
    }
    await pause(200);
  }
}
const shown = (state, name) => Boolean(objectNamed(state, name)?.activeInHierarchy);

test('two tabs of the game at once lose no saved change: the second is offered to take over', async () => {
  // Both tabs open on one store; tab A unlocks an item and saves slot 1,
  // then tab B saves slot 2 (taking the store over, which reads it afresh).
  // A third visit must have all three. A tab behind another draws no frames:
  // each script goes on while its tab is in front.
  const first = 'frames 3\nstate /a-start.json\nwait 2\nclick Titlepanel1Dress\nclick Costab1\n' +
    'click Headinpage2\nad complete\nclick HeadLock41\nwait 8\nclick Donebutton\nframes 3\n' +
    'click Titlepanel1Looks\nwait 2\nclick Lookslot1Save\nframes 10\nstate /a-saved.json\n' +
    'wait 30\nstate /a-after.json\n';
  const second = 'frames 3\nstate /b-start.json\nwait 5\nclick Titlepanel1Looks\nwait 2\n' +
    'click Lookslot2Save\nframes 10\nstate /b-saved.json\n';
  const { browser, forget } = await launch();
  try {
    const a = await openPage(browser, `?script=${server.script(first)}&store=two`);
    await statesOf(a.consoleLines, 1);
    const b = await openPage(browser, `?script=${server.script(second)}&store=two`);
    const [bStart] = await statesOf(b.consoleLines, 1);
    await a.page.bringToFront();
    const [, aSaved] = await statesOf(a.consoleLines, 2);
    assert.equal(aSaved.prefs.Head41, 1);
    assert.ok(shown(aSaved, 'Lookslot1Load'), 'tab A did not save slot 1');

    await b.page.bringToFront();
    const offered = shown(bStart, 'Elsewherepanel');
    if (offered) {
      const box = await b.page.$eval('#canvas', (c) => {
        const r = c.getBoundingClientRect();
        return { x: r.left, y: r.top, scale: r.width / 720 };
      });
      const [x, y] = objectNamed(bStart, 'Elsewherehere').position;
      await b.page.touchscreen.tap(box.x + x * box.scale, box.y + y * box.scale);
    }
    // Taking over loads the tab anew, and its script runs again.
    let bSaved;
    for (let count = 2; !bSaved; ++count)
      bSaved = (await statesOf(b.consoleLines, count)).find((st) => shown(st, 'Lookslot2Save') &&
        shown(st, 'Lookslot2Load'));
    await a.page.bringToFront();
    const [, , aAfter] = await statesOf(a.consoleLines, 3);
    await a.page.close();
    await b.page.close();

    const visit = await openPage(browser, `?script=${server.script('frames 3\nclick Titlepanel1Looks\n' +
      'wait 2\nstate /visit.json\n')}&store=two`);
    const [later] = await statesOf(visit.consoleLines, 1);
    assert.equal(later.prefs.Head41, 1, 'the unlock of tab A was lost');
    assert.ok(shown(later, 'Lookslot1Load'), 'the slot tab A saved was lost');
    assert.ok(shown(later, 'Lookslot2Load'), 'the slot tab B saved was lost');

    assert.ok(offered, 'tab B was not offered to take over');
    assert.match(objectNamed(bStart, 'Elsewheretext').text, /다른 탭에서 열려 있습니다/);
    assert.ok(!shown(bSaved, 'Elsewherepanel'), 'tab B still shows the panel after taking over');
    assert.equal(bSaved.prefs.Head41, 1, 'tab B did not read the store afresh');
    assert.ok(shown(aAfter, 'Elsewherepanel'), 'tab A was not told it stopped saving');
    assert.match(objectNamed(aAfter, 'Elsewheretext').text, /저장되지 않습니다/);
  } finally {
    await browser.close();
    forget();
  }
});

test('a tab that does not answer has the progress taken from it, and says so', async () => {
  // Tab A hears no other tab (a hung tab, or one whose messages never come).
  const deaf = (page) => page.evaluateOnNewDocument(() => {
    window.BroadcastChannel = class { postMessage() {} close() {} };
  });
  const script = 'frames 3\nstate /start.json\nwait 15\nstate /end.json\n';
  const { browser, forget } = await launch();
  try {
    const a = await openPage(browser, `?script=${server.script(script)}&store=deaf`, deaf);
    await statesOf(a.consoleLines, 1);
    const b = await openPage(browser, `?script=${server.script(script)}&store=deaf`);
    const [offered] = await statesOf(b.consoleLines, 1);
    assert.ok(shown(offered, 'Elsewherepanel'), 'tab B was not offered to take over');
    await b.page.evaluate(() => window.dressupPage.takeOver());
    const [, taken] = await statesOf(b.consoleLines, 2);
    assert.ok(!shown(taken, 'Elsewherepanel'), 'tab B did not take the progress');
    await a.page.bringToFront();
    const [, told] = await statesOf(a.consoleLines, 2);
    assert.ok(shown(told, 'Elsewherepanel'), 'tab A was not told it stopped saving');
    assert.match(objectNamed(told, 'Elsewheretext').text, /저장되지 않습니다/);
    assert.ok(a.consoleLines.lines.some((l) => l.startsWith('dressup: another tab took the progress')));
  } finally {
    await browser.close();
    forget();
  }
});

// The player's progress in the page: a link runs no script but one of the
// page's own site, a script plays on a store of its own, writing its shots
// and states beside nothing kept, and a database the browser takes away
// under the page is opened anew.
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

async function openPage(browser, query = '') {
  const page = await browser.newPage();
  await page.emulate({ viewport: phone, userAgent: 'Mozilla/5.0 (Linux; Android 13) Mobile' });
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

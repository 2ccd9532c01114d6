// The page around the game: fetches the files the first screen needs (with a
// loading bar), keeps progress in IndexedDB, fetches any other file when the
// game first opens it, turns the browser's back button into the game's Esc,
// and runs a script given as ?script=PATH, printing its shots and states on
// the console. It lives in its build's folder (b/TAG/) and takes every file
// from there, so a page never mixes two builds.
//
// A script runs only from the page's own site, on a store of its own: a link
// from anywhere else could otherwise unlock or erase a player's progress.
// One tab writes a store at a time; another is told, and may take it over.
'use strict';
(() => {
  const base = new URL('.', document.currentScript.src).href;
  const root = '/game';
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const bar = document.getElementById('bar');
  const percent = document.getElementById('percent');
  const message = document.getElementById('message');
  const pictureBound = 64 << 20; // the game reads no larger picture
  let list = null;         // files.json
  const here = new Set();  // game files written to the game's file system
  const arriving = new Map();
  const failed = new Set(); // files that could not be fetched: not asked for again

  // What the page says on the console; its last lines are also kept, for a
  // driver that cannot read the browser's console (WebKit's).
  const said = [];
  let saidCount = 0;
  const say = (level, text) => {
    console[level](text);
    said.push(text);
    ++saidCount;
    if (said.length > 32) said.shift();
  };
  const tell = (text) => { message.textContent = text; };
  const fail = (text) => { say('error', `dressup: ${text}`); tell(text); };

  const urlOf = (rel) => base + rel;
  // The first screen's files, asked for by the page's head (index.html): each
  // answer is taken once, and any later fetch of the file is a new one.
  const early = window.dressupEarly ?? {};
  const fetchOf = (rel) => {
    const answer = early[rel];
    delete early[rel];
    return answer ?? fetch(urlOf(rel));
  };

  async function fetchBytes(rel, onBytes) {
    const response = await fetchOf(rel);
    if (response.status === 404) moveToNewerBuild(false).catch(() => {});
    if (!response.ok) throw new Error(`${rel}: ${response.status} ${response.statusText}`);
    if (!onBytes || !response.body) return new Uint8Array(await response.arrayBuffer());
    const parts = [];
    let length = 0;
    for (const reader = response.body.getReader(); ;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      length += value.length;
      onBytes(value.length);
    }
    const bytes = new Uint8Array(length);
    let at = 0;
    for (const p of parts) { bytes.set(p, at); at += p.length; }
    return bytes;
  }

  function writeGameFile(rel, bytes) {
    const path = `${root}/${rel}`;
    FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
    FS.writeFile(path, bytes);
    here.add(rel);
  }

  // The first screen's files, in one pack, with the bar counting its bytes.
  async function fetchStart() {
    const total = list.start.reduce((sum, rel) => sum + list.files[rel], 0);
    let received = 0;
    const show = () => {
      const p = total ? Math.min(100, Math.floor((received * 100) / total)) : 100;
      bar.style.width = `${p}%`;
      percent.textContent = `${p}%`;
    };
    const pack = await fetchBytes('start.pack', (n) => { received += n; show(); });
    if (pack.length !== total) throw new Error(`start.pack: ${pack.length} bytes of ${total}`);
    let at = 0;
    return list.start.map((rel) => {
      const bytes = pack.subarray(at, at + list.files[rel]);
      at += bytes.length;
      return [rel, bytes];
    });
  }

  // A newer build than this page's, kept whole by its service worker, takes
  // over and the page reloads into it: at the start of a visit, or when this
  // build's files are gone from the server. Without a newer build kept the
  // page stays as it is, so a server missing a file never makes it loop.
  let moving = false;
  async function moveToNewerBuild(onlyIfKept) {
    if (moving || !navigator.serviceWorker?.controller) return false;
    const registration = await navigator.serviceWorker.getRegistration();
    if (!registration) return false;
    if (!onlyIfKept && !registration.waiting && !registration.installing) await registration.update();
    const next = registration.waiting ?? (onlyIfKept ? null : registration.installing);
    if (!next || moving) return false;
    moving = true;
    navigator.serviceWorker.addEventListener('controllerchange', () => location.reload());
    const activate = () => next.postMessage({ takeOver: true });
    if (next.state === 'installed') activate();
    else next.addEventListener('statechange', () => { if (next.state === 'installed') activate(); });
    return true;
  }

  // The kept store's folder, which names its IndexedDB database; null before
  // it is mounted, and for a store kept in memory alone.
  let keptFolder = null;
  let populated = false; // whether the game's copy was read from it

  // The browser may close the database under the game (its storage cleared,
  // the database deleted): every copy through that connection fails from then
  // on. So the connection is let go then, and the next copy opens the
  // database anew and writes the whole store into it.
  function letConnectionGo(db) {
    if (!db || IDBFS.dbs[keptFolder] !== db) return;
    delete IDBFS.dbs[keptFolder];
    try { db.close(); } catch (e) { /* closed already */ }
  }

  function watchConnection() {
    const db = IDBFS.dbs[keptFolder];
    if (!db || db.dressupWatched) return;
    db.dressupWatched = true;
    db.addEventListener('close', () => letConnectionGo(db));
    // Another tab deleting or upgrading the database waits for this one to close.
    db.addEventListener('versionchange', () => letConnectionGo(db));
  }

  function syncStorage(populate) {
    return new Promise((resolve) => FS.syncfs(populate, (error) => {
      if (error) {
        say('error', `dressup: storage: ${error.message ?? error}`);
        letConnectionGo(IDBFS.dbs[keptFolder]);
      } else {
        watchConnection();
      }
      // What lands after another tab took the store over may be written over.
      resolve(!error && guard.writing);
    }));
  }

  // One tab of the game writes a store at a time: the first to open it holds
  // it (a Web Lock named by its folder) while it is open. Another tab is told
  // so through the game, which offers to play there instead: that tab loads
  // anew and asks the holder to let go; the holder copies what it has into the
  // store, stops copying, tells its player so and lets go, and the new tab
  // reads the store afresh. A holder that does not answer (a frozen tab) has
  // the lock taken from it after a while, and no copy of its own is told as
  // saved from then on. A browser without Web Locks writes from every tab.
  const letGoWaitMs = 4000;
  const guard = { name: null, writing: true, letGo: null };

  // Tells the game that another tab holds the store (1) or took it over (2).
  const tellHolder = (news) => Module._dressup_holder(news);

  function stopWriting() {
    if (!guard.writing) return;
    guard.writing = false;
    tellHolder(2);
  }

  // Resolves once this tab holds the store, or knows that another does.
  async function holdStore(store) {
    if (!store.kept || !navigator.locks) return;
    const name = `dressup-progress ${store.folder}`;
    guard.name = name;
    const takingOver = sessionStorage.getItem(name) === 'take over';
    sessionStorage.removeItem(name);
    const channel = new BroadcastChannel(name);
    channel.onmessage = async (e) => {
      if (e.data !== 'let go' || !guard.letGo) return;
      const letGo = guard.letGo;
      guard.letGo = null;
      // Before its first read the store is not the game's yet: nothing to copy.
      if (populated) await window.dressupPage.persist();
      stopWriting();
      letGo();
    };
    const held = await new Promise((resolve) => {
      // The lock is held until letGo, or until another tab takes it.
      const hold = (lock) => {
        resolve(lock !== null);
        return lock && new Promise((release) => { guard.letGo = release; });
      };
      const request = (options, granted) => navigator.locks.request(name, options, granted)
        .catch((e) => {
          if (options.signal?.aborted) return;
          console.error(`dressup: another tab took the progress over (${e.message})`);
          stopWriting();
        });
      if (!takingOver) {
        request({ ifAvailable: true }, hold);
        return;
      }
      const waiting = new AbortController();
      const timer = setTimeout(() => {
        waiting.abort();
        request({ steal: true }, hold);
      }, letGoWaitMs);
      request({ signal: waiting.signal }, (lock) => {
        clearTimeout(timer);
        return hold(lock);
      });
      channel.postMessage('let go');
    });
    if (!held) {
      guard.writing = false;
      tellHolder(1);
    }
  }

  // The script given as ?script=, when it is a path of this page's own site
  // (relative, absolute or the whole address); anything else is refused.
  function scriptAsked() {
    const asked = params.get('script');
    if (asked === null) return null;
    let url = null;
    try { url = new URL(asked, location.href); } catch (e) { /* refused below */ }
    // A blob: address carries the site it was made on, but not its protocol.
    if (url?.origin === location.origin && url.protocol === location.protocol) return url;
    say('error', `dressup: the script "${asked.slice(0, 200)}" is refused: ` +
      'only a script of this page\'s own site runs');
    return null;
  }

  // Which progress the game plays on: the player's own, or for a script the
  // store named by ?store=NAME (kept in the browser, so that a test can reload
  // it or open it in two tabs) or, without one, a fresh one for this page alone.
  function storeAsked(script) {
    if (!script) return { folder: '/save', kept: true };
    const name = params.get('store');
    if (name === null) return { folder: '/fresh', kept: false };
    if (/^[A-Za-z0-9_-]{1,64}$/.test(name)) return { folder: `/scripted/${name}`, kept: true };
    say('error', `dressup: the store name "${name.slice(0, 200)}" is refused ` +
      '(letters, digits, _ and - only): the script plays on a fresh store');
    return { folder: '/fresh', kept: false };
  }

  // The store's folder, in IndexedDB when kept (named by the folder); a
  // browser that refuses it leaves the game a folder it cannot write, and the
  // game tells the player progress is not kept.
  async function openStorage(store) {
    FS.mkdirTree(store.folder);
    if (!store.kept) return `${store.folder}/prefs.sqlite3`;
    if (navigator.storage?.persist) navigator.storage.persist().catch(() => {});
    try {
      FS.mount(IDBFS, {}, store.folder);
      keptFolder = store.folder;
      if (await syncStorage(true)) {
        populated = true;
        return `${store.folder}/prefs.sqlite3`;
      }
    } catch (e) {
      say('error', `dressup: storage: ${e.message}`);
    }
    try { FS.unmount(store.folder); } catch (e) { /* it was not mounted */ }
    FS.mkdir('/unwritable');
    FS.chmod('/unwritable', 0o555);
    return '/unwritable/none/prefs.sqlite3';
  }

  window.dressupPage = {
    said,
    get saidCount() { return saidCount; },
    // Whether the game can read path now, as it will ever be (a file that
    // could not be fetched is read as it is: the game tells it cannot use
    // it); if not, it is fetched meanwhile, once.
    request(path) {
      if (!path.startsWith(`${root}/`)) return true;
      const rel = path.slice(root.length + 1);
      if (here.has(rel) || failed.has(rel) || !list || !(rel in list.files)) return true;
      if (!arriving.has(rel)) {
        arriving.set(rel, fetchBytes(rel).then((bytes) => writeGameFile(rel, bytes), (e) => {
          say('error', `dressup: ${e.message}`);
          failed.add(rel);
        }).finally(() => arriving.delete(rel)));
      }
      return false;
    },
    // One copy into IndexedDB at a time: a call made during one waits for
    // the next, which every call made meanwhile shares; each promise answers
    // for a copy begun after its call.
    persist() {
      if (!guard.writing) return Promise.resolve(false);
      if (this.nextCopy) return this.nextCopy;
      const begin = () => {
        this.nextCopy = null;
        this.copying = syncStorage(false).finally(() => { this.copying = null; });
        return this.copying;
      };
      if (!this.copying) return begin();
      this.nextCopy = this.copying.then(begin);
      return this.nextCopy;
    },
    // The browser calls each frame of the game; the first drawn is told on
    // the console, and those after it are measured.
    frameBegins() {
      if (measured && this.shown) measured.frameStarts(performance.now());
    },
    frameEnds() {
      if (!this.shown) {
        this.shown = true;
        say('log', `dressup-first-frame ${Math.round(performance.now())}`);
        afterFirstFrame();
      }
      if (measured) measured.frameDone(performance.now());
    },
    frameWhole() {
      say('log', `dressup-whole-frame ${Math.round(performance.now())}`);
    },
    announce(tag, path, base64) {
      const bytes = FS.readFile(path);
      if (base64) {
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000)
          text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        say('log', `${tag} ${btoa(text)}`);
      } else {
        say('log', `${tag} ${JSON.stringify(JSON.parse(new TextDecoder().decode(bytes)))}`);
      }
    },
    // The phone's gallery, through the browser's file picker: the chosen PNG
    // goes into the game's files and to the game as a dropped picture. Past
    // the game's own bound only that much is copied; the game refuses it.
    pickPicture() {
      if (!this.picker) {
        this.picker = Object.assign(document.createElement('input'),
          { type: 'file', accept: 'image/png', hidden: true });
        document.body.appendChild(this.picker);
        this.picker.addEventListener('change', async () => {
          const file = this.picker.files?.[0];
          this.picker.value = '';
          if (!file) return;
          try {
            const bytes = new Uint8Array(await file.slice(0, pictureBound + 1).arrayBuffer());
            const name = file.name.replace(/[^A-Za-z0-9._-]/g, '_').slice(-80) || 'picture.png';
            FS.mkdirTree('/picked');
            const path = `/picked/${++this.pickedCount}-${name}`;
            FS.writeFile(path, bytes);
            const sp = stackSave();
            Module._dressup_picked(allocateUTF8OnStack(path));
            stackRestore(sp);
          } catch (e) {
            say('error', `dressup: the picture could not be read: ${e.message}`);
          }
        });
        this.pickedCount = 0;
      }
      this.picker.click();
    },
    // The player plays in this tab: it loads anew and takes the store over.
    takeOver() {
      if (!guard.name) return;
      sessionStorage.setItem(guard.name, 'take over');
      location.reload();
    },
    download(path, name) {
      const url = URL.createObjectURL(new Blob([FS.readFile(path)], { type: 'image/png' }));
      const a = document.createElement('a');
      a.href = url;
      a.download = name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(url), 10000);
    },
  };

  // With ?measure=1 the benchmark reads each frame's work (from the browser
  // handing the game its frame to the game returning it) and each
  // tap's latency (from the finger leaving the screen to the end of the first
  // frame that began after it, the frame that drew its effect).
  const measured = params.get('measure') === '1' ? {
    frames: [], taps: [], waiting: [], started: null,
    frameStarts(now) { this.started = now; },
    frameDone(now) {
      if (this.started === null) return;
      this.frames.push(now - this.started);
      const drawn = this.waiting.filter((t) => t < this.started);
      this.waiting = this.waiting.filter((t) => t >= this.started);
      for (const t of drawn) this.taps.push(now - t);
    },
  } : null;
  if (measured) {
    window.dressupMeasured = measured;
    canvas.addEventListener('touchend', (e) => measured.waiting.push(e.timeStamp), true);
  }

  // The size the canvas is shown at, in the device's pixels, which the game
  // draws its frame at (a browser scaling it would blur or break up the
  // labels): measured again when the canvas or the window changes size, or
  // the window moves to a screen of another density. (The device-pixel box
  // some browsers give is left alone: where a browser stands in for another
  // device, it is its own screen's, not the one the page is shown on.)
  const measure = () => {
    const r = canvas.getBoundingClientRect();
    window.dressupPage.shownSize =
      [Math.round(r.width * devicePixelRatio), Math.round(r.height * devicePixelRatio)];
  };
  measure();
  new ResizeObserver(measure).observe(canvas);
  window.addEventListener('resize', measure);
  const densityChanges = () => matchMedia(`(resolution: ${devicePixelRatio}dppx)`)
    .addEventListener('change', () => { measure(); densityChanges(); }, { once: true });
  densityChanges();

  // A tap must reach the game once: SDL makes the mouse press from the touch,
  // so the browser's own mouse events that follow a touch are not wanted.
  for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel'])
    canvas.addEventListener(type, (e) => e.preventDefault(), { passive: false });
  document.addEventListener('gesturestart', (e) => e.preventDefault());

  // The back button closes the topmost panel, as Esc does; the page stays.
  history.pushState({ dressup: true }, '');
  window.addEventListener('popstate', () => {
    if (window.Module?._dressup_back) Module._dressup_back();
    history.pushState({ dressup: true }, '');
  });

  const listReady = fetchOf('files.json').then((r) => {
    if (!r.ok) throw new Error(`files.json: ${r.status}`);
    return r.json();
  });
  const script = scriptAsked();
  // A redirect could lead anywhere: the script is only the address's own.
  const scriptReady = script
    ? fetch(script, { redirect: 'error', credentials: 'same-origin' }).then((r) => {
      if (!r.ok) throw new Error(`script ${script.pathname}: ${r.status}`);
      return r.text();
    })
    : Promise.resolve(null);

  // Once the first screen is up, the service worker keeps the whole build,
  // so that later visits play without a network.
  function keepForOffline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.addEventListener('message', (e) => {
      if (e.data?.of !== undefined) say('log', `dressup-offline ${e.data.kept}/${e.data.of}`);
    });
    navigator.serviceWorker.register('sw.js').then(() =>
      navigator.serviceWorker.ready).then((registration) => {
      registration.active.postMessage({ keep: Object.keys(list.files).map(urlOf) });
    }).catch((e) => say('error', `dressup: no offline copy: ${e.message}`));
  }

  // What the first frame does not need waits for it, so that the code gets
  // the whole network until then: the icon and the manifest a browser fetches
  // for its tab and its home screen, and the service worker with its copy.
  function afterFirstFrame() {
    document.querySelector('link[rel=icon]').href = 'icon.png';
    for (const [rel, href] of [['apple-touch-icon', 'icon.png'], ['manifest', 'manifest.webmanifest']])
      document.head.appendChild(Object.assign(document.createElement('link'), { rel, href }));
    keepForOffline();
  }

  // The first screen's files are fetched beside the game's code.
  const startReady = listReady.then((l) => { list = l; return fetchStart(); });

  async function start() {
    try {
      const [files, scriptText] = await Promise.all([startReady, scriptReady]);
      if (await moveToNewerBuild(true).catch(() => false)) return;
      // The other files are there, empty, until they are first read. Made
      // in their folder's node: thousands of whole-path lookups cost the
      // first screen a tenth of a second.
      const folders = new Map();
      for (const rel of Object.keys(list.files)) {
        const path = `${root}/${rel}`;
        const cut = path.lastIndexOf('/');
        const dir = path.slice(0, cut);
        if (!folders.has(dir)) {
          FS.mkdirTree(dir);
          folders.set(dir, FS.lookupPath(dir).node);
        }
        const folder = folders.get(dir);
        folder.node_ops.mknod(folder, path.slice(cut + 1), 0o100644, 0);
      }
      for (const [rel, bytes] of files) writeGameFile(rel, bytes);
      const store = storeAsked(script);
      await holdStore(store);
      const args = ['--root', root, '--pictures', '/captures', '--prefs', await openStorage(store)];
      if (scriptText !== null) {
        // Its shots and states go into a scratch folder, beside nothing kept.
        FS.mkdirTree('/scratch');
        FS.writeFile('/script.txt', scriptText);
        args.push('--script', '/script.txt');
      }
      loading.style.display = 'none';
      canvas.focus();
      say('log', `dressup-main ${Math.round(performance.now())}`);
      Module.callMain(args);
    } catch (e) {
      fail(`the game could not start: ${e.message}`);
    }
  }

  window.Module = {
    canvas,
    noInitialRun: true,
    // The game's log lines are what it tells while it plays, each tagged by
    // its part ("[ads] ..."): warnings at most, never the page's errors. A
    // failure the game cannot go on from comes as onAbort, an error.
    print: (text) => say('log', text),
    printErr: (text) => say('warn', text),
    onRuntimeInitialized: start,
    locateFile: (file) => urlOf(file),
    // The code is compiled as it arrives, from the head's fetch; when that
    // cannot be (a server that names another type), from its bytes.
    instantiateWasm(imports, receive) {
      const compiled = (response) => WebAssembly.instantiateStreaming(response, imports)
        .catch(() => fetch(urlOf('dressup.wasm'))
          .then((r) => { if (!r.ok) throw new Error(`dressup.wasm: ${r.status}`); return r.arrayBuffer(); })
          .then((bytes) => WebAssembly.instantiate(bytes, imports)));
      compiled(fetchOf('dressup.wasm')).then((result) => receive(result.instance),
        (e) => fail(`the game could not start: ${e.message}`));
      return {};
    },
    onAbort: (what) => fail(`the game stopped: ${what}`),
    dressupPage: window.dressupPage,
  };
  const game = document.createElement('script');
  game.src = urlOf('dressup.js');
  game.onerror = () => fail('dressup.js could not be fetched');
  document.body.appendChild(game);
})();

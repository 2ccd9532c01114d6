// The page around the game: fetches the files the first screen needs (with a
// loading bar), keeps progress in IndexedDB, fetches any other file when the
// game first opens it, turns the browser's back button into the game's Esc,
// and runs a script given as ?script=URL, printing its shots and states on
// the console.
'use strict';
(() => {
  const root = '/game';
  const save = '/save';
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const bar = document.getElementById('bar');
  const percent = document.getElementById('percent');
  const message = document.getElementById('message');
  let list = null;         // files.json
  const here = new Set();  // game files written to the game's file system
  const arriving = new Map();

  const tell = (text) => { message.textContent = text; };
  const fail = (text) => { console.error(`dressup: ${text}`); tell(text); };

  // The build's files are fetched under its name, so that a kept copy of
  // another build is never mixed in.
  const urlOf = (rel) => `${rel}?b=${list.build}`;

  async function fetchBytes(rel, onBytes) {
    const response = await fetch(urlOf(rel));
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

  // The first screen's files, side by side, with the bar counting their bytes.
  async function fetchStart() {
    const total = list.start.reduce((sum, rel) => sum + list.files[rel], 0);
    let received = 0;
    const show = () => {
      const p = total ? Math.min(100, Math.floor((received * 100) / total)) : 100;
      bar.style.width = `${p}%`;
      percent.textContent = `${p}%`;
    };
    const fetched = await Promise.all(list.start.map((rel) =>
      fetchBytes(rel, (n) => { received += n; show(); }).then((bytes) => [rel, bytes])));
    received = total;
    show();
    return fetched;
  }

  function syncStorage(populate) {
    return new Promise((resolve) => FS.syncfs(populate, (error) => {
      if (error) console.error(`dressup: storage: ${error.message ?? error}`);
      resolve(!error);
    }));
  }

  // The save folder in IndexedDB; a browser that refuses it leaves the game a
  // folder it cannot write, and the game tells the player progress is not kept.
  async function openStorage() {
    if (navigator.storage?.persist) navigator.storage.persist().catch(() => {});
    FS.mkdir(save);
    try {
      FS.mount(IDBFS, {}, save);
      if (await syncStorage(true)) return `${save}/prefs.sqlite3`;
    } catch (e) {
      console.error(`dressup: storage: ${e.message}`);
    }
    try { FS.unmount(save); } catch (e) { /* it was not mounted */ }
    FS.mkdir('/unwritable');
    FS.chmod('/unwritable', 0o555);
    return '/unwritable/none/prefs.sqlite3';
  }

  window.dressupPage = {
    fetchFile(path) {
      if (!path.startsWith(`${root}/`)) return Promise.resolve(false);
      const rel = path.slice(root.length + 1);
      if (here.has(rel)) return Promise.resolve(true);
      if (!list || !(rel in list.files)) return Promise.resolve(false);
      if (!arriving.has(rel)) {
        arriving.set(rel, fetchBytes(rel).then((bytes) => {
          writeGameFile(rel, bytes);
          return true;
        }, (e) => {
          console.error(`dressup: ${e.message}`);
          return false;
        }).finally(() => arriving.delete(rel)));
      }
      return arriving.get(rel);
    },
    persist: () => syncStorage(false),
    // After each frame the game is shown; the first is told on the console.
    nextFrame() {
      if (!this.shown) {
        this.shown = true;
        console.log(`dressup-first-frame ${Math.round(performance.now())}`);
      }
      return new Promise((resolve) => requestAnimationFrame(resolve));
    },
    announce(tag, path, base64) {
      const bytes = FS.readFile(path);
      if (base64) {
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000)
          text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        console.log(`${tag} ${btoa(text)}`);
      } else {
        console.log(`${tag} ${JSON.stringify(JSON.parse(new TextDecoder().decode(bytes)))}`);
      }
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

  const listReady = fetch('files.json', { cache: 'no-cache' }).then((r) => {
    if (!r.ok) throw new Error(`files.json: ${r.status}`);
    return r.json();
  });
  const scriptReady = params.get('script')
    ? fetch(params.get('script')).then((r) => {
      if (!r.ok) throw new Error(`script ${params.get('script')}: ${r.status}`);
      return r.text();
    })
    : Promise.resolve(null);

  // Once the first screen is up, the service worker keeps the whole build,
  // so that later visits play without a network.
  function keepForOffline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.addEventListener('message', (e) => {
      if (e.data?.of !== undefined) console.log(`dressup-offline ${e.data.kept}/${e.data.of}`);
    });
    navigator.serviceWorker.register(`sw.js?build=${list.build}`).then(() =>
      navigator.serviceWorker.ready).then((registration) => {
      registration.active.postMessage({ keep: Object.keys(list.files).map(urlOf) });
    }).catch((e) => console.error(`dressup: no offline copy: ${e.message}`));
  }

  // The first screen's files are fetched beside the game's code.
  const startReady = listReady.then((l) => { list = l; return fetchStart(); });

  async function start() {
    try {
      const [files, script] = await Promise.all([startReady, scriptReady]);
      // The other files are there, empty, until they are first read.
      for (const rel of Object.keys(list.files)) {
        const path = `${root}/${rel}`;
        FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
        FS.writeFile(path, new Uint8Array(0));
      }
      for (const [rel, bytes] of files) writeGameFile(rel, bytes);
      const args = ['--root', root, '--pictures', '/captures', '--prefs', await openStorage()];
      if (script !== null) {
        FS.writeFile('/script.txt', script);
        args.push('--script', '/script.txt');
      }
      loading.style.display = 'none';
      canvas.focus();
      Module.callMain(args);
      keepForOffline();
    } catch (e) {
      fail(`the game could not start: ${e.message}`);
    }
  }

  window.Module = {
    canvas,
    noInitialRun: true,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    onRuntimeInitialized: start,
    onAbort: (what) => fail(`the game stopped: ${what}`),
    dressupPage: window.dressupPage,
  };
  const game = document.createElement('script');
  game.src = 'dressup.js';
  game.onerror = () => fail('dressup.js could not be fetched');
  document.body.appendChild(game);
})();

// Keeps one build of the game for play without a network: the page and the
// first screen's files when it is installed, and every game file the page
// asks it to keep (once the first screen is up), fetched at low priority.
// Every file of a build lives in its own folder (b/TAG/), and a worker keeps
// only its own build's: a new build is a new worker with a cache of its own,
// which waits until a page asks it to take over, then replaces the old cache
// as a whole. Two builds are never mixed.
'use strict';
const build = '@BUILD@';
const cacheName = `dressup-${build}`;
const folder = new URL(`b/${build}/`, self.registration.scope).href;
const pageFiles = ['./', 'manifest.webmanifest', 'icon.png',
  ...['page.js', 'dressup.js', 'dressup.wasm', 'files.json', 'start.pack'].map((f) => folder + f)];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) =>
    cache.addAll(pageFiles.map((url) => new Request(url, { cache: 'no-cache' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(names
    .filter((name) => name.startsWith('dressup-') && name !== cacheName)
    .map((name) => caches.delete(name)))).then(() => self.clients.claim()));
});

async function keptOrFetched(request, keep) {
  const cache = await caches.open(cacheName);
  const kept = await cache.match(request, { ignoreVary: true });
  if (kept) return kept;
  const response = await fetch(request);
  if (keep && response.ok) await cache.put(request, response.clone());
  return response;
}

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  if (event.request.mode === 'navigate') {
    // The kept page starts the kept build; the network is asked only without one.
    event.respondWith(keptOrFetched(new Request('./'), true));
  } else if (!url.pathname.endsWith('/sw.js')) {
    // Another build's file is never kept here: it is that build's worker's.
    const ours = url.href.startsWith(folder) || pageFiles.includes(url.href);
    event.respondWith(keptOrFetched(event.request, ours));
  }
});

self.addEventListener('message', (event) => {
  if (event.data?.takeOver) {
    self.skipWaiting();
    return;
  }
  // {keep: [urls]}: fetched into the cache, four at a time, and the page
  // told how many were kept once all are.
  const urls = event.data?.keep?.filter?.((url) => String(url).startsWith(folder));
  if (!Array.isArray(urls)) return;
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    let kept = 0;
    let next = 0;
    // A few at a time, so that a slow network's round trips overlap.
    const keepNext = async () => {
      while (next < urls.length) {
        const url = urls[next++];
        try {
          if (!(await cache.match(url))) {
            const response = await fetch(url, { priority: 'low' });
            if (!response.ok) continue;
            await cache.put(url, response);
          }
          ++kept;
        } catch (e) {
          // Offline again: what is kept stays, the rest waits for the next visit.
        }
      }
    };
    await Promise.all(Array.from({ length: 4 }, keepNext));
    event.source?.postMessage({ kept, of: urls.length });
  })());
});

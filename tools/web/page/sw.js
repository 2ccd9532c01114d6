// Keeps one build of the game for play without a network: the page's own
// files when it is installed, and every game file the page asks it to keep
// (once the first screen is up), fetched at low priority. A new build is a
// new worker with a cache of its own, which replaces the old cache as a whole
// once it holds the new page: two builds are never mixed.
'use strict';
const build = new URL(self.location.href).searchParams.get('build') ?? 'none';
const cacheName = `dressup-${build}`;
const pageFiles = ['./', 'index.html', 'page.js', 'dressup.js', 'dressup.wasm', 'files.json',
  'manifest.webmanifest', 'icon.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(pageFiles))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(names
    .filter((name) => name.startsWith('dressup-') && name !== cacheName)
    .map((name) => caches.delete(name)))).then(() => self.clients.claim()));
});

// The list of files asks the network first, so that a new build is noticed.
async function listFirstFromNetwork(request) {
  const cache = await caches.open(cacheName);
  try {
    const response = await fetch(request);
    if (response.ok) await cache.put('files.json', response.clone());
    return response;
  } catch (e) {
    return (await cache.match('files.json')) ?? Response.error();
  }
}

async function keptOrFetched(request) {
  const cache = await caches.open(cacheName);
  const kept = await cache.match(request, { ignoreVary: true });
  if (kept) return kept;
  const response = await fetch(request);
  if (response.ok) await cache.put(request, response.clone());
  return response;
}

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  if (event.request.mode === 'navigate') event.respondWith(keptOrFetched(new Request('index.html')));
  else if (url.pathname.endsWith('/files.json')) event.respondWith(listFirstFromNetwork(event.request));
  else if (!url.pathname.endsWith('/sw.js')) event.respondWith(keptOrFetched(event.request));
});

// {keep: [urls]}: fetched into the cache, four at a time, and the page
// told how many were kept once all are.
self.addEventListener('message', (event) => {
  const urls = event.data?.keep;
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

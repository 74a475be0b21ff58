// The page's service worker: keeps every file of one build (files.json lists them) under that
// build's key, so that after one visit the page starts and plays with no server. Files named by
// their checksums come from the keep; the others (the page, its scripts, files.json) from the
// server while it answers, so that a new build is used at once, and from the keep when it does
// not. web.sh writes the build's key in here: a new build is a new worker, which replaces the
// old build's files.
'use strict';

const keep = 'snoff-@BUILD@';

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const response = await fetch('files.json', { cache: 'no-cache' });
    const list = await response.json();
    const cache = await caches.open(keep);
    // Revalidated, so that an old build's page files in the browser's cache are not kept.
    await cache.addAll(list.files.map((name) => new Request(name, { cache: 'no-cache' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('snoff-') && name !== keep) await caches.delete(name);
    await self.clients.claim();
  })());
});

// snoff.1a2b3c4d5e6f.wasm and the like.
const checksumNamed = /\.[0-9a-f]{12}\.[a-z]+$/;

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(keep);
    if (checksumNamed.test(url.pathname)) {
      const kept = await cache.match(request);
      if (kept) return kept;
      return fetch(request);
    }
    try {
      // Asked again each time (an unchanged file costs the server an answer without a body).
      return await fetch(url.href, { cache: 'no-cache' });
    } catch (error) {
      // The page with its query (?trace=1 and the like) is the page.
      const kept = request.mode === 'navigate'
        ? await cache.match('index.html')
        : await cache.match(request, { ignoreSearch: true });
      if (kept) return kept;
      throw error;
    }
  })());
});

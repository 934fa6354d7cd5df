// Marovane's service worker: it keeps the page's files, so that after one visit the game
// starts without the network and can be installed to a phone's home screen. The build
// (web/pack.mjs) writes in its version and each file with its SHA-256: every build has a
// cache of its own, named by its version, which takes a file only if it is that build's,
// so a page is only ever served the files of one build. A new build's worker fills its
// cache beside the old one and waits; the page offers to reload, and only then does the
// new worker take over and the old cache go.
'use strict';
const VERSION = '@VERSION@';
const DIGESTS = {'@DIGESTS@': ''};
const FILES = Object.keys(DIGESTS);
const CACHE = `marovane-${VERSION}`;

async function keep(cache, file) {
  // Checked with the server (the page's own download is usually still in the browser's
  // cache, and is not sent twice), and refused unless it is this build's.
  const response = await fetch(new Request(file, { cache: 'no-cache' }));
  if (!response.ok) throw new Error(`${file}: HTTP ${response.status}`);
  const digest = await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer());
  const hex = Array.from(new Uint8Array(digest), (byte) => byte.toString(16).padStart(2, '0')).join('');
  if (hex !== DIGESTS[file]) throw new Error(`${file} is not this build's (${VERSION}): the server has another`);
  await cache.put(file, response);
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => Promise.all(FILES.map((file) => keep(cache, file))))
    .catch(async (error) => {
      await caches.delete(CACHE);
      throw error;
    }));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('marovane-') && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

// The page's own files come from the cache (the page whatever its query, and the
// folder's address as the page); anything else goes to the network as usual.
const scope = new URL(self.registration.scope);
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let file = url.pathname.slice(scope.pathname.length);
  if (file === '' || file === 'index.html') file = 'marovane.html';
  if (!FILES.includes(file)) return;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(file))
    .then((response) => response || fetch(request)));
});

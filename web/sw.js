// The service worker: keeps the app and its content so that, after one
// visit, the app opens with the network off. tools/web.sh writes the
// build's version below, so that a new build replaces the old cache.
'use strict';
const VERSION = '@ZAMROSA_VERSION@';
const CACHE = `zamrosa-${VERSION}`;
const FILES = ['./', 'index.html', 'page.js', 'zamrosa.js', 'zamrosa.wasm', 'zamrosa.data',
               'DejaVuSans.ttf', 'manifest.webmanifest', 'icon.svg'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('zamrosa-') && k !== CACHE)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The app's own files from the cache (the page with any query is the
// page); anything else, such as a test's script, from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});

// The game's service worker: the page's files from the network when it answers (so a new build
// is picked up at once) and from its cache when it does not, so the game starts offline. The
// back end's requests (/v1/) are never cached: offline, the boards say they cannot be reached.
'use strict';
const CACHE = 'racer-v1';
const FILES = ['./', 'index.html', 'page.js', 'page.css', 'racer.js', 'racer.wasm', 'racer.data',
               'manifest.webmanifest', 'icons/racer-192.png', 'icons/racer-512.png'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(FILES); })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) { return name !== CACHE; })
      .map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin || url.pathname.startsWith('/v1/'))
    return;
  event.respondWith(fetch(event.request).then(function (answer) {
    if (answer.ok) {
      const copy = answer.clone();
      caches.open(CACHE).then(function (cache) { cache.put(event.request, copy); });
    }
    return answer;
  }).catch(function () {
    return caches.match(event.request, { ignoreSearch: true }).then(function (kept) {
      return kept || Response.error();
    });
  }));
});

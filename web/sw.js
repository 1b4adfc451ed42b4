// Fruit Cup's offline copy: the page and every file it needs, kept under a name of this build.
// Installed in full or not at all (each file checked against the build's own hash); while an
// older build has a page open, this one waits, and takes over on the next visit, so a page
// never mixes the files of two builds. Files it does not list (the remote configuration, ads)
// go to the network as they would without it.
'use strict';
const VERSION = 'fruitcup-@VERSION@';
const FILES = @FILES@;

const scope = () => self.registration.scope;
const named = new Map(FILES.map(([name, integrity]) => [name, integrity]));

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(VERSION).then((cache) => Promise.all(FILES.map(([name, integrity]) => {
    const url = new URL(name, scope()).href;
    // 'no-cache': asked of the server again (a 304 when it is the same file), never taken stale.
    return fetch(url, { cache: 'no-cache', integrity, credentials: 'same-origin' }).then((response) => {
      if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
      return cache.put(url, response);
    });
  }))).catch((err) => caches.delete(VERSION).then(() => { throw err; })));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((keys) => Promise.all(
    keys.filter((k) => k.startsWith('fruitcup-') && k !== VERSION).map((k) => caches.delete(k)))));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const base = new URL(scope());
  if (url.origin !== base.origin || !url.pathname.startsWith(base.pathname)) return;
  let name = url.pathname.slice(base.pathname.length);
  if (name === '') name = 'index.html';
  if (!named.has(name)) return;
  event.respondWith(caches.open(VERSION)
    .then((cache) => cache.match(new URL(name, base).href))
    .then((kept) => kept || fetch(request)));
});

// The page asks which build its saved copy is.
self.addEventListener('message', (event) => {
  if (event.data === 'version' && event.source) event.source.postMessage({ version: VERSION });
});

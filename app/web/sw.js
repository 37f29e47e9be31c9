// The game's service worker: keeps this build's files so that the next visit starts without the
// network. tools/web/finish_site.py fills in the build's version and files.
//
// A build is kept whole or not at all: its files go into a cache named after its version, and the
// worker takes over only once all of them are in. Requests for them are answered from that cache;
// anything else (a query the page adds, another file) goes to the network. A new build's worker
// installs beside the old one and removes the old cache when it takes over.
"use strict";
const kVersion = "@ATELIER_VERSION@";
const kFiles = @ATELIER_FILES@;
const kCache = `shoe-atelier-${kVersion}`;

self.addEventListener("install", (event) => {
  // "no-cache": the browser may answer from its own cache only after asking the server, so the
  // files kept are the server's current ones (most often a 304 of what the page just loaded).
  event.waitUntil(caches.open(kCache)
    .then((cache) => cache.addAll(kFiles.map((f) => new Request(f, { cache: "no-cache" }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("shoe-atelier-") && k !== kCache).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The page itself is kept as "./", whatever query it was opened with (?scene=, ?autoplay=).
  const scope = new URL(self.registration.scope);
  const key = request.mode === "navigate" && url.pathname === scope.pathname ? "./" : null;
  event.respondWith(caches.open(kCache).then((cache) =>
    cache.match(key || request, { ignoreSearch: key !== null }).then((kept) => kept || fetch(request))));
});

// The game's service worker: keeps a build's files so that the next visit starts without the
// network, and lets a visit with the network start the build the server has now.
// tools/web/finish_site.py fills in the build's version and files, and writes version.json.
//
// A build is kept whole or not at all: its files go into a cache named after its version, each
// checked against the build's own list, the page last (a cache holding the page holds the rest),
// and the worker takes over only once all of them are in. A new build's worker installs beside
// the old one and removes the old cache when it takes over.
//
// A page and its files always come from one build. Opening the page asks the server for its
// version first (kVersionWait at most): a version kept here is served from its cache; a version
// not kept yet is served from the network, files and all (the browser meanwhile installs that
// build's worker, which keeps it for the next visit); no answer (no network) starts the build kept
// here. The files a page asks for come from the build that page came from.
"use strict";
const kVersion = "@ATELIER_VERSION@";
// Each file kept, with the SHA-256 of its bytes (null: the page, which must name the version).
const kFiles = @ATELIER_FILES@;
const kPrefix = "shoe-atelier-";
const kCache = kPrefix + kVersion;
const kPage = "./";
// How long opening the page waits for the server's version before starting the kept build: a
// connection this slow would take longer still to bring the build itself.
const kVersionWait = 3000;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");
}

// One file of this build from the server, refused unless it is the file the build names.
async function fetchChecked(name, sha256) {
  // "no-cache": the browser may answer from its own cache only after asking the server.
  const response = await fetch(new Request(name, { cache: "no-cache" }));
  if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
  const bytes = await response.clone().arrayBuffer();
  if (sha256 === null) {
    if (!new TextDecoder().decode(bytes).includes(kVersion)) throw new Error(`${name} is not the page of build ${kVersion}`);
  } else if (hex(await crypto.subtle.digest("SHA-256", bytes)) !== sha256) {
    throw new Error(`${name} is not the file of build ${kVersion} (the server holds another build, or part of one)`);
  }
  return response;
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const names = Object.keys(kFiles).sort((a, b) => (a === kPage) - (b === kPage));
    const responses = await Promise.all(names.map((name) => fetchChecked(name, kFiles[name])));
    const cache = await caches.open(kCache);
    try {
      for (let i = 0; i < names.length; ++i) await cache.put(names[i], responses[i]);
    } catch (e) {
      await caches.delete(kCache);
      throw e;
    }
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith(kPrefix) && k !== kCache).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The build each page came from, by the page's client id (a few: pages are opened seldom). A page
// this worker did not open (it started before this worker took over, or the worker was restarted)
// is not in it; its files come from the network, or from the kept build without one.
const buildOfPage = new Map();
function remember(clientId, version) {
  if (!clientId) return;
  buildOfPage.set(clientId, version);
  if (buildOfPage.size > 16) buildOfPage.delete(buildOfPage.keys().next().value);
}

// The version the server holds, or null without an answer in kVersionWait.
async function serverVersion() {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), kVersionWait);
  try {
    const response = await fetch("version.json", { cache: "no-store", signal: controller.signal });
    if (!response.ok) return null;
    const version = (await response.json()).version;
    return typeof version === "string" ? version : null;
  } catch (e) {
    return null;
  } finally {
    clearTimeout(timer);
  }
}

// A cache holding a build whole (the page is put last), or null.
async function keptBuild(version) {
  if (!(await caches.has(kPrefix + version))) return null;
  const cache = await caches.open(kPrefix + version);
  return (await cache.match(kPage)) ? cache : null;
}

async function openPage(event) {
  const version = await serverVersion();
  if (version !== null) {
    const kept = await keptBuild(version);
    if (kept) {
      remember(event.resultingClientId, version);
      return kept.match(kPage);
    }
    // A build not kept yet: the page and its files from the network, as on a first visit.
    if (version !== kVersion) self.registration.update().catch(() => {});
    try {
      const response = await fetch(event.request);
      remember(event.resultingClientId, null);
      return response;
    } catch (e) {
      // The network went between the two answers: start the kept build after all.
    }
  }
  const kept = await keptBuild(kVersion);
  if (!kept) return fetch(event.request);
  remember(event.resultingClientId, kVersion);
  return kept.match(kPage);
}

async function openFile(event) {
  const request = event.request;
  const version = buildOfPage.has(event.clientId) ? buildOfPage.get(event.clientId) : undefined;
  if (version === null) return fetch(request);  // a page from the network: its files too
  if (version !== undefined) {
    const kept = await keptBuild(version);
    const file = kept && (await kept.match(request));
    if (file) return file;
    return fetch(request);
  }
  try {
    return await fetch(request);
  } catch (e) {
    const kept = await keptBuild(kVersion);
    const file = kept && (await kept.match(request));
    if (file) return file;
    throw e;
  }
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  // The page, whatever query it was opened with (?scene=, ?autoplay=).
  if (request.mode === "navigate" && url.pathname === scope.pathname) {
    event.respondWith(openPage(event));
    return;
  }
  if (url.search !== "" || !Object.prototype.hasOwnProperty.call(kFiles, url.pathname.slice(scope.pathname.length))) return;
  event.respondWith(openFile(event));
});

// The page's service worker: it keeps every file of the site the build laid, as one set, so that
// the page plays with the network off. The build writes its id and each file's SHA-256 in here
// (cmake/site_stamp.cmake). A new build is a new worker: it takes its whole set at its install,
// each file checked against its digest, so that a host caught half-way through an upload gives
// no set at all rather than a mixed one (the old set plays on, and the next visit tries again);
// and it waits to replace the old set until no page of the old is open, so that the page's next
// start is the new set's, whole, and no page ever runs files of both. Files that are
// not the build's (a script, a recording served beside the page, the game's files a host put in
// files/ for a first visit) go to the network as ever.
"use strict";

const BUILD = "@TUNDO_BUILD@";
const FILES = @TUNDO_FILES@;
const CACHE = "tundo-" + BUILD;
const SCOPE = new URL(self.registration.scope);

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, "0")).join("");
}

// A file of this build, fetched afresh: the one the server has now, or one a cache between
// kept, as long as it is this build's.
async function fetched(name) {
  const url = new URL(name, SCOPE).href;
  for (const mode of ["no-cache", "reload"]) {
    const response = await fetch(url, { cache: mode });
    if (!response.ok) throw new Error(name + ": " + response.status + " " + response.statusText);
    const digest = hex(await crypto.subtle.digest("SHA-256", await response.clone().arrayBuffer()));
    if (digest === FILES[name]) return [url, response];
  }
  throw new Error(name + " as served is not the one of build " + BUILD);
}

async function takeWhole() {
  const responses = await Promise.all(Object.keys(FILES).map(fetched));
  const cache = await caches.open(CACHE);
  try {
    for (const [url, response] of responses) await cache.put(url, response);
  } catch (error) {
    await caches.delete(CACHE);
    throw error;
  }
}

self.addEventListener("install", (event) => event.waitUntil(takeWhole()));

self.addEventListener("activate", (event) => event.waitUntil((async () => {
  for (const name of await caches.keys())
    if (name.startsWith("tundo-") && name !== CACHE) await caches.delete(name);
})()));

// The site's file a request names, if any: a page's address with a query is the page.
function siteFile(request) {
  const url = new URL(request.url);
  if (url.origin !== SCOPE.origin || !url.pathname.startsWith(SCOPE.pathname)) return null;
  const name = url.pathname.slice(SCOPE.pathname.length) || "index.html";
  if (!(name in FILES) || (url.search && request.mode !== "navigate")) return null;
  return new URL(name, SCOPE).href;
}

self.addEventListener("fetch", (event) => {
  const file = event.request.method === "GET" ? siteFile(event.request) : null;
  if (!file) return;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(file))
    .then((kept) => kept || fetch(event.request)));
});

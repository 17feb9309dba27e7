// The service worker: keeps the page's files, so that a second visit plays with no network and the
// page can be installed as an app. make-site stamps the build (a hash of the files) and their list;
// a new build is a new worker, which fills a cache of its own and then deletes the older ones.
"use strict";

const BUILD = "@BUILD@";
const FILES = ["@FILES@"];
const CACHE = `arcweavers-${BUILD}`;

self.addEventListener("install", (event) => {
  // Revalidated, not refetched: the files the page has just loaded come from the browser's cache.
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: "no-cache" }))))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith("arcweavers-") && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()),
  );
});

// The page and its files from the cache, whatever the address's parameters; anything else, or a
// file the cache lacks, from the network.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(request.mode === "navigate" ? "index.html" : request, { ignoreSearch: true }))
      .then((cached) => cached || fetch(request)),
  );
});

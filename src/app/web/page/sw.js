// Keeps one version of the page (its code, its data and the page itself) for play without a
// network. web_pack.py fills in the version and the SHA-256 of every file of it.
"use strict";
const VERSION = /*@VERSION@*/"dev";
const FILES = /*@FILES@*/{};
const CACHE = "stompline-" + VERSION;

async function sha256(buffer) {
  const digest = await crypto.subtle.digest("SHA-256", buffer);
  return Array.from(new Uint8Array(digest), function (b) { return b.toString(16).padStart(2, "0"); }).join("");
}

// Every file of this version, fetched together and checked against the hashes above, so a server
// caught half-way through an update is not kept as a mix of two versions: then nothing is kept and
// the browser tries again at the next visit.
async function fill() {
  const fetched = await Promise.all(Object.keys(FILES).map(async function (name) {
    const response = await fetch(name, { cache: "no-cache" });
    if (!response.ok) throw new Error(name + ": " + response.status);
    const body = await response.arrayBuffer();
    if (await sha256(body) !== FILES[name]) throw new Error(name + " is not the file of version " + VERSION);
    return [name, new Response(body, { headers: { "Content-Type": response.headers.get("Content-Type") || "" } })];
  }));
  const cache = await caches.open(CACHE);
  try {
    await Promise.all(fetched.map(function (f) { return cache.put(f[0], f[1]); }));
  } catch (e) {
    await caches.delete(CACHE);
    throw e;
  }
}

self.addEventListener("install", function (event) { event.waitUntil(fill()); });

// Only once no page of the old version is open (or a page asked to take this one before it
// started the game) does this version take over: the old versions' files go then.
self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.indexOf("stompline-") === 0 && n !== CACHE; })
      .map(function (n) { return caches.delete(n); }));
  }));
});

self.addEventListener("message", function (event) {
  if (event.data === "take-over") self.skipWaiting();
});

self.addEventListener("fetch", function (event) {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || url.pathname.indexOf(scope.pathname) !== 0) return;
  let name = url.pathname.slice(scope.pathname.length);
  if (request.mode === "navigate" || name === "") name = "index.html";
  if (!Object.prototype.hasOwnProperty.call(FILES, name)) return;
  event.respondWith(caches.open(CACHE).then(function (cache) { return cache.match(name); }).then(function (kept) {
    return kept || fetch(request);
  }));
});

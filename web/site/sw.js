// sw.js -- the service worker that lets the game start with no network.
// At the first visit it stores every file of the site in one cache named
// after the build; from then on it answers the site's requests from that
// cache alone. web/make-site.sh writes the release's version, the build's
// hash and its list of files below: a new build is a new worker, which fills a new cache of its
// own while the old one goes on serving the pages that already run, and
// deletes the old cache once it takes over (offline.js reloads a page that
// has not started its game yet). A page never gets files of two builds.
'use strict';

var VERSION = '@VERSION@';
var BUILD = '@BUILD@';
var FILES = ['@FILES@'];

// One site per folder: the cache's name holds the folder, so two builds
// served from two folders of one server keep their own.
var PREFIX = 'brax ' + self.registration.scope + ' ';
var CACHE = PREFIX + VERSION + ' ' + BUILD;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // Past the browser's HTTP cache: the files of this build, not older
    // copies it kept.
    return cache.addAll(FILES.map(function (file) {
      return new Request(new URL(file, self.registration.scope), { cache: 'reload' });
    }));
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf(PREFIX) === 0 && name !== CACHE;
    }).map(function (name) {
      return caches.delete(name);
    }));
  }).then(function () {
    return self.clients.claim();
  }));
});

// offline.js asks a waiting worker to take over while no game runs.
self.addEventListener('message', function (event) {
  if (event.data === 'take over') {
    self.skipWaiting();
  }
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || request.url.indexOf(self.registration.scope) !== 0) {
    return;
  }
  var url = new URL(request.url);
  url.search = '';
  url.hash = '';
  // The folder itself is its index.html.
  if (url.href === self.registration.scope) {
    url = new URL('index.html', self.registration.scope);
  }
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(url.href).then(function (hit) {
      return hit || fetch(request);
    });
  }));
});

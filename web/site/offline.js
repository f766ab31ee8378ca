// offline.js -- registers sw.js, the service worker that keeps the site
// for playing offline, and lets a new build take over. A new worker
// installs beside the old one; while the page has not started its game
// yet (the start prompt shows), it is told to take over and the page
// reloads, whole, from the new build; a running game is left alone and
// the new build comes with the next visit. Loaded by index.html.
'use strict';

(function () {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) {
    return;
  }
  var overlay = document.getElementById('overlay');
  var reloading = false;
  // The first worker also takes over (so the first visit is already kept),
  // which is no new build: only a page that had a worker reloads.
  var hadWorker = !!navigator.serviceWorker.controller;

  function gameRunning() {
    return overlay.hidden;
  }

  // A worker installed while another one controls the page is a new build.
  function offer(worker) {
    if (!worker || !navigator.serviceWorker.controller || gameRunning()) {
      return;
    }
    worker.postMessage('take over');
  }

  navigator.serviceWorker.addEventListener('controllerchange', function () {
    if (hadWorker && !reloading && !gameRunning()) {
      reloading = true;
      location.reload();
    }
  });

  window.addEventListener('load', function () {
    navigator.serviceWorker.register('sw.js').then(function (registration) {
      offer(registration.waiting);
      registration.addEventListener('updatefound', function () {
        var worker = registration.installing;
        worker.addEventListener('statechange', function () {
          if (worker.state === 'installed') {
            offer(worker);
          }
        });
      });
    }).catch(function (error) {
      console.warn('brax: no offline copy (' + error + ')');
    });
  });
})();

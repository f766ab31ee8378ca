// touch.js -- the handheld's controls on a touch screen: a d-pad, A, B,
// Start and Back drawn around the game, played by thumbs.
//
// The game learns nothing new: the controls are a gamepad in the standard
// layout that this script adds to what navigator.getGamepads() returns,
// the way SDL reads every browser pad, so each control does what the same
// button of a pad does on every screen (A fires and chooses, B brakes and
// goes to the next letter, Start goes on, pauses and ends an entry, Back
// leaves a menu). Keys could not: Start is Space on one screen and Escape
// on another. The game opens the pads the page has when it starts, so the
// pad is added at load on any device that can be touched, after the
// browser's own pads (a real pad pressed before the game starts stays the
// one the game plays with).
//
// The page counts as a touch device when its main pointer is coarse or at
// its first touch; the controls then show and html gets the class "touch"
// (touch.css lays the page out). Loaded before page.js, whose canvas fit
// runs again on the resize event sent after the layout changes.
'use strict';

(function () {
  // The standard layout's buttons.
  var A = 0, B = 1, BACK = 8, START = 9, UP = 12, DOWN = 13, LEFT = 14, RIGHT = 15;
  var BUTTON_COUNT = 17;
  // A touch nearer the d-pad's centre than this share of its half width
  // holds no direction; past it, eight sectors of 45 degrees hold one
  // direction or, on the diagonals, two.
  var DEAD_ZONE = 0.25;
  // A thumb sliding off the d-pad keeps it within this share of its size
  // around it, so a hurried slide does not drop the direction.
  var DPAD_MARGIN = 0.25;

  var coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
  var canTouch = coarse || navigator.maxTouchPoints > 0 || 'ontouchstart' in window;
  if (!canTouch || !navigator.getGamepads) {
    return;
  }

  // ---- the pad the game sees ---------------------------------------------

  var buttons = [];
  for (var i = 0; i < BUTTON_COUNT; i++) {
    buttons.push({ pressed: false, touched: false, value: 0 });
  }
  var browserPads = navigator.getGamepads.bind(navigator);
  // After the browser's own slots (Chromium always lists four), at a
  // place that never moves while the game runs.
  var padIndex = Math.max(4, browserPads().length);
  var pad = {
    id: 'brax touch controls (STANDARD GAMEPAD)',
    index: padIndex,
    connected: true,
    mapping: 'standard',
    timestamp: performance.now(),
    axes: [0, 0, 0, 0],
    buttons: buttons,
    vibrationActuator: null,
  };
  navigator.getGamepads = function () {
    var list = Array.prototype.slice.call(browserPads());
    while (list.length < padIndex) {
      list.push(null);
    }
    list[padIndex] = pad;
    return list;
  };

  // Sets the pad's buttons to held (an array of button indices); SDL
  // sees a change by the timestamp.
  function setPad(held) {
    var changed = false;
    for (var b = 0; b < BUTTON_COUNT; b++) {
      var down = held.indexOf(b) >= 0;
      if (buttons[b].pressed !== down) {
        buttons[b] = { pressed: down, touched: down, value: down ? 1 : 0 };
        changed = true;
      }
    }
    if (changed) {
      pad.timestamp = performance.now();
    }
  }

  // ---- the controls on the page --------------------------------------------

  var page = document.getElementById('page');

  function element(tag, id, className, text) {
    var e = document.createElement(tag);
    if (id) {
      e.id = id;
    }
    e.className = className || '';
    if (text) {
      e.textContent = text;
    }
    return e;
  }

  function control(name, label, button) {
    var e = element('div', 'touch-' + name, 'touch-button', label);
    e.setAttribute('data-button', String(button));
    e.setAttribute('aria-label', name);
    return e;
  }

  // Left: Back over the d-pad; right: Start over B and A.
  var left = element('div', 'touch-left', 'touch-side');
  var dpad = element('div', 'touch-dpad', '');
  var arms = {};
  [['up', UP, '▲'], ['left', LEFT, '◀'], ['right', RIGHT, '▶'], ['down', DOWN, '▼']].forEach(function (arm) {
    arms[arm[1]] = dpad.appendChild(element('div', 'dpad-' + arm[0], 'touch-arm', arm[2]));
  });
  left.appendChild(control('back', 'Back', BACK));
  left.appendChild(dpad);
  var right = element('div', 'touch-right', 'touch-side');
  right.appendChild(control('start', 'Start', START));
  var face = right.appendChild(element('div', 'touch-face', ''));
  face.appendChild(control('b', 'B', B));
  face.appendChild(control('a', 'A', A));
  left.hidden = true;
  right.hidden = true;
  page.appendChild(left);
  page.appendChild(right);
  var buttonElements = Array.prototype.slice.call(document.querySelectorAll('#page [data-button]'));

  // ---- touch mode ------------------------------------------------------------

  var on = false;

  function touchMode() {
    if (on) {
      return;
    }
    on = true;
    document.documentElement.classList.add('touch');
    left.hidden = false;
    right.hidden = false;
    window.dispatchEvent(new Event('resize'));
  }

  if (coarse) {
    touchMode();
  }

  // ---- touches -------------------------------------------------------------

  // What each finger on the page holds: identifier -> button indices.
  var held = {};

  // The directions a point on the d-pad holds.
  function directions(x, y, box) {
    var half = box.width / 2;
    var dx = (x - (box.left + half)) / half;
    var dy = (y - (box.top + box.height / 2)) / half;
    if (dx * dx + dy * dy < DEAD_ZONE * DEAD_ZONE) {
      return [];
    }
    // 0 is right, counting clockwise (y grows downwards) in eighths.
    var sector = Math.round(Math.atan2(dy, dx) / (Math.PI / 4));
    sector = (sector + 8) % 8;
    return [[RIGHT], [RIGHT, DOWN], [DOWN], [DOWN, LEFT], [LEFT], [LEFT, UP], [UP], [UP, RIGHT]][sector];
  }

  // The buttons a finger at (x, y) holds: the d-pad's directions (with a
  // margin around it), else the button under it, else none.
  function buttonsAt(x, y) {
    if (!left.hidden) {
      var box = dpad.getBoundingClientRect();
      var mx = box.width * DPAD_MARGIN, my = box.height * DPAD_MARGIN;
      if (x >= box.left - mx && x <= box.right + mx && y >= box.top - my && y <= box.bottom + my) {
        return directions(x, y, box);
      }
    }
    var under = document.elementFromPoint(x, y);
    var target = under && under.closest && under.closest('[data-button]');
    return target ? [Number(target.getAttribute('data-button'))] : [];
  }

  function onControls(x, y) {
    var under = document.elementFromPoint(x, y);
    return !!(under && under.closest && under.closest('.touch-side'));
  }

  // Pushes the union of every finger's buttons to the pad and the page.
  function update() {
    var all = [];
    Object.keys(held).forEach(function (id) {
      held[id].forEach(function (b) {
        if (all.indexOf(b) < 0) {
          all.push(b);
        }
      });
    });
    setPad(all);
    buttonElements.forEach(function (e) {
      e.classList.toggle('down', all.indexOf(Number(e.getAttribute('data-button'))) >= 0);
    });
    Object.keys(arms).forEach(function (b) {
      arms[b].classList.toggle('down', all.indexOf(Number(b)) >= 0);
    });
  }

  function releaseAll() {
    held = {};
    update();
  }

  // SDL takes every touch on the canvas for the game and keeps the
  // browser from zooming on it; this game reads no touch (the controls
  // are its pad), so they stop here, before the canvas's listeners, and
  // a pinch on the game zooms the page.
  var canvas = document.getElementById('canvas');
  function keepFromSdl(event) {
    if (event.target === canvas) {
      event.stopPropagation();
    }
  }

  document.addEventListener('touchstart', function (event) {
    keepFromSdl(event);
    touchMode();
    var mine = false;
    Array.prototype.forEach.call(event.changedTouches, function (t) {
      if (onControls(t.clientX, t.clientY)) {
        held[t.identifier] = buttonsAt(t.clientX, t.clientY);
        mine = true;
      }
    });
    // A touch on the controls is the game's alone: no click, no scroll,
    // no zoom, no selection. Elsewhere (the start prompt) it stays a tap.
    if (mine) {
      event.preventDefault();
      update();
    }
  }, { passive: false, capture: true });

  // While a finger holds the controls, no move is a scroll or a pinch;
  // with none on them, two fingers on the game or the page still zoom
  // it (touch.css keeps double taps from zooming).
  document.addEventListener('touchmove', function (event) {
    keepFromSdl(event);
    Array.prototype.forEach.call(event.changedTouches, function (t) {
      if (held[t.identifier]) {
        held[t.identifier] = buttonsAt(t.clientX, t.clientY);
      }
    });
    if (Object.keys(held).length > 0 && event.cancelable) {
      event.preventDefault();
    }
    update();
  }, { passive: false, capture: true });

  function lift(event) {
    keepFromSdl(event);
    var mine = false;
    Array.prototype.forEach.call(event.changedTouches, function (t) {
      if (held[t.identifier]) {
        delete held[t.identifier];
        mine = true;
      }
    });
    if (mine) {
      if (event.cancelable) {
        event.preventDefault();
      }
      update();
    }
  }
  document.addEventListener('touchend', lift, { passive: false, capture: true });
  document.addEventListener('touchcancel', lift, { passive: false, capture: true });

  // The page losing the focus or going out of sight ends every touch: the
  // browser may never tell it the fingers were lifted.
  window.addEventListener('blur', releaseAll);
  window.addEventListener('pagehide', releaseAll);
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) {
      releaseAll();
    }
  });
  document.addEventListener('contextmenu', function (event) {
    if (on) {
      event.preventDefault();
    }
  });
})();

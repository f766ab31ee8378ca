// page.js -- the page around the game: loads brax.js (the game, built by
// emscripten), shows the download's progress, starts the game at the
// player's first click or key (browsers let a page play sound only after
// one), scales the canvas, keeps the game's keys from scrolling the page,
// switches to full screen, and says in words when the game has ended or
// could not start. Every file it loads lies beside it, by a relative
// address, so the folder works from any path of any server.
'use strict';

(function () {
  var WIDTH = 320;
  var HEIGHT = 240;

  var screenBox = document.getElementById('screen');
  var canvas = document.getElementById('canvas');
  var overlay = document.getElementById('overlay');
  var message = document.getElementById('message');
  var bar = document.getElementById('bar');
  var barFill = document.getElementById('bar-fill');
  var again = document.getElementById('again');
  var fullScreenButton = document.getElementById('fullscreen');

  // loading -> ready (waiting for the player) -> playing -> ended
  var state = 'loading';

  function say(text) {
    message.textContent = text;
    overlay.hidden = false;
  }

  function progress(fraction) {
    var percent = Math.max(0, Math.min(100, Math.round(fraction * 100)));
    bar.hidden = false;
    barFill.style.width = percent + '%';
    bar.setAttribute('aria-valuenow', String(percent));
  }

  // The game is over, by its own end or a failure: the page says which and
  // offers to start again (a fresh page, so a fresh game).
  function end(text) {
    if (state === 'ended') {
      return;
    }
    state = 'ended';
    bar.hidden = true;
    say(text);
    again.hidden = false;
    again.focus();
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
    }
  }

  again.addEventListener('click', function (event) {
    event.stopPropagation();
    location.reload();
  });

  // ---- the canvas's size -----------------------------------------------

  // The largest whole multiple of 320 x 240 that fits beside the controls
  // (or the whole screen in full screen), square pixels kept crisp by the
  // style sheet's image-rendering; a window too small for 1x gets the
  // largest smaller size. Whole in the screen's own pixels: a phone with
  // 3 of them to a CSS pixel shows the game 4 times as 1.33 CSS times.
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var factor = Math.min(screenBox.clientWidth * ratio / WIDTH, screenBox.clientHeight * ratio / HEIGHT);
    if (factor >= 1) {
      factor = Math.floor(factor);
    }
    canvas.style.width = WIDTH * factor / ratio + 'px';
    canvas.style.height = HEIGHT * factor / ratio + 'px';
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
    } else if (screenBox.requestFullscreen) {
      screenBox.requestFullscreen().catch(function () {});
    }
    canvas.focus();
  }
  fullScreenButton.addEventListener('click', toggleFullScreen);

  // ---- keys ------------------------------------------------------------

  // Keys that scroll a page; the game uses the arrows and Space.
  var SCROLL_KEYS = {
    ArrowUp: true, ArrowDown: true, ArrowLeft: true, ArrowRight: true,
    ' ': true, PageUp: true, PageDown: true, Home: true, End: true,
  };

  function isFullScreenKey(event) {
    return event.key === 'F11' || (event.key === 'Enter' && event.altKey);
  }

  // Listening on window while capturing, this runs before the game's own
  // listeners (SDL's, also on window, added later): the full-screen keys
  // stop here and never reach the game, as on a desktop.
  window.addEventListener('keydown', function (event) {
    if (isFullScreenKey(event)) {
      event.preventDefault();
      event.stopImmediatePropagation();
      if (!event.repeat) {
        toggleFullScreen();
      }
      return;
    }
    if (SCROLL_KEYS[event.key]) {
      event.preventDefault();
    }
    if (state === 'ready' && !event.repeat) {
      start();
    }
  }, true);
  window.addEventListener('keyup', function (event) {
    if (isFullScreenKey(event) || event.key === 'F11') {
      event.preventDefault();
      event.stopImmediatePropagation();
    }
  }, true);

  // ---- starting --------------------------------------------------------

  function start() {
    if (state !== 'ready') {
      return;
    }
    state = 'playing';
    overlay.hidden = true;
    canvas.focus();
    // Outside the event that started it: the game then sees only the keys
    // pressed from now on.
    setTimeout(run, 0);
  }

  // Runs main. It returns here at its first wait and goes on whenever the
  // browser wakes it (ASYNCIFY); when it has returned for good, nothing in
  // emscripten ends the program, so the page ends it: exit runs the game's
  // exit handler (SDL shut down, sound closed), then onExit.
  function run() {
    var Module = window.Module;
    Module.callMain([]);
    if (typeof Asyncify !== 'object' || !Asyncify.currData) {
      return;
    }
    Asyncify.whenDone().then(function (status) {
      try {
        Module._exit(status);
      } catch (thrown) {
        // Emscripten ends exit by throwing its ExitStatus.
      }
      end(status === 0 ? 'The game has ended.' : 'The game stopped with an error (exit status ' + status + ').');
    }, function (error) {
      end('The game stopped with an error (' + error + ').');
    });
  }

  overlay.addEventListener('click', function () {
    if (state === 'ready') {
      start();
    } else if (state === 'playing') {
      canvas.focus();
    }
  });
  canvas.addEventListener('contextmenu', function (event) {
    event.preventDefault();
  });

  // A gamepad's button starts the game too. The browser shows the page a
  // pad only after one of its buttons was pressed here, and the game sees
  // the pads the page had when it started.
  function watchGamepads() {
    if (state !== 'ready') {
      return;
    }
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (var i = 0; i < pads.length; i++) {
      var pad = pads[i];
      if (pad && pad.buttons.some(function (b) { return b.pressed; })) {
        start();
        return;
      }
    }
    requestAnimationFrame(watchGamepads);
  }

  // ---- loading ---------------------------------------------------------

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    state = 'ended';
    bar.hidden = true;
    say('This browser cannot run WebAssembly, which brax needs. ' +
        'A current version of any major browser can: please open this page in one.');
    return;
  }

  window.addEventListener('error', function (event) {
    if (state === 'loading' || state === 'ready') {
      end('The game could not be loaded: ' + event.message + '. Reload the page to try again.');
    } else if (state === 'playing') {
      end('The game stopped with an error: ' + event.message);
    }
  });

  window.Module = {
    canvas: canvas,
    print: function (text) {
      console.log(text);
    },
    printErr: function (text) {
      console.warn(text);
    },
    // Emscripten reports the data download as "… (loaded/total)".
    setStatus: function (text) {
      var parts = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (parts && state === 'loading') {
        progress(Number(parts[1]) / Number(parts[2]));
      }
    },
    onRuntimeInitialized: function () {
      if (state !== 'loading') {
        return;
      }
      state = 'ready';
      progress(1);
      bar.hidden = true;
      say('click or press a key to play');
      watchGamepads();
    },
    onExit: function (status) {
      end(status === 0 ? 'The game has ended.' : 'The game stopped with an error (exit status ' + status + ').');
    },
    onAbort: function (what) {
      if (state === 'loading') {
        end('The game could not be loaded (' + what + '). Reload the page to try again.');
      } else {
        end('The game stopped with an error (' + what + ').');
      }
    },
  };

  say('Loading…');
  progress(0);
  var script = document.createElement('script');
  script.src = 'brax.js';
  script.onerror = function () {
    end('The game could not be downloaded (brax.js). Check the connection and reload the page.');
  };
  document.body.appendChild(script);
})();

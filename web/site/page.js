// page.js -- the page around the game: loads brax.js (the game, built by
// emscripten), shows the download's progress, starts the game at the
// player's first click, tap or key (browsers let a page play sound only
// after one), scales the canvas, keeps the game's keys from scrolling the
// page, switches to full screen where the browser can, switches the sound
// on and off, and says in words when the game has ended or could not
// start. Every file it loads lies beside it, by a relative address, so the
// folder works from any path of any server.
//
// The sound: Safari (every browser on an iPhone or iPad) lets a page's
// AudioContext run only when it is resumed inside the handler of a tap or
// key itself; a resume later, or from a tap on the canvas that the game
// reads, leaves it silent. So the page makes the context in the handler of
// the Play button (or of the first key) and hands it to SDL2, which uses
// the context it finds in Module.SDL2.
'use strict';

(function () {
  var WIDTH = 320;
  var HEIGHT = 240;
  // The rate the game mixes its sound at, Hz (AUDIO_RATE in
  // src/platform/sound.cpp).
  var GAME_SOUND_RATE = 22050;

  var screenBox = document.getElementById('screen');
  var canvas = document.getElementById('canvas');
  var overlay = document.getElementById('overlay');
  var message = document.getElementById('message');
  var bar = document.getElementById('bar');
  var barFill = document.getElementById('bar-fill');
  var again = document.getElementById('again');
  var fullScreenButton = document.getElementById('fullscreen');
  var fullScreenLine = document.getElementById('fullscreen-line');
  var playButton = document.getElementById('play');
  var soundButton = document.getElementById('sound');
  // localStorage's key for the sound switch: 'off' while silenced.
  var SOUND_SETTING = 'brax-sound';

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
    playButton.hidden = true;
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
    screenBox.classList.add('sized');
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();

  // An iPhone has no Fullscreen API: there the page offers no control that
  // cannot work, and added to the home screen (the manifest's display) the
  // game has the whole screen anyway.
  var canFullScreen = typeof screenBox.requestFullscreen === 'function' &&
    typeof document.exitFullscreen === 'function';
  fullScreenLine.hidden = !canFullScreen;

  function toggleFullScreen() {
    if (!canFullScreen) {
      return;
    }
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
    } else {
      screenBox.requestFullscreen().catch(function () {});
    }
    canvas.focus();
  }
  fullScreenButton.addEventListener('click', toggleFullScreen);

  // ---- sound -------------------------------------------------------------

  var soundOn = true;
  try {
    soundOn = localStorage.getItem(SOUND_SETTING) !== 'off';
  } catch (refused) {
    // Storage switched off: the switch works, unremembered.
  }
  // The context and the gain node the switch turns, once made.
  var audio = null;

  function showSound() {
    soundButton.textContent = soundOn ? 'Sound: on' : 'Sound: off';
    soundButton.setAttribute('aria-pressed', soundOn ? 'true' : 'false');
    if (audio) {
      audio.gain.gain.value = soundOn ? 1 : 0;
    }
  }

  function toggleSound() {
    soundOn = !soundOn;
    try {
      localStorage.setItem(SOUND_SETTING, soundOn ? 'on' : 'off');
    } catch (refused) {
      // Kept for this visit only.
    }
    showSound();
  }
  soundButton.addEventListener('click', function () {
    toggleSound();
    if (state === 'playing') {
      canvas.focus();
    }
  });
  showSound();

  // Called in the handler of the tap, click or key that starts the game.
  // SDL2 connects the game's sound to the context's destination: here
  // that is the switch's gain node, so the switch silences the game
  // without the game knowing and the context keeps running (a suspended
  // one would be resumed by SDL2's own resume-on-input).
  function startSound() {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (audio || !Context) {
      return;
    }
    var context;
    try {
      // At the game's own rate, SDL hands its sound over as it is and the
      // browser resamples it for the device, off the page's thread; at the
      // device's rate SDL would resample every buffer in the page's script.
      context = new Context({ sampleRate: GAME_SOUND_RATE });
    } catch (rateRefused) {
      try {
        context = new Context();
      } catch (refused) {
        return;
      }
    }
    var gain = context.createGain();
    gain.connect(context.destination);
    Object.defineProperty(context, 'destination', { value: gain });
    audio = { context: context, gain: gain };
    showSound();
    if (context.state !== 'running' && context.resume) {
      context.resume().catch(function () {});
      resumeOnInput(context);
    }
    window.Module.SDL2 = window.Module.SDL2 || {};
    window.Module.SDL2.audioContext = context;
  }

  // A game started by a gamepad's button (which browsers do not count as
  // a gesture), or by a key they do not count (Escape), has its context
  // waiting: the next tap, click or key resumes it, in its own handler.
  var RESUME_EVENTS = ['keydown', 'mousedown', 'pointerup', 'touchend', 'click'];
  function resumeOnInput(context) {
    function resume() {
      if (context.state === 'running' || context.state === 'closed') {
        RESUME_EVENTS.forEach(function (type) {
          document.removeEventListener(type, resume, true);
        });
        return;
      }
      context.resume().catch(function () {});
    }
    RESUME_EVENTS.forEach(function (type) {
      document.addEventListener(type, resume, true);
    });
  }

  // Asks the browser to keep the stored high-score table when it clears
  // storage to free space (it may still, see docs/browser.md).
  function keepStorage() {
    if (navigator.storage && typeof navigator.storage.persist === 'function') {
      navigator.storage.persist().catch(function () {});
    }
  }

  // ---- keys ------------------------------------------------------------

  // Keys that scroll a page; the game uses the arrows and Space.
  var SCROLL_KEYS = {
    ArrowUp: true, ArrowDown: true, ArrowLeft: true, ArrowRight: true,
    ' ': true, PageUp: true, PageDown: true, Home: true, End: true,
  };

  // Keys that do not start the game at the prompt: held alone they are
  // the first half of a shortcut (Alt+Enter, Ctrl+R, ...), not a press.
  var NOT_A_START = {
    Alt: true, AltGraph: true, Control: true, Shift: true, Meta: true, OS: true,
    CapsLock: true, NumLock: true, ScrollLock: true, Fn: true, Tab: true, Unidentified: true,
  };

  function isFullScreenKey(event) {
    return event.key === 'F11' || (event.key === 'Enter' && event.altKey);
  }

  function isSoundKey(event) {
    return (event.key === 'm' || event.key === 'M') && !event.altKey && !event.ctrlKey && !event.metaKey;
  }

  // The keys (by event.code) whose press the page kept from the game: their
  // release is kept too, whatever was let go first (Alt before Enter).
  var kept = {};

  function keep(event) {
    event.preventDefault();
    event.stopImmediatePropagation();
  }

  // Listening on window while capturing, this runs before the game's own
  // listeners (SDL's, also on window, added later): the full-screen keys
  // and the sound key stop here and never reach the game.
  window.addEventListener('keydown', function (event) {
    if (isFullScreenKey(event) || isSoundKey(event)) {
      keep(event);
      kept[event.code] = true;
      if (!event.repeat) {
        if (isFullScreenKey(event)) {
          toggleFullScreen();
        } else {
          toggleSound();
        }
      }
      return;
    }
    if (SCROLL_KEYS[event.key]) {
      event.preventDefault();
    }
    if (state === 'ready' && !event.repeat && !NOT_A_START[event.key]) {
      start();
    }
  }, true);
  window.addEventListener('keyup', function (event) {
    if (kept[event.code] || isFullScreenKey(event) || isSoundKey(event)) {
      delete kept[event.code];
      keep(event);
    }
  }, true);

  // ---- starting --------------------------------------------------------

  function start() {
    if (state !== 'ready') {
      return;
    }
    state = 'playing';
    startSound();
    keepStorage();
    overlay.hidden = true;
    playButton.hidden = true;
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

  playButton.addEventListener('click', function (event) {
    event.stopPropagation();
    start();
  });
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
      playButton.hidden = false;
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

// node-pre.js -- makes the node build of brax-replay behave like the native
// command, run by its JavaScript before main (the link's --pre-js).
//
// SDL2's joystick code asks navigator for the gamepads, and fails SDL_Init
// when it cannot ("Gamepads not supported"), then listens on window for
// pads plugged in; node has no window, and none of navigator before 21.
// Stand-ins: a list of gamepads that is always empty, a window that hears
// nothing. (The build is for node alone, so no code takes this window for
// a browser's.)
if (typeof navigator === 'undefined') {
  globalThis.navigator = {};
}
if (typeof navigator.getGamepads !== 'function') {
  navigator.getGamepads = function () { return []; };
}
if (typeof window === 'undefined') {
  globalThis.window = { addEventListener: function () {}, removeEventListener: function () {} };
}
// The program sees node's environment, as a native one sees its own, and
// SDL gets its headless drivers unless told otherwise: node has neither a
// display nor a sound device.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  Object.assign(ENV, process.env);
  ENV['SDL_VIDEODRIVER'] = process.env['SDL_VIDEODRIVER'] || 'dummy';
  ENV['SDL_AUDIODRIVER'] = process.env['SDL_AUDIODRIVER'] || 'dummy';
});

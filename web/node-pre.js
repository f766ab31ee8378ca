// node-pre.js -- makes the node build of brax-replay behave like the native
// command, run by its JavaScript before main (the link's --pre-js).
//
// Node before 21 has no navigator, which SDL2's joystick code asks for
// gamepads; an empty one means "no gamepads".
if (typeof navigator === 'undefined') {
  globalThis.navigator = {};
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

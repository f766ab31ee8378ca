// pre.js -- the game's start-up settings in a web browser, run by the
// build's JavaScript before main (the link's --pre-js).
//
// SDL2's default renderer in a browser is WebGL; its software renderer
// draws into the canvas's 2D context instead, plenty for 320 x 240, and
// its pixels can be read back (the browser test compares them with the
// native game's).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  ENV['SDL_RENDER_DRIVER'] = 'software';
  // The canvas holds the game's own 320 x 240 pixels on every screen: the
  // page scales it by whole screen pixels (page.js). Else sdl12-compat
  // asks for one canvas pixel per screen pixel, 880 x 660 on a phone with
  // 2.75 to a CSS pixel, and SDL stretches the game unevenly into it.
  ENV['SDL12COMPAT_HIGHDPI'] = '0';
  // SDL2 sleeps through ASYNCIFY when asked to wait (SDL_Delay), but
  // sdl12-compat reaches SDL2 only through function pointers, which the
  // link leaves out of ASYNCIFY (ASYNCIFY_IGNORE_INDIRECT, cmake/web.cmake):
  // such a sleep could not be unwound. The game waits through its own
  // backend (src/platform/sys_web.cpp); SDL2's rare waits of its own (a
  // music fade-out) become busy waits.
  ENV['SDL_EMSCRIPTEN_ASYNCIFY'] = '0';
});

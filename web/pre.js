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
});

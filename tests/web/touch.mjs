// touch.mjs -- the phone half of `make test-web`: the built site in
// headless chromium emulating a phone (touch, a small landscape and a
// portrait screen), touched through the DevTools protocol with one or more
// fingers at once; the desktop left as it was; the manifest; and the game
// starting again from the service worker's copy with the server stopped.
//
//   node tests/web/touch.mjs SITE NATIVE_REPLAY OUT
//
// SITE is the built site, NATIVE_REPLAY the native brax-replay (the menu
// and game pictures the touches must reach are its screenshots of
// tests/web/references.replay), OUT a scratch folder, where the phone's
// screenshots (docs/phone-*.png, shown in the README) are written too. Every wait
// has a limit. Exits 0 when every check passed.
import { cpSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { serveFolder } from '../../web/serve.mjs';
import {
  check, expect, launch, loadGame, openPage, overlayText, readScreen, results, serve, sleep, waitFor, waitForPicture,
} from './browser.mjs';
import { CRAFT, LOAD_MS, PROMPT_MS, ROOT, nativePictures as nativePicturesOf, parseArgs } from './harness.mjs';
import { decodePng, differingPixels } from './pixels.mjs';

const { site, nativeReplay, out } = parseArgs('touch.mjs', ['site', 'nativeReplay', 'out']);

const BASE = '/play/brax/';
// Two phones: 2 and 3 screen pixels to a CSS pixel.
const PHONES = {
  landscape: { width: 800, height: 360, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true },
  portrait: { width: 393, height: 851, deviceScaleFactor: 2.75, isMobile: true, hasTouch: true, isLandscape: false },
};
const DESKTOP = { width: 1280, height: 800 };
// A notched phone's safe-area insets in CSS pixels (chromium's override):
// sideways the notch is on one side and the home indicator at the bottom,
// upright the notch is on top.
const INSETS = {
  landscape: { top: 0, left: 47, right: 47, bottom: 21 },
  portrait: { top: 59, left: 0, right: 0, bottom: 34 },
};
// The standard gamepad's buttons the controls press.
const PAD = { A: 0, B: 1, BACK: 8, START: 9, UP: 12, DOWN: 13, LEFT: 14, RIGHT: 15 };
const CONTROLS = ['#touch-a', '#touch-b', '#touch-start', '#touch-back', '#touch-dpad',
  '#dpad-up', '#dpad-down', '#dpad-left', '#dpad-right'];

// ---- the native game's pictures ------------------------------------------

// The pictures of references.replay, and of shot.replay: a new game whose
// first frame saw the A that chose Play still held and fired a shot.
function nativePictures() {
  return {
    ...nativePicturesOf(nativeReplay, out, 'references.replay',
      { required: ['title-a', 'title-b', 'menu-play', 'menu-quit', 'game'] }),
    'game-shot': nativePicturesOf(nativeReplay, out, 'shot.replay', { required: ['game-shot'] })['game-shot'],
  };
}

// ---- what the pages said -------------------------------------------------

const problems = [];
const log = [];

// ---- fingers -------------------------------------------------------------

// The fingers on a page's screen, sent as chromium's DevTools protocol
// takes them: a start or a move lists every finger down, an end the
// fingers lifted.
async function fingers(page) {
  const cdp = await page.createCDPSession();
  const down = new Map();
  const points = (entries) => entries.map(([id, p]) => ({ x: p.x, y: p.y, id }));
  const send = (type) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points([...down.entries()]) });
  return {
    async press(id, p) {
      down.set(id, p);
      await send('touchStart');
    },
    async move(id, p) {
      down.set(id, p);
      await send('touchMove');
    },
    async lift(id) {
      const lifted = [id, down.get(id)];
      down.delete(id);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: points([lifted]) });
    },
    async cancel() {
      down.clear();
      await send('touchCancel');
    },
    // Ends whatever a failed check left down.
    async release() {
      if (down.size > 0) {
        await this.cancel();
      }
    },
    cdp,
  };
}

// The centre of an element of the page, or a point at (fx, fy) of its
// box, in CSS pixels of the viewport.
async function pointOf(page, selector, fx = 0.5, fy = 0.5) {
  return page.evaluate((s, fx, fy) => {
    const box = document.querySelector(s).getBoundingClientRect();
    return { x: box.left + box.width * fx, y: box.top + box.height * fy };
  }, selector, fx, fy);
}

// Where a thumb holds each direction of the d-pad (its arms' centres),
// and up-left between two of them.
const DPAD_AT = {
  up: [0.5, 1 / 6], down: [0.5, 5 / 6], left: [1 / 6, 0.5], right: [5 / 6, 0.5], 'up-left': [0.2, 0.2],
};
function dpadPoint(page, where) {
  return pointOf(page, '#touch-dpad', ...DPAD_AT[where]);
}

// Thumbs near the d-pad's centre, by how far out they are in shares of
// its half width (right and down positive), and what each holds: a
// quarter of the way out is the dead zone's edge.
const NEAR_CENTRE = [
  [0.15, 0, []],
  [0, -0.2, []],
  [1 / 3, 0, [PAD.RIGHT]],
  [0, 1 / 3, [PAD.DOWN]],
  [-0.3, -0.3, [PAD.UP, PAD.LEFT]],
];

// The buttons of the touch pad the game sees, by standard index, and the
// controls the page shows as pressed.
function padState(page) {
  return page.evaluate(() => {
    const pad = [...navigator.getGamepads()].find((p) => p && p.id.startsWith('brax touch'));
    return {
      pressed: pad ? pad.buttons.map((b, i) => (b.pressed ? i : -1)).filter((i) => i >= 0) : null,
      lit: [...document.querySelectorAll('.down')].map((e) => '#' + e.id).sort(),
    };
  });
}

async function expectPad(page, pressed, what) {
  const state = await padState(page);
  expect(JSON.stringify(state.pressed) === JSON.stringify([...pressed].sort((a, b) => a - b)),
    `${what}: the pad holds ${JSON.stringify(state.pressed)}, expected ${JSON.stringify(pressed)}`);
  return state;
}

// ---- pictures --------------------------------------------------------------

// Waits until the canvas shows the title, in either of its two pictures.
function waitForTitle(page) {
  return waitFor('the title shows as on the native game', LOAD_MS, async () => {
    const screen = await readScreen(page);
    return screen && (differingPixels(screen, pictures['title-a']) === 0 || differingPixels(screen, pictures['title-b']) === 0);
  });
}

// Taps a control until the canvas shows picture: the menu reads the pad
// every 40 ms, so a short tap may fall between two of its frames; each
// try holds a little longer (up to TAP_MAX_MS), within a limit a loaded
// machine meets.
const TAP_MS = 60;
const TAP_STEP_MS = 20;
const TAP_MAX_MS = 160;
async function tapUntil(page, hand, what, at, picture, limit = LOAD_MS) {
  let attempt = 0;
  await waitFor(what, limit, async () => {
    await hand.press(1, at);
    await sleep(Math.min(TAP_MS + TAP_STEP_MS * attempt++, TAP_MAX_MS));
    await hand.lift(1);
    await sleep(300);
    const screen = await readScreen(page);
    return screen && differingPixels(screen, picture) === 0;
  }, { interval: 0 });
}

// ---- layout ----------------------------------------------------------------

// The boxes of the canvas, the screen box and each control, and what the
// page lets a finger do.
function layout(page) {
  return page.evaluate((controls) => {
    const box = (e) => {
      const r = e.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    };
    const shown = (s) => {
      const e = document.querySelector(s);
      return e && e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden' ? box(e) : null;
    };
    // What a touch starting on e may do, by the touch-action of e and of
    // every box around it (a browser takes the intersection): a double
    // tap zooms only where all of them are auto; a pinch zooms unless one
    // of them leaves pinch-zoom out.
    const gestures = (e) => {
      const values = [];
      for (let at = e; at; at = at.parentElement) {
        values.push(getComputedStyle(at).touchAction);
      }
      return {
        doubleTap: values.every((v) => v === 'auto'),
        pinch: values.every((v) => v === 'auto' || v === 'manipulation' || v.includes('pinch-zoom')),
      };
    };
    const style = getComputedStyle(document.body);
    return {
      touch: document.documentElement.classList.contains('touch'),
      ratio: window.devicePixelRatio,
      viewport: { width: innerWidth, height: innerHeight },
      scroll: { width: document.scrollingElement.scrollWidth, height: document.scrollingElement.scrollHeight },
      canvas: box(document.getElementById('canvas')),
      screen: box(document.getElementById('screen')),
      side: shown('#side'),
      controls: Object.fromEntries(controls.map((s) => [s, shown(s)])),
      select: style.userSelect || style.webkitUserSelect,
      gestures: Object.fromEntries(['#canvas', ...controls].map((s) => [s, gestures(document.querySelector(s))])),
      viewportMeta: document.querySelector('meta[name=viewport]').content,
      rendering: getComputedStyle(document.getElementById('canvas')).imageRendering,
    };
  }, CONTROLS);
}

function overlaps(a, b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

function checkPhoneLayout(l, orientation) {
  expect(l.touch, 'the page is not in touch mode');
  expect(!l.side, 'the keyboard panel still shows');
  for (const [selector, box] of Object.entries(l.controls)) {
    expect(box, `${selector} does not show`);
    expect(box.width >= 48 && box.height >= 48, `${selector} is ${box.width} x ${box.height} CSS pixels`);
    expect(box.left >= 0 && box.top >= 0 && box.right <= l.viewport.width && box.bottom <= l.viewport.height,
      `${selector} lies outside the screen: ${JSON.stringify(box)}`);
    expect(!overlaps(box, l.canvas), `${selector} covers the canvas`);
  }
  // The game as large as fits, by a whole number of the screen's pixels.
  const factor = Math.floor(Math.min(l.screen.width * l.ratio / 320, l.screen.height * l.ratio / 240));
  expect(factor >= 2, `only ${l.screen.width} x ${l.screen.height} CSS pixels for the game`);
  // Layout rounds to 1/64 CSS pixel.
  const close = (a, b) => Math.abs(a - b) < 0.5;
  expect(close(l.canvas.width * l.ratio, 320 * factor) && close(l.canvas.height * l.ratio, 240 * factor),
    `the canvas is ${l.canvas.width} x ${l.canvas.height} CSS pixels at ${l.ratio}, expected ${factor} screen pixels a pixel`);
  expect(l.rendering === 'pixelated', `image-rendering ${l.rendering}`);
  const dpad = l.controls['#touch-dpad'];
  const a = l.controls['#touch-a'];
  if (orientation === 'landscape') {
    expect(dpad.right <= l.canvas.left && a.left >= l.canvas.right, 'the d-pad is not left of the game, A not right of it');
  } else {
    expect(dpad.top >= l.canvas.bottom && a.top >= l.canvas.bottom, 'the controls are not below the game');
    expect(dpad.right <= a.left, 'the d-pad is not left of A');
  }
  expect(l.scroll.width <= l.viewport.width && l.scroll.height <= l.viewport.height,
    `the page is ${l.scroll.width} x ${l.scroll.height} in a ${l.viewport.width} x ${l.viewport.height} screen`);
  expect(l.select === 'none', `user-select ${l.select}`);
  checkGestures(l);
}

// A double tap zooms neither the game nor a control; a pinch on the game
// zooms the page (touch.js keeps one on the controls from it); the
// viewport lets the player zoom.
function checkGestures(l) {
  for (const [selector, may] of Object.entries(l.gestures)) {
    const pinch = selector === '#canvas';
    expect(!may.doubleTap && may.pinch === pinch,
      `a touch on ${selector}: double tap zooms ${may.doubleTap}, pinch zooms ${may.pinch}, expected false, ${pinch}`);
  }
  expect(!/user-scalable\s*=\s*(no|0)|maximum-scale\s*=\s*[0-4](\.\d*)?\b/.test(l.viewportMeta),
    `the viewport forbids zooming: ${l.viewportMeta}`);
}

// The page lays itself out again after a turn or new insets: waits until
// verify(layout) passes, and fails with the last layout's fault.
async function waitForLayout(page, what, verify) {
  let fault = null;
  await waitFor(what, PROMPT_MS, async () => {
    try {
      verify(await layout(page));
      return true;
    } catch (error) {
      fault = error;
      return false;
    }
  }).catch(() => {
    throw fault;
  });
}

// ---- the run ---------------------------------------------------------------

const pictures = nativePictures();
const { server, url } = await serve(site, BASE);
console.log(`test-touch: the site at ${url}`);

let browser = await launch(out);
try {
  const page = await openPage(browser, { label: 'phone', problems, log });
  await page.emulate({ viewport: PHONES.landscape, userAgent: await browser.userAgent() });
  const hand = await fingers(page);

  await check('a phone held sideways: the d-pad left of the game, the buttons right, none covering it', async () => {
    await loadGame(page, url);
    checkPhoneLayout(await layout(page), 'landscape');
  });

  await check('a tap starts the game; Start reaches the menu, the d-pad moves the highlight, A plays', async () => {
    await hand.press(1, await pointOf(page, '#screen'));
    await hand.lift(1);
    await waitFor('the overlay goes away', PROMPT_MS, async () => (await overlayText(page)) === '');
    await waitFor('the sound runs from the tap', PROMPT_MS,
      () => page.evaluate(() => window.Module.SDL2?.audioContext?.state === 'running'));
    await waitForTitle(page);
    await hand.press(1, await pointOf(page, '#touch-start'));
    await waitForPicture(page, 'holding Start at the title reaches the menu', pictures['menu-play'], LOAD_MS);
    await hand.lift(1);
    await tapUntil(page, hand, 'd-pad down highlights Quit', await dpadPoint(page, 'down'), pictures['menu-quit']);
    await tapUntil(page, hand, 'd-pad up highlights Play', await dpadPoint(page, 'up'), pictures['menu-play']);
    await hand.press(1, await pointOf(page, '#touch-a'));
    await sleep(60);
    await hand.lift(1);
    await waitFor('A starts a game: the whole canvas as on the native game', LOAD_MS, async () => {
      const screen = await readScreen(page);
      return screen && ['game', 'game-shot'].some((name) => differingPixels(screen, pictures[name]) === 0);
    });
  }, () => hand.release());

  await check('one finger turns on the d-pad while a second fires; each lift releases its own', async () => {
    const before = await readScreen(page);
    await hand.press(1, await dpadPoint(page, 'right'));
    await hand.press(2, await pointOf(page, '#touch-a'));
    const state = await expectPad(page, [PAD.RIGHT, PAD.A], 'right and A held');
    expect(JSON.stringify(state.lit) === JSON.stringify(['#dpad-right', '#touch-a']), `lit: ${state.lit}`);
    await waitFor('the craft turns', PROMPT_MS, async () => differingPixels(await readScreen(page), before, CRAFT) > 0);
    await hand.lift(2);
    await expectPad(page, [PAD.RIGHT], 'A lifted, right still held');
    await hand.lift(1);
    await expectPad(page, [], 'both lifted');
  }, () => hand.release());

  await check('a thumb sliding from left to up holds up alone, without lifting; lifting it releases', async () => {
    await hand.press(1, await dpadPoint(page, 'left'));
    await expectPad(page, [PAD.LEFT], 'left');
    await hand.move(1, await dpadPoint(page, 'up-left'));
    await expectPad(page, [PAD.UP, PAD.LEFT], 'between left and up');
    const before = await readScreen(page);
    await hand.move(1, await dpadPoint(page, 'up'));
    await expectPad(page, [PAD.UP], 'up');
    await waitFor('holding up thrusts the craft away from the centre', PROMPT_MS,
      async () => differingPixels(await readScreen(page), before, CRAFT) > 50);
    await hand.lift(1);
    const state = await expectPad(page, [], 'lifted');
    expect(state.lit.length === 0, `still lit: ${state.lit}`);
  }, () => hand.release());

  await check('a thumb a third of the way out from the d-pad\'s centre holds a direction; nearer the centre, none', async () => {
    const faults = [];
    for (const [dx, dy, pressed] of NEAR_CENTRE) {
      await hand.press(1, await pointOf(page, '#touch-dpad', 0.5 + dx / 2, 0.5 + dy / 2));
      const state = await padState(page);
      await hand.lift(1);
      if (JSON.stringify(state.pressed) !== JSON.stringify([...pressed].sort((a, b) => a - b))) {
        faults.push(`at (${dx.toFixed(2)}, ${dy.toFixed(2)}) it holds ${JSON.stringify(state.pressed)}, expected ${JSON.stringify(pressed)}`);
      }
    }
    expect(faults.length === 0, faults.join('; '));
  }, () => hand.release());

  // Each way a press must end without the finger being lifted on the
  // control: sliding off it, a cancelled touch, the page losing focus.
  const endings = {
    'sliding off onto the game': (p) => p.move(1, { x: 400, y: 180 }).then(() => pointOf(page, '#canvas')).then((c) => p.move(1, c)),
    'a cancelled touch': (p) => p.cancel(),
    'the page losing the focus': () => page.evaluate(() => window.dispatchEvent(new Event('blur'))),
    // A call comes in, the player switches apps: the page is hidden, and
    // may get no blur.
    'the page going out of sight': () => page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
      delete document.hidden;
    }),
    'the page being left (pagehide)': () => page.evaluate(() => window.dispatchEvent(new Event('pagehide'))),
  };
  for (const [ending, end] of Object.entries(endings)) {
    await check(`${ending} releases the held buttons`, async () => {
      await hand.press(1, await pointOf(page, '#touch-b'));
      await expectPad(page, [PAD.B], 'B held');
      await end(hand);
      await expectPad(page, [], ending);
    }, () => hand.release());
  }

  await check('two fingers spreading on the controls and a swipe neither zoom nor scroll the page', async () => {
    const dpad = await pointOf(page, '#touch-dpad');
    const a = await pointOf(page, '#touch-a');
    await hand.press(1, dpad);
    await hand.press(2, a);
    for (let step = 1; step <= 5; step++) {
      await hand.move(1, { x: dpad.x - 8 * step, y: dpad.y + 8 * step });
      await hand.move(2, { x: a.x + 8 * step, y: a.y - 8 * step });
    }
    await hand.lift(2);
    await hand.lift(1);
    const c = await pointOf(page, '#canvas');
    await hand.press(1, c);
    for (let step = 1; step <= 5; step++) {
      await hand.move(1, { x: c.x, y: c.y - 30 * step });
    }
    await hand.lift(1);
    const view = await page.evaluate(() => ({ scale: visualViewport.scale, x: scrollX, y: scrollY }));
    expect(view.scale === 1 && view.x === 0 && view.y === 0, `viewport ${JSON.stringify(view)}`);
  }, () => hand.release());

  await page.screenshot({ path: join(out, 'phone-landscape.png') });

  await check('the phone held upright: the game on top, the controls below', async () => {
    await page.emulate({ viewport: PHONES.portrait, userAgent: await browser.userAgent() });
    await waitForLayout(page, 'the layout follows the turn', (l) => checkPhoneLayout(l, 'portrait'));
    await hand.press(1, await dpadPoint(page, 'down'));
    await expectPad(page, [PAD.DOWN], 'down, upright');
    await hand.lift(1);
    await page.screenshot({ path: join(out, 'phone-portrait.png') });
  }, () => hand.release());

  for (const [orientation, insets] of Object.entries(INSETS)) {
    const held = orientation === 'landscape' ? 'sideways' : 'upright';
    await check(`a notched phone held ${held}: no control and no part of the game under the notch or the home indicator`, async () => {
      await page.emulate({ viewport: PHONES[orientation], userAgent: await browser.userAgent() });
      await hand.cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
      await waitForLayout(page, 'the layout keeps out of the insets', (l) => {
        checkPhoneLayout(l, orientation);
        const safe = {
          left: insets.left, top: insets.top,
          right: l.viewport.width - insets.right, bottom: l.viewport.height - insets.bottom,
        };
        for (const [what, box] of [['the canvas', l.canvas], ...Object.entries(l.controls)]) {
          expect(box.left >= safe.left && box.top >= safe.top && box.right <= safe.right && box.bottom <= safe.bottom,
            `${what} at ${JSON.stringify(box)} reaches outside the safe area ${JSON.stringify(safe)}`);
        }
      });
    });
  }
  await hand.cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: {} }).catch(() => {});

  // Last on this page, which stays zoomed. A double tap that zooms is
  // also switched off by chromium itself on a page whose viewport is the
  // device's width, as this one's is: the touch-action of the control
  // (checkGestures) is what keeps it off in a browser that still zooms.
  await check('a double tap on a control does not zoom; two fingers spreading on the game zoom the page', async () => {
    await page.emulate({ viewport: PHONES.landscape, userAgent: await browser.userAgent() });
    checkGestures(await layout(page));
    const scale = () => page.evaluate(() => visualViewport.scale);
    const a = await pointOf(page, '#touch-a');
    for (let tap = 0; tap < 2; tap++) {
      await hand.press(1, a);
      await sleep(30);
      await hand.lift(1);
      await sleep(60);
    }
    await sleep(500);
    expect(await scale() === 1, `a double tap on A zoomed the page to ${await scale()}`);
    const c = await pointOf(page, '#canvas');
    await hand.press(1, { x: c.x - 20, y: c.y });
    await hand.press(2, { x: c.x + 20, y: c.y });
    for (let step = 1; step <= 8; step++) {
      await hand.move(1, { x: c.x - 20 - 10 * step, y: c.y });
      await hand.move(2, { x: c.x + 20 + 10 * step, y: c.y });
      await sleep(16);
    }
    await hand.lift(2);
    await hand.lift(1);
    await waitFor('the page zooms in', PROMPT_MS, async () => (await scale()) > 1.5, { describe: () => 'scale 1' });
  }, () => hand.release());
  await page.close();

  await check('a desktop window with a mouse shows no touch controls and no touch pad', async () => {
    const desk = await openPage(browser, { label: 'desktop', problems, log });
    await desk.setViewport(DESKTOP);
    await loadGame(desk, url);
    const l = await layout(desk);
    expect(!l.touch && l.side, `touch mode ${l.touch}, keyboard panel ${!!l.side}`);
    const shown = Object.entries(l.controls).filter(([, box]) => box).map(([s]) => s);
    expect(shown.length === 0, `showing ${shown}`);
    expect((await padState(desk)).pressed === null, 'the page lists a touch pad');
    await desk.close();
  });

  // A laptop with a touch screen: the mouse is its main pointer (the
  // browser made to say so, as the emulated touch screen makes it coarse).
  const mouseFirst = () => {
    const real = window.matchMedia.bind(window);
    window.matchMedia = (query) => (query === '(pointer: coarse)' ? { matches: false, media: query } : real(query));
  };
  await check('a touch screen with a mouse shows the controls at the first touch, the tap that starts the game', async () => {
    const laptop = await openPage(browser, { label: 'laptop', problems, log, beforeLoad: mouseFirst });
    await laptop.setViewport({ ...DESKTOP, hasTouch: true });
    await loadGame(laptop, url);
    const before = await layout(laptop);
    expect(!before.touch && before.side && !before.controls['#touch-a'], 'the controls show before any touch');
    const finger = await fingers(laptop);
    await finger.press(1, await pointOf(laptop, '#screen'));
    await finger.lift(1);
    await waitFor('the overlay goes away', PROMPT_MS, async () => (await overlayText(laptop)) === '');
    const after = await layout(laptop);
    expect(after.touch && !after.side && after.controls['#touch-a'], 'the controls do not show after the tap');
    await finger.press(1, await pointOf(laptop, '#touch-start'));
    await expectPad(laptop, [PAD.START], 'Start held');
    await finger.lift(1);
    await laptop.close();
  });

  await check('the manifest is served: the name, icons from the game\'s icon, landscape, full screen', async () => {
    const phone = await openPage(browser, { label: 'manifest', problems, log });
    await phone.goto(url, { waitUntil: 'load', timeout: LOAD_MS });
    const cdp = await phone.createCDPSession();
    const got = await cdp.send('Page.getAppManifest');
    expect(got.url.startsWith(url) && got.errors.length === 0, `manifest ${got.url}: ${JSON.stringify(got.errors)}`);
    const manifest = JSON.parse(got.data);
    expect(manifest.name === 'brax' && manifest.display === 'fullscreen' && manifest.orientation === 'landscape',
      `name ${manifest.name}, display ${manifest.display}, orientation ${manifest.orientation}`);
    const sizes = [];
    for (const icon of manifest.icons) {
      const response = await fetch(new URL(icon.src, got.url));
      expect(response.ok, `${icon.src}: ${response.status}`);
      const body = Buffer.from(await response.arrayBuffer());
      if (icon.type === 'image/png') {
        const png = decodePng(body);
        expect(icon.sizes === `${png.width}x${png.height}`, `${icon.src} is ${png.width} x ${png.height}, says ${icon.sizes}`);
        sizes.push(png.width);
      } else {
        expect(body.equals(readFileSync(join(ROOT, 'packaging/brax.svg'))), `${icon.src} is not the game's icon`);
      }
    }
    expect(sizes.includes(192) && sizes.includes(512), `icon sizes ${sizes}`);
    await phone.close();
  });

  await check('the page has a description and a social card whose picture is served at the size it says', async () => {
    const phone = await openPage(browser, { label: 'card', problems, log });
    await phone.goto(url, { waitUntil: 'load', timeout: LOAD_MS });
    const card = await phone.evaluate(() => {
      const meta = (key) => document.querySelector(`meta[name="${key}"], meta[property="${key}"]`)?.content ?? '';
      return {
        description: meta('description'), title: meta('og:title'), text: meta('og:description'),
        image: meta('og:image') && new URL(meta('og:image'), location.href).href,
        width: Number(meta('og:image:width')), height: Number(meta('og:image:height')),
      };
    });
    await phone.close();
    expect(card.description.length >= 50 && card.title && card.text.length >= 50, `card: ${JSON.stringify(card)}`);
    expect(card.image.startsWith(url), `the card's picture ${card.image} is not the site's`);
    const response = await fetch(card.image);
    expect(response.ok, `${card.image}: ${response.status}`);
    const png = decodePng(Buffer.from(await response.arrayBuffer()));
    expect(png.width === card.width && png.height === card.height && png.width >= 200,
      `${card.image} is ${png.width} x ${png.height}, the card says ${card.width} x ${card.height}`);
  });
} finally {
  await browser.close().catch(() => {});
}

// Offline: a first visit in a fresh browser, then the server stopped.
// The server has a second copy of the site in another folder.
browser = await launch(out);
const host = mkdtempSync(join(out, 'host-'));
const copy = join(host, BASE);
const OTHER_BASE = '/other/brax/';
cpSync(site, copy, { recursive: true });
cpSync(site, join(host, OTHER_BASE), { recursive: true });
let second = await serveFolder(host);
const port = new URL(second.url).port;
const at = (base) => new URL(base, second.url).href;
try {
  const page = await openPage(browser, { label: 'offline', problems, log });
  await page.emulate({ viewport: PHONES.landscape, userAgent: await browser.userAgent() });
  const hand = await fingers(page);
  // The files the worker stored, by cache.
  const stored = () => page.evaluate(async () => {
    const all = {};
    for (const name of await caches.keys()) {
      all[name] = (await (await caches.open(name)).keys()).map((r) => r.url.replace(/.*\//, '')).sort();
    }
    return all;
  });
  const files = readFileSync(join(site, 'sw.js'), 'utf8').match(/FILES = \[(.*)\]/)[1].split(', ').map((f) => f.slice(1, -1)).sort();

  await check('the first visit stores the whole site in the service worker\'s cache', async () => {
    await loadGame(page, at(BASE));
    await waitFor('the worker controls the page', LOAD_MS, () => page.evaluate(() => !!navigator.serviceWorker.controller));
    const caches = await stored();
    const names = Object.keys(caches);
    expect(names.length === 1 && JSON.stringify(caches[names[0]]) === JSON.stringify(files),
      `stored ${JSON.stringify(caches)}, expected ${files}`);
  });

  await check('with the server stopped, a reload still starts the game', async () => {
    second.server.closeAllConnections?.();
    await new Promise((done) => second.server.close(done));
    await loadGame(page, at(BASE));
    await hand.press(1, await pointOf(page, '#screen'));
    await hand.lift(1);
    await waitForTitle(page);
  });

  await check('a new build replaces the stored one whole at the next visit', async () => {
    // The next build: another page.css, so another hash.
    writeFileSync(join(copy, 'page.css'), readFileSync(join(copy, 'page.css'), 'utf8') + '\n/* next build */\n');
    const sw = readFileSync(join(copy, 'sw.js'), 'utf8').replace(/BUILD = '(\w+)'/, "BUILD = 'next$1'");
    writeFileSync(join(copy, 'sw.js'), sw);
    second = await serveFolder(host, { port: Number(port) });
    await page.goto(at(BASE), { waitUntil: 'load', timeout: LOAD_MS }).catch(() => {});
    await waitFor('only the new build is stored and the page has its files', LOAD_MS, async () => {
      const caches = await stored().catch(() => ({}));
      const names = Object.keys(caches);
      if (names.length !== 1 || !names[0].includes('next')) {
        return false;
      }
      const css = await page.evaluate(() => fetch('page.css').then((r) => r.text())).catch(() => '');
      return css.includes('next build');
    }, { describe: () => 'not yet' });
    await waitFor('the page is ready', LOAD_MS, async () => (await overlayText(page).catch(() => '')) === 'click or press a key to play');
  });

  await check('the copy in another folder of the same server stores its own site, and the first copy keeps its own', async () => {
    const before = await stored();
    await loadGame(page, at(OTHER_BASE));
    await waitFor('the other copy\'s worker controls its page', LOAD_MS, () => page.evaluate(() =>
      navigator.serviceWorker.controller?.scriptURL.includes('/other/')));
    const after = await waitFor('the other copy is stored', LOAD_MS, async () => {
      const now = await stored();
      return Object.keys(now).some((name) => name.includes(OTHER_BASE)) ? now : false;
    });
    const kept = Object.keys(before).filter((name) => JSON.stringify(after[name]) === JSON.stringify(before[name]));
    expect(kept.length === 1 && Object.keys(after).length === 2,
      `before: ${Object.keys(before).join(', ')}; after: ${Object.keys(after).join(', ')}`);
  });
} finally {
  await browser.close().catch(() => {});
  second.server.close();
  server.close();
  writeFileSync(join(out, 'touch-console.log'), log.join('\n') + '\n');
}

await check('the pages logged no error', async () => {
  expect(problems.length === 0, problems.join('\n'));
});

const failed = results.filter((r) => !r.ok);
console.log(`test-touch: ${results.length - failed.length} of ${results.length} phone checks passed`);
process.exit(failed.length === 0 ? 0 : 1);

// test.mjs -- the browser half of `make test-web`: the built site in one
// browser engine (chromium, firefox or webkit, browser.mjs), driven with
// real key events (and a scripted gamepad), checked against the native
// game's own pictures, the whole canvas.
//
//   node tests/web/test.mjs ENGINE SITE NATIVE_REPLAY OUT
//
// ENGINE is one of chromium, firefox, webkit; what it cannot do is
// skipped by name with the reason. SITE is the built site
// (build-web/site), NATIVE_REPLAY the native
// brax-replay (its screenshots of tests/web/*.replay are what the
// browser's canvas must equal), OUT a scratch folder for profiles,
// pictures and logs. Every wait has a limit, so a regression fails in
// seconds to a minute, never hangs. Exits 0 when every check passed.
import { mkdtempSync, readdirSync, symlinkSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';

import {
  ENGINES, check, expect, holdKey, holdPadButton, launch, loadGame, openPage, overlayText, readScreen, results,
  scriptedGamepad, serve, skip, sleep, waitFor, waitForPicture as waitForPictureIn,
} from './browser.mjs';
import { CRAFT, LOAD_MS, PROMPT_MS, nativePictures as nativePicturesOf, parseArgs } from './harness.mjs';
import { differingPixels } from './pixels.mjs';

const { engine, site, nativeReplay, out } = parseArgs('test.mjs', ['engine', 'site', 'nativeReplay', 'out'],
  (args) => ENGINES.includes(args.engine));

// Served below a sub-path: the page must find its files from wherever it is.
const BASE = '/games/arcade/brax/';
const TABLE_DB = '/brax/saves';
const TABLE_PATH = '/brax/saves/brax-hiscore.dat';
const DEFAULT_TABLE = [
  ['KXV', 1000], ['QEN', 900], ['YPV', 800], ['GUZ', 700], ['WZK', 600],
  ['R Y', 500], ['QXF', 400], ['N U', 300], ['C X', 400], ['ZOT', 300],
];
// The pause menu's two items.
const PAUSE_ITEMS = { x: 100, y: 148, w: 120, h: 50 };

// ---- the native game's pictures --------------------------------------

// The native game's screenshots of script (a file of tests/web), played
// with the table file given or the default one.
function nativePictures(script, table) {
  return nativePicturesOf(nativeReplay, out, script, { table });
}

// ---- the stored table ------------------------------------------------

// The table as the browser stores it (IDBFS's IndexedDB of the saves
// folder), as [name, score] rows; null when there is none.
function storedTable(page) {
  return page.evaluate((db, key) => new Promise((done) => {
    const open = indexedDB.open(db);
    open.onupgradeneeded = (event) => event.target.transaction.abort();
    open.onerror = () => done(null);
    open.onsuccess = () => {
      const base = open.result;
      if (!base.objectStoreNames.contains('FILE_DATA')) {
        base.close();
        done(null);
        return;
      }
      const get = base.transaction('FILE_DATA').objectStore('FILE_DATA').get(key);
      get.onsuccess = () => {
        base.close();
        done(get.result ? Array.from(get.result.contents) : null);
      };
      get.onerror = () => done(null);
    };
  }), TABLE_DB, TABLE_PATH).then((bytes) => (bytes ? decodeTable(Buffer.from(bytes)) : null));
}

function decodeTable(bytes) {
  if (bytes.length !== 80) {
    return { length: bytes.length };
  }
  const rows = [];
  for (let i = 0; i < 10; i++) {
    const name = bytes.subarray(8 * i, 8 * i + 4);
    const end = name.indexOf(0);
    rows.push([name.toString('latin1', 0, end < 0 ? 4 : end), bytes.readInt32LE(8 * i + 4)]);
  }
  return rows;
}

function encodeTable(rows) {
  const bytes = Buffer.alloc(80);
  rows.forEach(([name, score], i) => {
    bytes.write(name, 8 * i, 3, 'latin1');
    bytes.writeInt32LE(score, 8 * i + 4);
  });
  return bytes;
}

// Puts a table into the page's storage before the game starts (the page
// loaded, main not yet called), as a previous visit would have left it.
async function storeTable(page, bytes) {
  await page.evaluate(async (dir, path, data) => {
    FS.mkdir(dir);
    FS.mount(IDBFS, {}, dir);
    await new Promise((done, fail) => FS.syncfs(true, (e) => (e ? fail(e) : done())));
    FS.writeFile(path, new Uint8Array(data));
    await new Promise((done, fail) => FS.syncfs(false, (e) => (e ? fail(e) : done())));
  }, TABLE_DB, TABLE_PATH, Array.from(bytes));
}

// ---- checks ----------------------------------------------------------

const problems = [];
const log = [];

// Waits until the canvas shows picture (within region, if given), leaving
// the closest canvas and the picture in OUT when it does not.
function waitForPicture(page, what, picture, limit, region) {
  return waitForPictureIn(page, what, picture, limit, region, out);
}

// Waits until the canvas shows one of pictures; returns its name.
function waitForAny(page, what, pictures, limit) {
  return waitFor(what, limit, async () => {
    const screen = await readScreen(page);
    return screen && Object.keys(pictures).find((n) => differingPixels(screen, pictures[n]) === 0);
  });
}

// Presses (press(ms)) until the canvas satisfies shows(screen): a menu
// reads held keys every 40 ms, so a short press may fall between two of
// its frames (each try holds a little longer, up to PRESS_MAX_MS), and a
// held one acts in every frame. The limit is one a loaded machine meets.
const PRESS_MS = 50;
const PRESS_STEP_MS = 20;
const PRESS_MAX_MS = 150;
async function pressUntilTrue(page, what, shows, press, limit = LOAD_MS) {
  const end = Date.now() + limit;
  for (let attempt = 0; ; attempt++) {
    await press(Math.min(PRESS_MS + PRESS_STEP_MS * attempt, PRESS_MAX_MS));
    for (let look = 0; look < 2; look++) {
      const screen = await readScreen(page);
      if (screen && shows(screen)) {
        return;
      }
      await sleep(300);
    }
    if (Date.now() > end) {
      throw new Error(`${what}: not within ${limit} ms`);
    }
  }
}

function pressUntil(page, what, picture, press, limit) {
  return pressUntilTrue(page, what, (screen) => differingPixels(screen, picture) === 0, press, limit);
}

// The pause menu is drawn over a picture of the game, which differs from
// run to run; its two items are the same where they are opaque: most of
// their rectangle.
function pauseItemsShow(screen, native) {
  const area = PAUSE_ITEMS.w * PAUSE_ITEMS.h;
  return area - differingPixels(screen, native, PAUSE_ITEMS) > 0.6 * area &&
    differingPixels(screen, native, PAUSE_ITEMS) < differingPixels(screen, native === pictures.paused
      ? pictures['paused-quit'] : pictures.paused, PAUSE_ITEMS);
}

// Waits until two readings interval ms apart are the same picture.
function waitForStill(page, what, limit, interval = 400) {
  return waitFor(what, limit, async () => {
    const a = await readScreen(page);
    await sleep(interval);
    const b = await readScreen(page);
    return a && b && differingPixels(a, b) === 0 ? b : false;
  }, { interval: 0 });
}

async function startByKey(page) {
  await page.keyboard.press('Enter');
  await waitFor('the overlay goes away when the game starts', PROMPT_MS, async () => (await overlayText(page)) === '');
}

// Waits for a new game's first picture, the whole canvas: the native
// game's, or that of a game whose first frame saw the Space (or A) that
// chose Play still held and fired a shot (shot.replay).
function waitForNewGame(page, what, limit = LOAD_MS) {
  return waitForAny(page, what, { game: pictures.game, 'game-shot': shot['game-shot'] }, limit);
}

// Space at the title: held long enough for the title to see it, and let
// go before the menu comes, which would take a held Space as Play.
async function titleToMenu(page, pictures) {
  await waitForAny(page, 'the title shows as on the native game',
    { 'title-a': pictures['title-a'], 'title-b': pictures['title-b'] }, LOAD_MS);
  await holdKey(page, ' ', 150);
  await waitForPicture(page, 'Space at the title leads to the menu', pictures['menu-play'], LOAD_MS);
}

// ---- the run ---------------------------------------------------------

const pictures = nativePictures('references.replay');
const shot = nativePictures('shot.replay');
const { server, url, requests } = await serve(site, BASE, engine);
console.log(`test-web (${engine}): the site at ${url}; native pictures from ${nativeReplay}`);

// The site without its game data: the download fails.
function brokenSite() {
  const dir = mkdtempSync(join(out, 'no-data-'));
  for (const name of readdirSync(site)) {
    if (!name.endsWith('.data')) {
      symlinkSync(resolve(site, name), join(dir, name));
    }
  }
  return dir;
}

// Stands in for an iPhone's Safari, which has no Fullscreen API.
const noFullScreenApi = () => {
  delete Element.prototype.requestFullscreen;
  delete Element.prototype.webkitRequestFullscreen;
  delete Document.prototype.exitFullscreen;
  delete Document.prototype.webkitExitFullscreen;
};

// A browser that lets sound start only from a gesture, as Safari does
// (chromium and firefox under automation let any page play, so there a
// page that never resumes its context would be heard anyway): a context
// made outside the handler of a tap, click or key stays suspended, and
// its resume() does nothing but in one. Installed before the page loads.
function gestureOnlySound() {
  const GESTURES = ['click', 'mousedown', 'mouseup', 'pointerdown', 'pointerup', 'touchend', 'keydown', 'keyup'];
  const Context = window.AudioContext || window.webkitAudioContext;
  const inGesture = () => !!window.event && window.event.isTrusted && GESTURES.includes(window.event.type);
  const resume = Context.prototype.resume;
  Context.prototype.resume = function () {
    return inGesture() ? resume.call(this) : Promise.resolve();
  };
  const GestureOnly = function (...args) {
    const context = new Context(...args);
    if (!inGesture()) {
      context.suspend();
    }
    return context;
  };
  GestureOnly.prototype = Context.prototype;
  window.AudioContext = GestureOnly;
  window.webkitAudioContext = GestureOnly;
}

// Both, for one page: a function of its own, as the webkit driver sends
// a before-load script to the page by its source.
const gamepadGestureOnlySound = new Function(`(${scriptedGamepad})(); (${gestureOnlySound})();`);

// Whether the page shows its full-screen control.
function fullScreenOffered(page) {
  return page.evaluate(() => {
    const button = document.getElementById('fullscreen');
    return !!button && button.getClientRects().length > 0;
  });
}

let browser = await launch(out, engine);
try {
  // Keyboard, from a fresh browser.
  // Records whether the page kept each arrow and Space keydown from its
  // default action (scrolling), seen last on window; the keys that
  // reached a listener on window that is not capturing, as the game's
  // are; and the page's calls of navigator.storage.persist.
  const keyWatch = () => {
    window.brax_scroll_keys = [];
    window.brax_reached = [];
    window.brax_persist_calls = 0;
    window.brax_has_persist = !!(navigator.storage && typeof navigator.storage.persist === 'function');
    if (window.brax_has_persist) {
      const persist = navigator.storage.persist.bind(navigator.storage);
      navigator.storage.persist = () => {
        window.brax_persist_calls += 1;
        return persist();
      };
    }
    for (const type of ['keydown', 'keyup']) {
      window.addEventListener(type, (event) => window.brax_reached.push(`${type} ${event.key}`));
    }
    window.addEventListener('DOMContentLoaded', () => {
      window.addEventListener('keydown', (event) => {
        if (['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', ' '].includes(event.key)) {
          window.brax_scroll_keys.push(event.defaultPrevented);
        }
      });
    });
  };
  const page = await openPage(browser, { label: 'keyboard', problems, log, beforeLoad: keyWatch });

  await check('the page loads from a sub-path and asks for a click or a key', async () => {
    await loadGame(page, url);
  });

  await check('the canvas is scaled by the largest whole factor that fits, crisp, centred', async () => {
    const box = await page.evaluate(() => {
      const canvas = document.getElementById('canvas').getBoundingClientRect();
      const screen = document.getElementById('screen').getBoundingClientRect();
      return {
        canvas: [canvas.left, canvas.top, canvas.width, canvas.height],
        screen: [screen.left, screen.top, screen.width, screen.height],
        rendering: getComputedStyle(document.getElementById('canvas')).imageRendering,
        background: getComputedStyle(document.getElementById('screen')).backgroundColor,
      };
    });
    const factor = Math.floor(Math.min(box.screen[2] / 320, box.screen[3] / 240));
    expect(factor >= 2, `the viewport leaves ${box.screen[2]} x ${box.screen[3]} for the game`);
    expect(box.canvas[2] === 320 * factor && box.canvas[3] === 240 * factor,
      `canvas ${box.canvas[2]} x ${box.canvas[3]}, expected ${320 * factor} x ${240 * factor}`);
    const centre = (at, size, outerAt, outerSize) => Math.abs(at + size / 2 - (outerAt + outerSize / 2)) <= 1;
    expect(centre(box.canvas[0], box.canvas[2], box.screen[0], box.screen[2]) &&
      centre(box.canvas[1], box.canvas[3], box.screen[1], box.screen[3]), `canvas at ${box.canvas}, screen ${box.screen}`);
    expect(box.rendering === 'pixelated', `image-rendering: ${box.rendering}`);
    expect(box.background === 'rgb(0, 0, 0)', `background ${box.background}`);
  });

  await check('the page offers full screen where the browser has the Fullscreen API', async () => {
    const api = await page.evaluate(() => typeof document.documentElement.requestFullscreen === 'function');
    expect(await fullScreenOffered(page) === api, `Fullscreen API ${api}, control shown ${!api}`);
    expect(api, 'this engine has no Fullscreen API');
  });

  // The sound must start in the handler of the tap itself (Safari's
  // rule): the context is there as soon as the click has been handled,
  // before the game runs, and runs with no other input.
  await check('a click on Play starts the game, the sound running from that click', async () => {
    await page.click('#play');
    const made = await page.evaluate(() => window.Module.SDL2?.audioContext?.state || 'none');
    expect(made !== 'none', 'no audio context right after the click');
    await waitFor('the audio context runs, with no other input', PROMPT_MS, () =>
      page.evaluate(() => window.Module.SDL2.audioContext.state === 'running'),
    { describe: () => made });
    // At the game's own rate, the browser resamples the sound, not the page.
    const rate = await page.evaluate(() => window.Module.SDL2.audioContext.sampleRate);
    expect(rate === 22050, `the audio context runs at ${rate} Hz, not the game's 22050`);
    await waitFor('the overlay goes away', PROMPT_MS, async () => (await overlayText(page)) === '');
  });

  await check('the title shows as on the native game', async () => {
    await waitForAny(page, 'the title', { 'title-a': pictures['title-a'], 'title-b': pictures['title-b'] }, LOAD_MS);
    await page.screenshot({ path: join(out, 'page-title.png') });
  });

  await check('a fresh browser starts from the default table, stored', async () => {
    const table = await waitFor('the table is stored', LOAD_MS, () => storedTable(page));
    expect(JSON.stringify(table) === JSON.stringify(DEFAULT_TABLE), `stored: ${JSON.stringify(table)}`);
  });

  const persist = 'the page asks the browser to keep its storage (navigator.storage.persist)';
  if (await page.evaluate(() => window.brax_has_persist)) {
    await check(persist, async () => {
      const calls = await page.evaluate(() => window.brax_persist_calls);
      expect(calls >= 1, 'never asked');
    });
  } else {
    skip(persist, `${engine} has no navigator.storage.persist`);
  }

  await check('Space reaches the menu; Down and Up move the highlight', async () => {
    await titleToMenu(page, pictures);
    await pressUntil(page, 'Down highlights Quit', pictures['menu-quit'], (ms) => holdKey(page, 'ArrowDown', ms));
    await pressUntil(page, 'Up highlights Play', pictures['menu-play'], (ms) => holdKey(page, 'ArrowUp', ms));
  });

  // The browser's own keys: the page switches to full screen (and back),
  // and neither the keys nor the Enter let go after its Alt reach the
  // game, whose menu would take them.
  await check('F11 and Alt+Enter never reach the game', async () => {
    await page.evaluate(() => { window.brax_reached = []; });
    await page.keyboard.press('F11');
    await sleep(300);
    await page.keyboard.down('Alt');
    await page.keyboard.down('Enter');
    await page.keyboard.up('Alt');
    await page.keyboard.up('Enter');
    await sleep(300);
    await page.evaluate(() => document.fullscreenElement && document.exitFullscreen().catch(() => {}));
    const reached = await page.evaluate(() => window.brax_reached);
    const leaked = reached.filter((k) => /F11|Enter/.test(k));
    expect(leaked.length === 0, `reached the game: ${leaked.join(', ')}`);
    expect(reached.includes('keydown Alt'), `the watch saw nothing: ${JSON.stringify(reached)}`);
    await waitForPicture(page, 'the menu, Play still highlighted', pictures['menu-play'], PROMPT_MS);
  });

  await check('Play starts a game: the whole canvas as on the native game', async () => {
    await holdKey(page, ' ', 50);
    const which = await waitForNewGame(page, 'a new game');
    console.log(`     the picture of ${which === 'game' ? 'a new game' : 'a new game with its first shot fired'}`);
  });

  await check('the craft turns and thrusts', async () => {
    await holdKey(page, 'ArrowRight', 120);
    const turned = await waitForStill(page, 'the game goes on', 3000, 60).catch(() => readScreen(page));
    expect(differingPixels(turned, pictures.game, CRAFT) > 0, 'Right did not turn the craft');
    await holdKey(page, 'ArrowUp', 400);
    await waitFor('Up moves the craft from the centre', PROMPT_MS,
      async () => differingPixels(await readScreen(page), turned, CRAFT) > 50);
  });

  await check('Escape pauses: the game stands still under the pause menu', async () => {
    await holdKey(page, 'Escape', 50);
    const paused = await waitForStill(page, 'the game stands still', PROMPT_MS);
    expect(pauseItemsShow(paused, pictures.paused), 'the pause menu\'s items are not the native game\'s');
  });

  await check('Quit in the pause menu returns to the main menu', async () => {
    await pressUntilTrue(page, 'Down highlights Quit in the pause menu',
      (screen) => pauseItemsShow(screen, pictures['paused-quit']), (ms) => holdKey(page, 'ArrowDown', ms));
    await holdKey(page, ' ', 50);
    await waitForPicture(page, 'the main menu again', pictures['menu-play'], LOAD_MS);
  });

  await check('the arrows and Space never scroll the page', async () => {
    const seen = await page.evaluate(() => window.brax_scroll_keys);
    expect(seen.length > 5, `only ${seen.length} such keys seen`);
    expect(seen.every((prevented) => prevented), `some went through: ${JSON.stringify(seen)}`);
    expect(await page.evaluate(() => window.scrollX === 0 && window.scrollY === 0), 'the page scrolled');
  });

  await check('Quit in the main menu ends the game; the page says so and offers to play again', async () => {
    await pressUntil(page, 'Down highlights Quit', pictures['menu-quit'], (ms) => holdKey(page, 'ArrowDown', ms));
    await holdKey(page, ' ', 50);
    await waitFor('the page says the game has ended', LOAD_MS, async () => (await overlayText(page)) === 'The game has ended.');
    expect(await page.evaluate(() => !document.getElementById('again').hidden), 'no Play again button');
    await page.click('#again');
    await waitFor('Play again brings the start prompt back', LOAD_MS,
      async () => (await overlayText(page).catch(() => '')) === 'click or press a key to play');
  });

  // A game lost with initials entered; the row survives a reload. A table
  // of ten rows scoring -1 lets any game earn a place.
  await check('a lost game\'s initials are stored and still in the table after a reload', async () => {
    const seed = encodeTable(Array.from({ length: 10 }, () => ['ZZZ', -1]));
    await loadGame(page, url);
    await storeTable(page, seed);
    await loadGame(page, url);
    await startByKey(page);
    await titleToMenu(page, pictures);
    await holdKey(page, ' ', 50);
    await waitForNewGame(page, 'a new game');
    // Thrusting into the aliens loses the three lives within seconds; the
    // same keys then enter initials (Up: next letter of the first, Right:
    // on to the second), Space ends the entry and leaves the leaderboard.
    const table = await waitFor('the game is lost and the entry stored', 120000, async () => {
      await holdKey(page, 'ArrowUp', 1200);
      await holdKey(page, 'ArrowRight', 60);
      await holdKey(page, ' ', 60);
      const now = await storedTable(page);
      return now && now.some(([name]) => name !== 'ZZZ') ? now : false;
    }, { interval: 0 });
    const entered = table.filter(([name]) => name !== 'ZZZ');
    expect(entered.length === 1 && table[0] === entered[0] && entered[0][1] >= 0,
      `stored after the game: ${JSON.stringify(table)}`);
    expect(/^[A-Z[\\ ]{3}$/.test(entered[0][0]) && entered[0][0] !== 'AAA', `initials ${entered[0][0]}`);
    console.log(`     entered ${entered[0][0]} with ${entered[0][1]} points`);

    // The native game shows this table's leaderboard: so must the browser,
    // reloaded, from what it stored.
    const expected = nativePictures('leaderboard.replay', encodeTable(table)).leaderboard;
    await loadGame(page, url);
    await startByKey(page);
    await titleToMenu(page, pictures);
    await waitForPicture(page, 'the leaderboard of the attract cycle, with the entered row', expected, LOAD_MS);
  });
  await page.close();
  await browser.close();

  // A gamepad, in another fresh browser.
  browser = await launch(out, engine);
  const padPage = await openPage(browser, { label: 'gamepad', problems, log, beforeLoad: gamepadGestureOnlySound });
  await check('a gamepad starts the game and drives the menu; its sound starts at the next click', async () => {
    await loadGame(padPage, url);
    await holdPadButton(padPage, 0, 100);
    await waitFor('the overlay goes away', PROMPT_MS, async () => (await overlayText(padPage)) === '');
    // A pad's button is no gesture to a browser: its sound may wait for
    // the next click, and no longer.
    const made = await padPage.evaluate(() => window.Module.SDL2?.audioContext?.state ?? 'none');
    expect(made !== 'none', 'no audio context after the pad\'s start');
    await sleep(500);
    const waiting = await padPage.evaluate(() => window.Module.SDL2.audioContext.state);
    expect(waiting !== 'running', 'the sound runs before any gesture: the browser here lets it, so the click is not what starts it');
    await padPage.click('#canvas');
    await waitFor('the sound runs after a click at the latest', PROMPT_MS,
      () => padPage.evaluate(() => window.Module.SDL2.audioContext.state === 'running'));
    await waitForAny(padPage, 'the title', { 'title-a': pictures['title-a'], 'title-b': pictures['title-b'] }, LOAD_MS);
    await padPage.evaluate(() => window.brax_pad(9, true));
    await waitForPicture(padPage, 'holding Start reaches the menu', pictures['menu-play'], LOAD_MS);
    await padPage.evaluate(() => window.brax_pad(9, false));
    // SDL reads the pad when the menu looks for events, every 40 ms: a
    // press must outlast that to be seen; held, it acts every frame.
    await pressUntil(padPage, 'd-pad down highlights Quit', pictures['menu-quit'], (ms) => holdPadButton(padPage, 13, ms));
    await pressUntil(padPage, 'd-pad up highlights Play', pictures['menu-play'], (ms) => holdPadButton(padPage, 12, ms));
    await holdPadButton(padPage, 0, 100);
    await waitForNewGame(padPage, 'A starts a game');
  });
  await padPage.close();

  // A failed download: the page says so in words. The site without its
  // data, from a server of its own (no service worker has stored it).
  const brokenProblems = [];
  const brokenServer = await serve(brokenSite(), BASE, engine);
  const broken = await openPage(browser, { label: 'no data', problems: brokenProblems });
  await check('a failed download is told in words', async () => {
    await broken.goto(brokenServer.url, { waitUntil: 'load', timeout: LOAD_MS });
    const text = await waitFor('a message', LOAD_MS, async () => {
      const t = await overlayText(broken);
      return t.startsWith('The game could not be') ? t : false;
    });
    expect(await broken.evaluate(() => !document.getElementById('again').hidden), 'no button to try again');
    console.log(`     "${text}"`);
  });
  await broken.close();
  brokenServer.server.close();

  // iPhone's Safari: no Fullscreen API, so no control for it.
  const noFull = await openPage(browser, { label: 'no Fullscreen API', problems, log, beforeLoad: noFullScreenApi });
  await check('without the Fullscreen API the page offers no full-screen control', async () => {
    await loadGame(noFull, url);
    expect(await noFull.evaluate(() => typeof document.documentElement.requestFullscreen) === 'undefined',
      'the API is still there');
    expect(!(await fullScreenOffered(noFull)), 'the full-screen control shows');
  });
  await noFull.close();

  // The sound switch, remembered across a reload.
  const sound = await openPage(browser, { label: 'sound switch', problems, log });
  const soundState = (p) => p.evaluate(() => ({
    button: document.getElementById('sound').textContent,
    stored: localStorage.getItem('brax-sound'),
    gain: window.Module.SDL2?.audioContext?.destination?.gain?.value ?? null,
    context: window.Module.SDL2?.audioContext?.state ?? null,
  }));
  await check('Alt, M and the switch leave the prompt waiting; M silences, remembered after a reload', async () => {
    await loadGame(sound, url);
    await sound.keyboard.press('Alt');
    await sound.keyboard.press('m');
    await sleep(300);
    expect(await overlayText(sound) === 'click or press a key to play', 'Alt or M started the game');
    let now = await soundState(sound);
    expect(now.button === 'Sound: off' && now.stored === 'off', `after M: ${JSON.stringify(now)}`);
    await loadGame(sound, url);
    now = await soundState(sound);
    expect(now.button === 'Sound: off', `after a reload: ${JSON.stringify(now)}`);
  });
  await check('a key starts a silenced game, its sound running; the button and M switch it', async () => {
    await startByKey(sound);
    await waitFor('the audio context runs, silent', PROMPT_MS, async () => {
      const s = await soundState(sound);
      return s.context === 'running' && s.gain === 0;
    }, { describe: () => 'no' });
    await sound.click('#sound');
    let now = await soundState(sound);
    expect(now.gain === 1 && now.button === 'Sound: on' && now.stored === 'on', `after the button: ${JSON.stringify(now)}`);
    await sound.keyboard.press('m');
    now = await soundState(sound);
    expect(now.gain === 0 && now.button === 'Sound: off' && now.context === 'running', `after M: ${JSON.stringify(now)}`);
  });
  await sound.close();

  // A browser without WebAssembly: the page says so in words.
  const oldBrowser = await openPage(browser, {
    label: 'no WebAssembly', problems,
    beforeLoad: () => { delete window.WebAssembly; },
  });
  await check('a browser without WebAssembly is told so in words', async () => {
    await oldBrowser.goto(url, { waitUntil: 'load', timeout: LOAD_MS });
    const text = await waitFor('a message', LOAD_MS, async () => {
      const t = await overlayText(oldBrowser);
      return t.includes('cannot run WebAssembly') ? t : false;
    });
    console.log(`     "${text}"`);
  });
  await oldBrowser.close();

  await check('the page fetched nothing outside its own folder', async () => {
    const outside = requests.filter((path) => !path.startsWith(BASE));
    expect(outside.length === 0, `asked for ${outside.join(', ')}`);
    expect(requests.some((path) => path.endsWith('.wasm')) && requests.some((path) => path.endsWith('.data')),
      'the game\'s files were not asked for');
  });

  // Offline: the service worker's copy starts the game with the server
  // gone. Last, as the server stays stopped.
  const offlineProblems = [];
  const offline = await openPage(browser, { label: 'offline', problems: offlineProblems, log });
  const offlineCheck = 'with the server stopped, a reload starts the game from the service worker\'s copy';
  await loadGame(offline, url);
  if (await offline.evaluate(() => 'serviceWorker' in navigator && window.isSecureContext)) {
    await check(offlineCheck, async () => {
      await waitFor('the worker controls the page and has stored the site', LOAD_MS, () => offline.evaluate(async () =>
        !!navigator.serviceWorker.controller && (await caches.keys()).length === 1 &&
        (await (await caches.open((await caches.keys())[0])).keys()).some((r) => r.url.endsWith('.data'))));
      server.closeAllConnections?.();
      await new Promise((done) => server.close(done));
      await loadGame(offline, url);
      await startByKey(offline);
      await waitForAny(offline, 'the title', { 'title-a': pictures['title-a'], 'title-b': pictures['title-b'] }, LOAD_MS);
      const errors = offlineProblems.filter((line) => line.includes('page error'));
      expect(errors.length === 0, errors.join('\n'));
    });
  } else {
    skip(offlineCheck, `${engine} offers this page no service worker`);
  }
  await offline.close();

  await check('the pages logged no error', async () => {
    expect(problems.length === 0, problems.join('\n'));
  });
} finally {
  await browser.close().catch(() => {});
  server.close();
  writeFileSync(join(out, 'console.log'), log.join('\n') + '\n');
}

const failed = results.filter((r) => !r.ok);
const skipped = results.filter((r) => r.skipped).length;
console.log(`test-web (${engine}): ${results.length - failed.length - skipped} of ${results.length} browser checks passed,` +
  ` ${skipped} skipped (console in ${join(out, 'console.log')})`);
process.exit(failed.length === 0 ? 0 : 1);

// browser.mjs -- what the browser test and the benchmark share: Debian's
// chromium started headless by puppeteer-core with a fresh profile, the
// site served on 127.0.0.1, the game's canvas read back, keys held and
// released, and waits that always end.
import { mkdtempSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

import { serveFolder } from '../../web/serve.mjs';
import { HEIGHT, WIDTH, differenceBox, differingPixels, encodePng, to565 } from './pixels.mjs';

export const CHROMIUM = process.env.BRAX_CHROMIUM || '/usr/bin/chromium';

export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// Each check's name and outcome, in order; check() prints each as it ends.
export const results = [];

// Runs one check: ok when body resolves, FAIL with its error's message
// when it throws. cleanup, if given, runs after either.
export async function check(name, body, cleanup) {
  const started = Date.now();
  try {
    await body();
    results.push({ name, ok: true });
    console.log(`ok   ${name} (${Date.now() - started} ms)`);
  } catch (error) {
    results.push({ name, ok: false });
    console.log(`FAIL ${name}: ${error.message}`);
  }
  if (cleanup) {
    await cleanup();
  }
}

export function expect(condition, message) {
  if (!condition) {
    throw new Error(message);
  }
}

// Calls probe every interval ms until it returns something truthy, which
// it then returns; throws "what" after limit ms, with the last value seen
// (describe turns it into words).
export async function waitFor(what, limit, probe, { interval = 100, describe = String } = {}) {
  const end = Date.now() + limit;
  let last;
  for (;;) {
    last = await probe();
    if (last) {
      return last;
    }
    if (Date.now() > end) {
      throw new Error(`${what}: not within ${limit} ms (last: ${describe(last)})`);
    }
    await sleep(interval);
  }
}

// Chromium, headless, in a profile of its own under dir (so a browser
// that starts fresh has no stored table), run as root on a machine with
// no GPU, asking nothing of the network.
export async function launch(dir) {
  const profile = mkdtempSync(join(dir, 'profile-'));
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    protocolTimeout: 60000,
    args: [
      '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      `--user-data-dir=${profile}`,
    ],
  });
}

// Serves site below base; every path asked for is kept in requests.
export async function serve(site, base) {
  const requests = [];
  const { server, url } = await serveFolder(site, { base, onRequest: (path) => requests.push(path) });
  return { server, url, requests };
}

// A page of the game with a viewport of a desktop window. Console errors
// and page errors are collected into problems (prefixed by label), the
// console's other lines into log.
export async function openPage(browser, { label, problems, log = [], beforeLoad } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  page.on('console', (message) => {
    const line = `[${label}] ${message.type()}: ${message.text()}`;
    log.push(line);
    if (message.type() === 'error') {
      problems.push(line);
    }
  });
  page.on('pageerror', (error) => problems.push(`[${label}] page error: ${error.message}`));
  page.on('requestfailed', (request) =>
    problems.push(`[${label}] request failed: ${request.url()} (${request.failure()?.errorText})`));
  if (beforeLoad) {
    await page.evaluateOnNewDocument(beforeLoad);
  }
  return page;
}

// The page's words to the player, or '' while it shows none.
export function overlayText(page) {
  return page.evaluate(() => {
    const overlay = document.getElementById('overlay');
    return overlay.hidden ? '' : document.getElementById('message').textContent;
  });
}

// Loads url and waits until the game is ready to start.
export async function loadGame(page, url) {
  await page.goto(url, { waitUntil: 'load', timeout: 30000 });
  await waitFor('the page asks to click or press a key', 30000,
    async () => (await overlayText(page)) === 'click or press a key to play');
}

// The canvas as the game's 5-6-5 pixels.
export async function readScreen(page) {
  const b64 = await page.evaluate((w, h) => {
    const canvas = document.getElementById('canvas');
    if (canvas.width !== w || canvas.height !== h) {
      return '';
    }
    const data = canvas.getContext('2d').getImageData(0, 0, w, h).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }, WIDTH, HEIGHT);
  if (!b64) {
    return null;
  }
  return to565({ width: WIDTH, height: HEIGHT, channels: 4, data: Buffer.from(b64, 'base64') });
}

// Waits until the canvas shows picture (within region, if given);
// returns the screen. When it does not and missDir is given, the closest
// canvas and the picture are left there to look at.
let misses = 0;
export function waitForPicture(page, what, picture, limit, region, missDir) {
  let best = Infinity;
  let closest = null;
  return waitFor(what, limit, async () => {
    const screen = await readScreen(page);
    if (!screen) {
      return false;
    }
    const differing = differingPixels(screen, picture, region);
    if (differing < best) {
      best = differing;
      closest = screen;
    }
    return differing === 0 ? screen : false;
  }, {
    describe: () => {
      if (!closest) {
        return 'no picture on the canvas';
      }
      const box = JSON.stringify(differenceBox(closest, picture));
      if (!missDir) {
        return `at best ${best} pixels differ, within ${box}`;
      }
      const name = `mismatch-${++misses}`;
      writeFileSync(join(missDir, `${name}-browser.png`), encodePng(closest));
      writeFileSync(join(missDir, `${name}-native.png`), encodePng(picture));
      return `at best ${best} pixels differ, within ${box}; see ${name}-*.png in ${missDir}`;
    },
  });
}

// Holds key (puppeteer's name: 'Space', 'ArrowUp', ...) for ms.
export async function holdKey(page, key, ms) {
  await page.keyboard.down(key);
  await sleep(ms);
  await page.keyboard.up(key);
}

// A scripted gamepad, installed in the page before it loads: the page and
// SDL see one standard-layout pad at index 0 through navigator.getGamepads.
// window.brax_pad(button, pressed) presses and releases its buttons
// (standard numbering: 0 A, 9 Start, 12-15 the d-pad).
export function scriptedGamepad() {
  const buttons = [];
  for (let i = 0; i < 17; i++) {
    buttons.push({ pressed: false, touched: false, value: 0 });
  }
  const pad = {
    id: 'Scripted gamepad (STANDARD GAMEPAD)', index: 0, connected: true,
    mapping: 'standard', timestamp: 1, axes: [0, 0, 0, 0], buttons,
  };
  navigator.getGamepads = () => [pad, null, null, null];
  window.brax_pad = (button, pressed) => {
    pad.buttons[button] = { pressed, touched: pressed, value: pressed ? 1 : 0 };
    pad.timestamp += 1;
  };
}

export async function holdPadButton(page, button, ms) {
  await page.evaluate((b) => window.brax_pad(b, true), button);
  await sleep(ms);
  await page.evaluate((b) => window.brax_pad(b, false), button);
}

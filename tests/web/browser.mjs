// browser.mjs -- what the browser test and the benchmark share: a browser
// engine started with a fresh profile, the site served on 127.0.0.1, the
// game's canvas read back, keys held and released, and waits that always
// end.
//
// Three engines, behind one page interface (puppeteer's Page, as much of
// it as the tests use: goto, evaluate, keyboard, click, screenshot,
// setViewport, close):
//  - chromium: Debian's, headless, through puppeteer-core (CDP);
//  - firefox: Debian's firefox-esr, headless, through puppeteer-core over
//    WebDriver BiDi, with a mock sound device (a machine without one never
//    lets Firefox start an AudioContext);
//  - webkit: WebKitGTK's MiniBrowser through WebKitWebDriver (W3C
//    WebDriver, plain HTTP from here), on an Xvfb display of its own. It
//    has no console log: the test server puts WEBKIT_HOOKS at the top of
//    index.html, which keep the page's console lines and errors in
//    sessionStorage (so a reload keeps them) until the test reads them.
import { spawn } from 'node:child_process';
import { createWriteStream, existsSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

import { serveFolder } from '../../web/serve.mjs';
import { LOAD_MS } from './harness.mjs';
import { HEIGHT, WIDTH, differenceBox, differingPixels, encodePng, to565 } from './pixels.mjs';

export const CHROMIUM = process.env.BRAX_CHROMIUM || '/usr/bin/chromium';
export const FIREFOX = process.env.BRAX_FIREFOX || '/usr/bin/firefox-esr';
export const WEBKIT_DRIVER = process.env.BRAX_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
// Debian installs MiniBrowser in WebKitGTK's library folder.
export const MINIBROWSER = process.env.BRAX_MINIBROWSER ||
  ['x86_64-linux-gnu', 'aarch64-linux-gnu', 'arm-linux-gnueabihf']
    .map((triplet) => `/usr/lib/${triplet}/webkit2gtk-4.1/MiniBrowser`).find((path) => existsSync(path)) ||
  '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
export const ENGINES = ['chromium', 'firefox', 'webkit'];

export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// Each check's name and outcome, in order; check() prints each as it ends.
export const results = [];

// What check() prints after a failure besides its message (the webkit
// driver's and MiniBrowser's own output).
const failureReports = [];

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
    for (const report of failureReports) {
      report();
    }
  }
  if (cleanup) {
    await cleanup();
  }
}

// A check this engine cannot run: counted and printed with the reason,
// never silently left out.
export function skip(name, reason) {
  results.push({ name, ok: true, skipped: true });
  console.log(`skip ${name}: ${reason}`);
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

// A browser of engine, headless, in a profile of its own under dir (so a
// browser that starts fresh has no stored table), run as root on a
// machine with no GPU, asking nothing of the network.
export async function launch(dir, engine = 'chromium') {
  if (engine === 'firefox') {
    return puppeteer.launch({
      browser: 'firefox',
      executablePath: FIREFOX,
      headless: true,
      protocolTimeout: 60000,
      userDataDir: mkdtempSync(join(dir, 'profile-')),
      extraPrefsFirefox: { 'media.cubeb.force_mock_context': true },
    });
  }
  if (engine === 'webkit') {
    return webkitBrowser(dir);
  }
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

// Serves site below base; every path asked for is kept in requests. For
// webkit the pages get WEBKIT_HOOKS. port 0 picks a free one.
export async function serve(site, base, engine = 'chromium', port = 0) {
  const requests = [];
  const { server, url } = await serveFolder(site, {
    base, port, onRequest: (path) => requests.push(path), inject: engine === 'webkit' ? WEBKIT_HOOKS : undefined,
  });
  return { server, url, requests };
}

// A page of the game with a viewport of a desktop window. Console errors
// and page errors are collected into problems (prefixed by label), the
// console's other lines into log. beforeLoad runs in the page before any
// of its scripts, at every load.
export async function openPage(browser, { label, problems, log = [], beforeLoad } = {}) {
  if (browser.webkit) {
    const page = await browser.newPage({ label, problems, log, beforeLoad });
    await page.setViewport({ width: 1280, height: 800 });
    return page;
  }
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
  await page.goto(url, { waitUntil: 'load', timeout: LOAD_MS });
  await waitFor('the page asks to click or press a key', LOAD_MS,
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

// ---- webkit ----------------------------------------------------------

// Put at the top of index.html's head for webkit (serve): the page's
// console lines and errors kept in sessionStorage, and the test's
// before-load script (kept there too by the driver) run before any of the
// page's own.
export const WEBKIT_HOOKS = `<script>
(function () {
  var LOG = 'brax-test-log';
  function note(kind, text) {
    try {
      var lines = JSON.parse(sessionStorage.getItem(LOG) || '[]');
      lines.push([kind, String(text)]);
      sessionStorage.setItem(LOG, JSON.stringify(lines));
    } catch (full) {}
  }
  ['log', 'info', 'warn', 'error'].forEach(function (kind) {
    var original = console[kind];
    console[kind] = function () {
      note(kind, Array.prototype.map.call(arguments, String).join(' '));
      return original.apply(console, arguments);
    };
  });
  window.addEventListener('error', function (event) { note('pageerror', event.message); });
  window.addEventListener('unhandledrejection', function (event) {
    var reason = event.reason;
    note('pageerror', 'unhandled rejection: ' + (reason && reason.message ? reason.message : reason));
  });
  var before = sessionStorage.getItem('brax-test-before-load');
  if (before) {
    (0, eval)('(' + before + ')')();
  }
})();
</script>`;

// WebDriver's names of the keys the tests press (puppeteer's names).
const WEBDRIVER_KEYS = {
  Enter: '\uE007', Escape: '\uE00C', ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014',
  ArrowDown: '\uE015', Alt: '\uE00A', Control: '\uE009', Shift: '\uE008', F11: '\uE03B', Space: ' ',
};
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
// How long one WebDriver command may take (a navigation waits for load).
const WEBDRIVER_LIMIT_MS = 90000;
const SCRIPT_LIMIT_MS = 60000;
// MiniBrowser's window on the Xvfb screen.
const XVFB_SCREEN = '1600x1200x24';

function freePort() {
  return new Promise((done, fail) => {
    const probe = createServer();
    probe.once('error', fail);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => done(port));
    });
  });
}

// One Xvfb for the run, on a display it picks itself (-displayfd), ended
// when node exits.
let xvfb = null;
function startXvfb() {
  if (!xvfb) {
    xvfb = new Promise((done, fail) => {
      const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', XVFB_SCREEN, '-nolisten', 'tcp'],
        { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
      let text = '';
      server.once('error', fail);
      server.once('exit', (code) => fail(new Error(`Xvfb ended (${code}) before giving its display`)));
      server.stdio[3].on('data', (chunk) => {
        text += chunk;
        if (text.includes('\n')) {
          done(`:${text.trim()}`);
        }
      });
      process.once('exit', () => server.kill());
    });
  }
  return xvfb;
}

// webkit's "browser": each page is a WebKitWebDriver of its own with one
// session (one MiniBrowser window), its own and MiniBrowser's output in a
// log file under dir, printed when a check fails.
async function webkitBrowser(dir) {
  const display = await startXvfb();
  const pages = new Set();
  return {
    webkit: true,
    async newPage(options) {
      const page = await webkitPage(dir, display, options);
      pages.add(page);
      page.closed.then(() => pages.delete(page));
      return page;
    },
    async close() {
      await Promise.all([...pages].map((page) => page.close()));
    },
  };
}

let webkitLogs = 0;
async function webkitPage(dir, display, { label = 'webkit', problems = [], log = [], beforeLoad } = {}) {
  const port = await freePort();
  const logPath = join(dir, `webkit-${++webkitLogs}.log`);
  const logFile = createWriteStream(logPath);
  const driver = spawn(WEBKIT_DRIVER, [`--port=${port}`], {
    env: { ...process.env, DISPLAY: display }, stdio: ['ignore', 'pipe', 'pipe'],
  });
  driver.stdout.pipe(logFile);
  driver.stderr.pipe(logFile);
  let markClosed;
  const closed = new Promise((done) => { markClosed = done; });
  driver.once('exit', () => markClosed());
  const report = () => {
    const text = existsSync(logPath) ? readFileSync(logPath, 'utf8') : '';
    const lines = text.trim() ? text.trimEnd().split('\n').slice(-40) : ['(they printed nothing)'];
    console.log(`     [${label}] the last lines of ${logPath} (WebKitWebDriver and MiniBrowser):`);
    for (const line of lines) {
      console.log(`     | ${line}`);
    }
  };
  failureReports.push(report);

  const base = `http://127.0.0.1:${port}`;
  async function command(method, path, body) {
    const response = await fetch(base + path, {
      method, headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(WEBDRIVER_LIMIT_MS),
    });
    const answer = await response.json().catch(() => ({}));
    if (!response.ok) {
      const value = answer.value || {};
      const error = new Error(`WebDriver ${method} ${path.replace(/^\/session\/[^/]+/, '')}: ${value.error}: ${value.message}`);
      error.webdriver = value.error;
      throw error;
    }
    return answer.value;
  }

  // The driver answers once it listens.
  const end = Date.now() + 20000;
  for (;;) {
    try {
      await command('GET', '/status');
      break;
    } catch (error) {
      if (Date.now() > end) {
        driver.kill();
        throw new Error(`WebKitWebDriver did not answer on port ${port}: ${error.message}`);
      }
      await sleep(100);
    }
  }
  const session = await command('POST', '/session', {
    capabilities: {
      alwaysMatch: {
        'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
        pageLoadStrategy: 'normal',
      },
    },
  });
  const id = `/session/${session.sessionId}`;
  await command('POST', `${id}/timeouts`, { script: SCRIPT_LIMIT_MS, pageLoad: LOAD_MS });

  async function evaluate(fn, ...args) {
    const source = typeof fn === 'function' ? fn.toString() : `function () { return (${fn}); }`;
    const script = `var args = Array.prototype.slice.call(arguments, 0, arguments.length - 1);
      var done = arguments[arguments.length - 1];
      Promise.resolve().then(function () { return (${source}).apply(null, args); }).then(
        function (value) { done({ value: value === undefined ? null : value }); },
        function (error) { done({ error: String(error && error.stack ? error.message + '\\n' + error.stack : error) }); });`;
    const answer = await command('POST', `${id}/execute/async`, { script, args });
    if (answer && answer.error !== undefined) {
      throw new Error(`in the page: ${answer.error}`);
    }
    return answer ? answer.value : null;
  }

  // The page's console lines and errors since the last look.
  async function drain() {
    const lines = await evaluate(() => {
      const kept = sessionStorage.getItem('brax-test-log');
      sessionStorage.removeItem('brax-test-log');
      return kept ? JSON.parse(kept) : [];
    }).catch(() => []);
    for (const [kind, text] of lines) {
      const line = kind === 'pageerror' ? `[${label}] page error: ${text}` : `[${label}] ${kind}: ${text}`;
      log.push(line);
      if (kind === 'error' || kind === 'pageerror') {
        problems.push(line);
      }
    }
  }

  // A key action. WebKitWebDriver has been seen to answer one in several
  // hundred with "unknown error" mid-game: then every key is let go, and
  // the action is sent once more, said on the console; a second failure
  // is the check's.
  async function keyAction(type, key) {
    const value = WEBDRIVER_KEYS[key] || key;
    const body = { actions: [{ type: 'key', id: 'keyboard', actions: [{ type, value }] }] };
    try {
      await command('POST', `${id}/actions`, body);
    } catch (error) {
      if (error.webdriver !== 'unknown error') {
        throw error;
      }
      await command('DELETE', `${id}/actions`).catch(() => {});
      await sleep(100);
      console.log(`     webkit: ${type} ${JSON.stringify(key)} sent again after: ${error.message}`);
      await command('POST', `${id}/actions`, body);
    }
  }

  let hooked = false;
  const page = {
    closed,
    async goto(url) {
      await drain();
      await command('POST', `${id}/url`, { url });
      if (beforeLoad && !hooked) {
        // The hooks read the script from this tab's sessionStorage, which
        // a page of the site's origin must put there: load, keep, reload.
        // The first load is let settle first (the game ready, or a message
        // in its place): a download the reload cut short would report its
        // failure in the page the test then looks at.
        hooked = true;
        await waitFor('the first load of the page to settle', LOAD_MS, () =>
          evaluate(() => document.getElementById('message')?.textContent !== 'Loading…').catch(() => false));
        await evaluate((source) => sessionStorage.setItem('brax-test-before-load', source), beforeLoad.toString());
        await command('POST', `${id}/url`, { url });
      }
    },
    evaluate,
    keyboard: {
      down: (key) => keyAction('keyDown', key),
      up: (key) => keyAction('keyUp', key),
      async press(key) {
        await keyAction('keyDown', key);
        await keyAction('keyUp', key);
      },
    },
    async click(selector) {
      const element = await command('POST', `${id}/element`, { using: 'css selector', value: selector });
      await command('POST', `${id}/element/${element[ELEMENT]}/click`, {});
    },
    async screenshot({ path }) {
      writeFileSync(path, Buffer.from(await command('GET', `${id}/screenshot`), 'base64'));
    },
    async setViewport({ width, height }) {
      // The window's outer size: the page gets a little less.
      await command('POST', `${id}/window/rect`, { width, height: height + 80 });
    },
    async close() {
      if (driver.exitCode === null) {
        await drain();
        await command('DELETE', id).catch(() => {});
        driver.kill();
      }
      await closed;
      logFile.end();
      failureReports.splice(failureReports.indexOf(report), 1);
    },
    drain,
  };
  return page;
}

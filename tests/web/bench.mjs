// bench.mjs -- `make bench-web`: how the web build runs in a browser,
// headless, over a scripted game. A benchmark, not a test: it prints the
// figures (docs/performance.md) and fails only when the game cannot be
// played at all.
//
//   node tests/web/bench.mjs SITE OUT [ENGINE...]
//
// ENGINE is one of browser.mjs's engines, chromium, firefox, webkit (all
// three, one after the other, when none is given); each engine's figures
// go to OUT/ENGINE/bench-web.json and are printed side by side, one column
// an engine. Measured in each, by the page itself:
//  - load: from the start of navigation until the page asks for a key
//    (brax.js, .wasm and .data downloaded and compiled), and until the
//    game's first picture when that key comes at once;
//  - frames on time, over PLAY_MS of play: the game paces its frames at
//    20 ms; a frame counts as on time when it reaches the canvas at most
//    20 ms + 4 ms after the one before (4 ms being the browser timers'
//    granularity). The scripted player turns and fires but never thrusts:
//    the craft stays at the centre, where it cannot collect the level's
//    items, so no level ends during the count (a level's end holds its
//    picture for a second with no frame drawn, which is not play);
//  - the page's script time per frame, timed by the page itself: the
//    timer callbacks (where the game's frames run, between its sleeps)
//    and the sound callbacks, over the same play; of it, the time in
//    putImageData (the browser taking the frame into the canvas) and in
//    the sound callbacks, each on a row of its own;
//  - key to picture: from Escape's keydown in the page to the first frame
//    that shows the pause menu it opens (the game reads the keys once per
//    20 ms frame), LATENCY_TRIES times, the median and 95th percentile;
// and in chromium only, through its DevTools protocol ("n/a" elsewhere):
//  - main-thread work per frame: chromium's own count of the main thread's
//    busy time (TaskDuration) and of its script (ScriptDuration) over the
//    play, by the frames drawn;
//  - frames on time with the CPU throttled THROTTLE times
//    (Emulation.setCPUThrottlingRate, a mid-range phone), over THROTTLED_MS;
//  - a CPU profile of PROFILE_MS of play, left in OUT/ENGINE/play.cpuprofile
//    (chromium's DevTools open it); the functions with the largest share of
//    the busy samples are printed;
//  - Lighthouse's performance score and its timings of the page's load
//    (first contentful paint, largest contentful paint, total blocking
//    time) and the bytes sent, in its mobile profile (a mid-range phone on
//    a slow 4G network, simulated) and its desktop one, each the median of
//    LIGHTHOUSE_RUNS runs (tests/web/lighthouse.mjs, whose test half holds
//    the other categories at 100); the figures go to
//    OUT/lighthouse/bench-lighthouse.json.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';

import { ENGINES, launch, loadGame, openPage, overlayText, serve, sleep, waitFor } from './browser.mjs';
import { PROFILES, audit } from './lighthouse.mjs';

const PLAY_MS = 30000;
const THROTTLED_MS = 20000;
const PROFILE_MS = 5000;
const THROTTLE = 4;
const FRAME_MS = 20;
const SLACK_MS = 4;
const LATENCY_TRIES = 30;
const KEY_TAP_MS = 60;     // long enough for a 20 ms frame to see the key held
const PAUSE_SETTLE_MS = 400; // the pause menu is drawn and unchanged by then
const TOP_FUNCTIONS = 8;
const LIGHTHOUSE_RUNS = 3;

// A page of the game in engine (browser.mjs's drivers), loaded and asking
// for a key: evaluate(fn, ...args), keyDown(key), keyUp(key) (keys by
// puppeteer's names, Space as ' ', which every driver takes), overlayText()
// and, for chromium only, devtools: send(method, params) of the DevTools
// protocol. close() ends the browser.
async function start(engine, dir, url, problems, beforeLoad) {
  const browser = await launch(dir, engine);
  try {
    const page = await openPage(browser, { label: engine, problems, beforeLoad });
    const cdp = engine === 'chromium' ? await page.createCDPSession() : null;
    await loadGame(page, url);
    return {
      evaluate: (fn, ...args) => page.evaluate(fn, ...args),
      keyDown: (key) => page.keyboard.down(key),
      keyUp: (key) => page.keyboard.up(key),
      overlayText: () => overlayText(page),
      devtools: cdp && { send: (method, params) => cdp.send(method, params) },
      close: () => browser.close().catch(() => {}),
    };
  } catch (error) {
    await browser.close().catch(() => {});
    throw error;
  }
}

const args = process.argv.slice(2);
const [site, outArg] = args;
const engines = args.length > 2 ? args.slice(2) : ENGINES;
if (!site || !outArg || engines.some((name) => !ENGINES.includes(name))) {
  console.error(`usage: node tests/web/bench.mjs SITE OUT [ENGINE...] (engines: ${ENGINES.join(', ')})`);
  process.exit(2);
}
const out = resolve(outArg);

// Installed before the page loads: notes when each picture reaches the
// canvas (SDL's software renderer draws every frame with putImageData),
// with a digest of its pixels while brax_digests is set; when the first
// key went down and when each Escape did; and how long the timer and sound
// callbacks ran.
function instrument() {
  window.brax_frames = [];
  window.brax_digests = null;
  window.brax_first_key = null;
  window.brax_escapes = [];
  window.brax_script_ms = 0;
  window.brax_put_ms = 0;
  window.brax_sound_ms = 0;
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    const started = performance.now();
    window.brax_frames.push(started);
    if (window.brax_digests) {
      const words = new Int32Array(image.data.buffer, image.data.byteOffset, image.data.length >> 2);
      let h = 0x811c9dc5;
      for (let i = 0; i < words.length; i++) {
        h = Math.imul(h ^ words[i], 0x01000193);
      }
      window.brax_digests.push([performance.now(), h]);
    }
    try {
      return put.call(this, image, ...rest);
    } finally {
      window.brax_put_ms += performance.now() - started;
    }
  };
  window.addEventListener('keydown', (event) => {
    const now = performance.now();
    if (window.brax_first_key === null) {
      window.brax_first_key = now;
    }
    if (event.key === 'Escape' && !event.repeat) {
      window.brax_escapes.push(now);
    }
  }, true);
  const timed = (fn, sound) => function (...a) {
    const started = performance.now();
    try {
      return fn.apply(this, a);
    } finally {
      const ms = performance.now() - started;
      window.brax_script_ms += ms;
      if (sound) {
        window.brax_sound_ms += ms;
      }
    }
  };
  const setTimer = window.setTimeout;
  window.setTimeout = function (fn, ...rest) {
    return setTimer.call(this, typeof fn === 'function' ? timed(fn) : fn, ...rest);
  };
  const Context = window.AudioContext || window.webkitAudioContext;
  if (Context && Context.prototype.createScriptProcessor) {
    const create = Context.prototype.createScriptProcessor;
    Context.prototype.createScriptProcessor = function (...a) {
      const node = create.apply(this, a);
      const proto = Object.getPrototypeOf(node);
      const slot = Object.getOwnPropertyDescriptor(proto, 'onaudioprocess');
      if (slot && slot.set) {
        Object.defineProperty(node, 'onaudioprocess', {
          get: () => slot.get.call(node),
          set: (fn) => slot.set.call(node, typeof fn === 'function' ? timed(fn, true) : fn),
        });
      }
      return node;
    };
  }
}

// Frame timing of the frames drawn between from and to (page times, ms).
function frameFigures(all, from, to) {
  const frames = all.filter((t) => t >= from && t <= to);
  const gaps = frames.slice(1).map((t, i) => t - frames[i]);
  const sorted = [...gaps].sort((a, b) => a - b);
  const quantile = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return {
    frames: frames.length,
    on_time_share: gaps.length ? gaps.filter((g) => g <= FRAME_MS + SLACK_MS).length / gaps.length : 0,
    gap_median_ms: quantile(0.5),
    gap_99th_ms: quantile(0.99),
    gap_max_ms: sorted[sorted.length - 1],
    late_gaps_ms: gaps.filter((g) => g > FRAME_MS + SLACK_MS).map(Math.round),
  };
}

const quantileOf = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil(q * sorted.length) - 1)];
};

// Turns and fires for ms: Space tapped every 300 ms, Right held throughout.
async function play(page, ms) {
  await page.keyDown('ArrowRight');
  const until = Date.now() + ms;
  while (Date.now() < until) {
    await page.keyDown(' ');
    await sleep(100);
    await page.keyUp(' ');
    await sleep(200);
  }
  await page.keyUp('ArrowRight');
}

// Shares of a CPU profile's busy samples (all but "(idle)") by function
// (name and place), largest first. "(program)" is the browser's own work,
// "(garbage collector)" its collector's.
function topFunctions(profile, count) {
  const self = new Map();
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  let total = 0;
  for (const id of profile.samples) {
    const { functionName, url, lineNumber } = byId.get(id).callFrame;
    if (functionName === '(idle)') {
      continue;
    }
    const key = `${functionName || '(anonymous)'}${url ? ` ${url.split('/').pop()}:${lineNumber + 1}` : ''}`;
    self.set(key, (self.get(key) ?? 0) + 1);
    total++;
  }
  return [...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, count)
    .map(([name, n]) => ({ name, share: n / total }));
}

async function bench(engine, url, dir) {
  const problems = [];
  const page = await start(engine, dir, url, problems, instrument);
  try {
    const devtools = page.devtools;
    const metric = async (name) =>
      (await devtools.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
    if (devtools) {
      await devtools.send('Performance.enable');
    }
    const ready = await page.evaluate(() => performance.now());
    await page.keyDown('Enter');
    await page.keyUp('Enter');
    const firstPicture = await waitFor('a picture within 5 s of the key', 5000,
      () => page.evaluate(() => window.brax_frames[0] ?? null), { interval: 50 });
    const firstKey = await page.evaluate(() => window.brax_first_key);

    // The intro and the title, then Space held through the title and the
    // menu: the menu takes a held Space as Play.
    await sleep(4000);
    await page.keyDown(' ');
    await sleep(12000);
    await page.keyUp(' ');
    await sleep(1000);

    const figures = {
      engine,
      load_to_ready_ms: Math.round(ready),
      key_to_first_picture_ms: Math.round(firstPicture - firstKey),
      load_to_first_picture_ms: Math.round(firstPicture),
    };

    // Play, timed.
    const taskBefore = devtools && (await metric('TaskDuration'));
    const scriptBefore = devtools && (await metric('ScriptDuration'));
    const scriptNow = () => [performance.now(), window.brax_script_ms, window.brax_put_ms, window.brax_sound_ms];
    const [from, scriptFrom, putFrom, soundFrom] = await page.evaluate(scriptNow);
    await play(page, PLAY_MS);
    const [to, scriptTo, putTo, soundTo] = await page.evaluate(scriptNow);
    const taskAfter = devtools && (await metric('TaskDuration'));
    const scriptAfter = devtools && (await metric('ScriptDuration'));
    const ended = await page.overlayText();
    if (ended) {
      throw new Error(`the game was not running during the benchmark: "${ended}"`);
    }
    const timing = frameFigures(await page.evaluate(() => window.brax_frames), from, to);
    if (timing.frames < PLAY_MS / FRAME_MS / 4) {
      throw new Error(`only ${timing.frames} frames in ${PLAY_MS} ms: was a game running?`);
    }
    Object.assign(figures, {
      play_ms: Math.round(to - from),
      frames: timing.frames,
      frames_on_time_share: timing.on_time_share,
      frame_gap_median_ms: timing.gap_median_ms,
      frame_gap_99th_ms: timing.gap_99th_ms,
      frame_gap_max_ms: timing.gap_max_ms,
      late_gaps_ms: timing.late_gaps_ms,
      page_script_ms_per_frame: (scriptTo - scriptFrom) / timing.frames,
      page_put_ms_per_frame: (putTo - putFrom) / timing.frames,
      page_sound_ms_per_frame: (soundTo - soundFrom) / timing.frames,
    });
    if (devtools) {
      figures.main_thread_ms_per_frame = ((taskAfter - taskBefore) * 1000) / timing.frames;
      figures.script_ms_per_frame = ((scriptAfter - scriptBefore) * 1000) / timing.frames;
    }

    // Key to picture: Escape opens the pause menu, whose picture then stays
    // unchanged; the first frame after the key with that picture's digest
    // is the first to show the key's effect. Space chooses Resume.
    await page.evaluate(() => { window.brax_digests = []; });
    const latencies = [];
    for (let i = 0; i < LATENCY_TRIES; i++) {
      await page.keyDown('Escape');
      await sleep(KEY_TAP_MS);
      await page.keyUp('Escape');
      await sleep(PAUSE_SETTLE_MS);
      const [pressed, digests] = await page.evaluate(() => [window.brax_escapes.at(-1), window.brax_digests]);
      // The game's frames all differ; the pause menu's picture is shown
      // again after a while even though it does not change.
      const after = digests.filter(([t]) => t >= pressed);
      const paused = after.filter(([, h]) => h === after.at(-1)?.[1]);
      if (paused.length < 2) {
        throw new Error('Escape did not open the pause menu: was a game running?');
      }
      latencies.push(paused[0][0] - pressed);
      await page.keyDown(' ');
      await sleep(KEY_TAP_MS);
      await page.keyUp(' ');
      await page.evaluate(() => { window.brax_digests = []; });
      await sleep(PAUSE_SETTLE_MS);
    }
    await page.evaluate(() => { window.brax_digests = null; });
    figures.key_to_picture_median_ms = quantileOf(latencies, 0.5);
    figures.key_to_picture_95th_ms = quantileOf(latencies, 0.95);

    if (devtools) {
      await devtools.send('Emulation.setCPUThrottlingRate', { rate: THROTTLE });
      const slowFrom = await page.evaluate(() => performance.now());
      await play(page, THROTTLED_MS);
      const slowTo = await page.evaluate(() => performance.now());
      await devtools.send('Emulation.setCPUThrottlingRate', { rate: 1 });
      const slow = frameFigures(await page.evaluate(() => window.brax_frames), slowFrom, slowTo);
      figures.throttled = THROTTLE;
      figures.throttled_frames_on_time_share = slow.on_time_share;
      figures.throttled_frame_gap_max_ms = slow.gap_max_ms;
      figures.throttled_late_gaps_ms = slow.late_gaps_ms;

      await devtools.send('Profiler.enable');
      await devtools.send('Profiler.setSamplingInterval', { interval: 100 });
      await devtools.send('Profiler.start');
      await play(page, PROFILE_MS);
      const { profile } = await devtools.send('Profiler.stop');
      writeFileSync(join(dir, 'play.cpuprofile'), JSON.stringify(profile));
      figures.profile_top = topFunctions(profile, TOP_FUNCTIONS);
    }
    const over = await page.overlayText();
    if (over) {
      throw new Error(`the game ended during the benchmark: "${over}"`);
    }
    figures.page_problems = problems;
    return figures;
  } finally {
    await page.close();
  }
}

// Each engine on a server of its own: webkit's pages need the test hooks.
const results = [];
for (const engine of engines) {
  const dir = join(out, engine);
  mkdirSync(dir, { recursive: true });
  const { server, url } = await serve(site, '/', engine);
  try {
    const figures = await bench(engine, url, dir);
    writeFileSync(join(dir, 'bench-web.json'), JSON.stringify(figures, null, 2) + '\n');
    results.push(figures);
  } finally {
    server.close();
  }
}

// One row per figure, one column per engine.
const f = (x, digits = 1) => (x === undefined ? 'n/a' : x.toFixed(digits));
const rows = [
  ['load to the start prompt, ms', (r) => String(r.load_to_ready_ms)],
  ['key to the first picture, ms', (r) => String(r.key_to_first_picture_ms)],
  ['load to the first picture, ms (key at once)', (r) => String(r.load_to_first_picture_ms)],
  ['frames in play', (r) => `${r.frames} in ${f(r.play_ms / 1000)} s`],
  [`frames on time (<= ${FRAME_MS + SLACK_MS} ms after the last)`, (r) => `${f(100 * r.frames_on_time_share)} %`],
  ['gap between frames: median, 99th pct, longest, ms',
    (r) => `${f(r.frame_gap_median_ms)}, ${f(r.frame_gap_99th_ms)}, ${f(r.frame_gap_max_ms)}`],
  ['page script per frame (timed by the page), ms', (r) => f(r.page_script_ms_per_frame, 2)],
  ['  of it putImageData, ms', (r) => f(r.page_put_ms_per_frame, 2)],
  ['  of it the sound callbacks, ms', (r) => f(r.page_sound_ms_per_frame, 2)],
  ['main-thread work per frame (TaskDuration), ms', (r) => f(r.main_thread_ms_per_frame, 2)],
  ['script per frame (ScriptDuration), ms', (r) => f(r.script_ms_per_frame, 2)],
  ['key to picture: median, 95th pct, ms', (r) => `${f(r.key_to_picture_median_ms)}, ${f(r.key_to_picture_95th_ms)}`],
  [`frames on time, CPU throttled ${THROTTLE}x`,
    (r) => (r.throttled ? `${f(100 * r.throttled_frames_on_time_share)} % (longest ${f(r.throttled_frame_gap_max_ms)} ms)` : 'n/a')],
];
const width = Math.max(...rows.map(([name]) => name.length));
const column = 2 + Math.max(...results.flatMap((r) => [r.engine, ...rows.map(([, value]) => value(r))].map((text) => text.length)));
console.log(`bench-web (headless, the site on 127.0.0.1):`);
console.log(`  ${''.padEnd(width)}  ${results.map((r) => r.engine.padEnd(column)).join('')}`);
for (const [name, value] of rows) {
  console.log(`  ${name.padEnd(width)}  ${results.map((r) => value(r).padEnd(column)).join('')}`);
}
for (const r of results) {
  if (r.profile_top) {
    console.log(`  ${r.engine}: CPU profile of ${PROFILE_MS / 1000} s of play (${join(out, r.engine, 'play.cpuprofile')}), largest shares of the busy samples:`);
    for (const { name, share } of r.profile_top) {
      console.log(`    ${f(100 * share).padStart(5)} %  ${name}`);
    }
  }
  if (r.page_problems.length) {
    console.log(`  ${r.engine}: the page reported:\n    ${r.page_problems.join('\n    ')}`);
  }
}

// Lighthouse, in chromium, on the site served as `make web-serve` serves
// it: each figure the median of its runs.
const LIGHTHOUSE_FIGURES = [
  ['performance score', (lhr) => Math.round(100 * lhr.categories.performance.score), (x) => String(x)],
  ['first contentful paint, ms', (lhr) => lhr.audits['first-contentful-paint'].numericValue, (x) => x.toFixed(0)],
  ['largest contentful paint, ms', (lhr) => lhr.audits['largest-contentful-paint'].numericValue, (x) => x.toFixed(0)],
  ['total blocking time, ms', (lhr) => lhr.audits['total-blocking-time'].numericValue, (x) => x.toFixed(0)],
  ['bytes sent (compressed), KB', (lhr) => lhr.audits['total-byte-weight'].numericValue / 1000, (x) => x.toFixed(0)],
  ['cumulative layout shift', (lhr) => lhr.audits['cumulative-layout-shift'].numericValue, (x) => x.toFixed(3)],
];
if (engines.includes('chromium')) {
  const dir = join(out, 'lighthouse');
  mkdirSync(dir, { recursive: true });
  const { server, url } = await serve(site, '/');
  const figures = {};
  try {
    for (const profile of Object.keys(PROFILES)) {
      const runs = [];
      for (let i = 0; i < LIGHTHOUSE_RUNS; i++) {
        runs.push(await audit(url, profile, dir));
      }
      figures[profile] = Object.fromEntries(LIGHTHOUSE_FIGURES.map(([name, value]) => [name, quantileOf(runs.map(value), 0.5)]));
    }
  } finally {
    server.close();
  }
  writeFileSync(join(dir, 'bench-lighthouse.json'), JSON.stringify(figures, null, 2) + '\n');
  const names = Object.keys(figures);
  const wide = Math.max(...LIGHTHOUSE_FIGURES.map(([name]) => name.length));
  console.log(`  Lighthouse (chromium), the median of ${LIGHTHOUSE_RUNS} runs in each profile:`);
  console.log(`    ${''.padEnd(wide)}  ${names.map((n) => n.padEnd(10)).join('')}`);
  for (const [name, , show] of LIGHTHOUSE_FIGURES) {
    console.log(`    ${name.padEnd(wide)}  ${names.map((n) => show(figures[n][name]).padEnd(10)).join('')}`);
  }
}

// webkit's Xvfb, left running for the whole run, would keep node alive.
process.exit(0);

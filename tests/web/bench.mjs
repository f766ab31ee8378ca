// bench.mjs -- `make bench-web`: how the web build runs in Debian's
// chromium, headless, over a scripted 30 s game. A benchmark, not a test:
// it prints the figures (README, "Performance") and fails only when the
// game cannot be played at all.
//
//   node tests/web/bench.mjs SITE OUT
//
// Measured:
//  - load: from the start of navigation until the page asks for a key
//    (brax.js, .wasm and .data downloaded and compiled), and until the
//    game's first picture when that key comes at once;
//  - frames on time: the game paces its frames at 20 ms; a frame counts as
//    on time when it reaches the canvas at most 20 ms + 4 ms after the one
//    before (4 ms being the browser timers' granularity);
//  - main-thread work per frame: chromium's own count of the main thread's
//    busy time (TaskDuration) over the 30 s, divided by the frames drawn.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { launch, loadGame, openPage, overlayText, serve, sleep } from './browser.mjs';
import { parseArgs } from './harness.mjs';

const { site, out } = parseArgs('bench.mjs', ['site', 'out']);

const GAME_MS = 30000;
const FRAME_MS = 20;
const SLACK_MS = 4;

// Installed before the page loads: notes when each picture reaches the
// canvas (SDL's software renderer draws every frame with putImageData)
// and when the first key went down.
function instrument() {
  window.brax_frames = [];
  window.brax_first_key = null;
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    window.brax_frames.push(performance.now());
    return put.apply(this, args);
  };
  window.addEventListener('keydown', () => {
    if (window.brax_first_key === null) {
      window.brax_first_key = performance.now();
    }
  }, true);
}

const problems = [];
const { server, url } = await serve(site, '/');
const browser = await launch(out);
let figures;
try {
  const page = await openPage(browser, { label: 'bench', problems, beforeLoad: instrument });
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');

  await loadGame(page, url);
  const ready = await page.evaluate(() => performance.now());
  await page.keyboard.press('Enter');

  // The intro and the title, then Space held through the title and the
  // menu: the menu takes a held Space as Play.
  const firstPicture = await (async () => {
    for (let i = 0; i < 100; i++) {
      const first = await page.evaluate(() => window.brax_frames[0] ?? null);
      if (first !== null) {
        return first;
      }
      await sleep(50);
    }
    throw new Error('no picture within 5 s of the key');
  })();
  const firstKey = await page.evaluate(() => window.brax_first_key);
  await sleep(4000);
  await page.keyboard.down('Space');
  await sleep(12000);
  await page.keyboard.up('Space');
  await sleep(1000);

  // The game: turning all the time and firing, a short thrust now and then
  // (a craft that circles the centre lives long).
  const metric = async (name) =>
    (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
  const taskBefore = await metric('TaskDuration');
  const scriptBefore = await metric('ScriptDuration');
  const from = await page.evaluate(() => performance.now());
  await page.keyboard.down('ArrowRight');
  const until = Date.now() + GAME_MS;
  let step = 0;
  while (Date.now() < until) {
    await page.keyboard.down('Space');
    await sleep(100);
    await page.keyboard.up('Space');
    if (++step % 30 === 0) {
      await page.keyboard.down('ArrowUp');
      await sleep(100);
      await page.keyboard.up('ArrowUp');
    }
    await sleep(200);
  }
  await page.keyboard.up('ArrowRight');
  const to = await page.evaluate(() => performance.now());
  const taskAfter = await metric('TaskDuration');
  const scriptAfter = await metric('ScriptDuration');

  const ended = await overlayText(page);
  if (ended) {
    throw new Error(`the game was not running during the benchmark: "${ended}"`);
  }
  const frames = (await page.evaluate(() => window.brax_frames)).filter((t) => t >= from && t <= to);
  const gaps = frames.slice(1).map((t, i) => t - frames[i]);
  const onTime = gaps.filter((g) => g <= FRAME_MS + SLACK_MS).length;
  const sorted = [...gaps].sort((a, b) => a - b);
  const quantile = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  figures = {
    load_to_ready_ms: Math.round(ready),
    key_to_first_picture_ms: Math.round(firstPicture - firstKey),
    load_to_first_picture_ms: Math.round(firstPicture),
    game_ms: Math.round(to - from),
    frames: frames.length,
    frames_on_time_share: gaps.length ? onTime / gaps.length : 0,
    frame_gap_median_ms: quantile(0.5),
    frame_gap_99th_ms: quantile(0.99),
    frame_gap_max_ms: sorted[sorted.length - 1],
    main_thread_ms_per_frame: ((taskAfter - taskBefore) * 1000) / frames.length,
    script_ms_per_frame: ((scriptAfter - scriptBefore) * 1000) / frames.length,
  };
  if (frames.length < GAME_MS / FRAME_MS / 4) {
    throw new Error(`only ${frames.length} frames in ${GAME_MS} ms: was a game running?`);
  }
} finally {
  await browser.close().catch(() => {});
  server.close();
}

writeFileSync(join(out, 'bench-web.json'), JSON.stringify(figures, null, 2) + '\n');
const f = (x, digits = 1) => x.toFixed(digits);
console.log(`bench-web (chromium headless, ${figures.frames} frames over ${f(figures.game_ms / 1000)} s of a game):`);
console.log(`  load to the start prompt:          ${figures.load_to_ready_ms} ms`);
console.log(`  key to the first picture:          ${figures.key_to_first_picture_ms} ms`);
console.log(`  load to the first picture:         ${figures.load_to_first_picture_ms} ms (key pressed as soon as asked)`);
console.log(`  frames on time (<= ${FRAME_MS + SLACK_MS} ms after the last): ${f(100 * figures.frames_on_time_share)} %`);
console.log(`  gap between frames: median ${f(figures.frame_gap_median_ms)} ms, 99th percentile ${f(figures.frame_gap_99th_ms)} ms, longest ${f(figures.frame_gap_max_ms)} ms`);
console.log(`  main-thread work per frame:        ${f(figures.main_thread_ms_per_frame, 2)} ms (script ${f(figures.script_ms_per_frame, 2)} ms)`);
if (problems.length) {
  console.log(`  the page reported:\n    ${problems.join('\n    ')}`);
}

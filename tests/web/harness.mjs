// harness.mjs -- what the browser test programs share beyond driving a
// browser (browser.mjs): their command line, their scratch folder, the
// native game's pictures they compare the canvas with, and the limits of
// their waits.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { decodePng, to565 } from './pixels.mjs';

export const HERE = dirname(fileURLToPath(import.meta.url));
export const ROOT = resolve(HERE, '../..');

// The craft at the start of a game, centred on the screen.
export const CRAFT = { x: 146, y: 116, w: 28, h: 28 };

// How long a wait for something the page does in a moment (an overlay
// going, a layout after a turn, a held control showing on the canvas) may
// take: seconds on a quiet machine, far more with every core busy or the
// browser under a software renderer. A wait ends as soon as the state it
// waits for is there, so the limit only costs time when a check fails.
export const PROMPT_MS = 20000;
// How long a page's load, or a screen the game comes to by itself (the
// title after the intro, the attract cycle's next page, the native
// pictures' run), may take on a two-core machine with every core busy.
// As above, a wait ends as soon as its state is there.
export const LOAD_MS = 120000;

// Every picture brax-replay may write for the scripts of tests/web.
const PICTURE_NAMES = ['title-a', 'title-b', 'menu-play', 'menu-quit', 'game', 'game-shot', 'paused', 'paused-quit',
  'leaderboard'];

// Reads the command line `node PROGRAM NAME...`: the values of the names
// (in camelCase; the usage line spells them NATIVE_REPLAY) in order, `out` (a name every program has) made an absolute folder that
// exists. valid(args) may refuse a value; a missing or refused one prints
// the usage and exits with 2.
export function parseArgs(program, names, valid = () => true) {
  const values = process.argv.slice(2);
  const args = Object.fromEntries(names.map((name, i) => [name, values[i]]));
  if (names.some((name) => !args[name]) || !valid(args)) {
    console.error(`usage: node tests/web/${program} ${names.map((name) => name.replace(/[A-Z]/g, (c) => `_${c}`).toUpperCase()).join(' ')}`);
    process.exit(2);
  }
  args.out = resolve(args.out);
  mkdirSync(args.out, { recursive: true });
  return args;
}

// Plays the replay script (a file of tests/web) with the native
// brax-replay in a new scratch folder below out (data linked from the
// repository; the table file given, or the default one) and returns its
// screenshots as 5-6-5 pictures by name. Each of the names in required must
// be among them.
export function nativePictures(nativeReplay, out, script, { table, required = [] } = {}) {
  const dir = mkdtempSync(join(out, 'native-'));
  const args = ['--dir', dir];
  if (table) {
    writeFileSync(join(dir, 'brax-hiscore.dat'), table);
  } else {
    args.push('--fresh');
  }
  execFileSync(nativeReplay, [...args, join(HERE, script)], {
    cwd: ROOT, stdio: ['ignore', 'ignore', 'inherit'], timeout: LOAD_MS,
    env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' },
  });
  const pictures = {};
  for (const name of PICTURE_NAMES) {
    try {
      pictures[name] = to565(decodePng(readFileSync(join(dir, `${name}.png`))));
    } catch (error) {
      if (error.code !== 'ENOENT') {
        throw error;
      }
    }
  }
  const missing = required.filter((name) => !pictures[name]);
  if (missing.length > 0) {
    throw new Error(`brax-replay ${script} wrote no ${missing.join(', ')} in ${dir}`);
  }
  return pictures;
}

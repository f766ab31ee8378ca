// lighthouse.mjs -- the page as Chromium's own audit (Lighthouse, from npm,
// pinned by tests/web/package-lock.json) sees it, served as `make
// web-serve` serves it, in Lighthouse's mobile and desktop profiles. The
// test half of `make test-web` runs it as a program; bench.mjs imports
// audit() for its performance figures.
//
//   node tests/web/lighthouse.mjs SITE OUT
//
// SITE is the built site, OUT a scratch folder that gets each profile's
// report (lighthouse-PROFILE.json, which Lighthouse's viewer opens). In
// each profile accessibility, best practices and SEO must score 100 and
// the layout may shift by at most MAX_SHIFT; exits 0 when all hold, and
// prints every audit that cost a point.
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import lighthouse from 'lighthouse';
import desktopConfig from 'lighthouse/core/config/desktop-config.js';

import { serveFolder } from '../../web/serve.mjs';
import { CHROMIUM, check, expect, results } from './browser.mjs';

export const PROFILES = { mobile: undefined, desktop: desktopConfig };
// The categories that must score 100 (Lighthouse's ids).
export const MUST_BE_WHOLE = ['accessibility', 'best-practices', 'seo'];
// Cumulative layout shift: the page takes its final layout before its
// first paint, so all that may move is a rounding's worth.
export const MAX_SHIFT = 0.01;
// How long chromium may take to open its DevTools port, and one audit to
// run, on a loaded machine.
const START_LIMIT_MS = 30000;
const AUDIT_LIMIT_MS = 180000;

// Chromium, headless, in a fresh profile under dir, asking nothing of the
// network (this machine has none); the sandbox needs a user other than
// root. Resolves to { port, close }.
function startChromium(dir) {
  const profile = mkdtempSync(join(dir, 'lighthouse-profile-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`, '--remote-debugging-port=0',
  ];
  if (process.getuid && process.getuid() === 0) {
    args.push('--no-sandbox');
  }
  const chromium = spawn(CHROMIUM, [...args, 'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'] });
  const close = () => new Promise((done) => {
    if (chromium.exitCode !== null || chromium.signalCode !== null) {
      done();
      return;
    }
    chromium.once('exit', () => done());
    chromium.kill();
  }).then(() => rmSync(profile, { recursive: true, force: true }));
  return new Promise((done, fail) => {
    let text = '';
    const timer = setTimeout(() => {
      close();
      fail(new Error(`chromium opened no DevTools port within ${START_LIMIT_MS} ms:\n${text}`));
    }, START_LIMIT_MS);
    chromium.once('error', (error) => {
      clearTimeout(timer);
      fail(error);
    });
    chromium.stderr.on('data', (chunk) => {
      text += chunk;
      const found = /DevTools listening on ws:\/\/[^:]+:(\d+)\//.exec(text);
      if (found) {
        clearTimeout(timer);
        chromium.stderr.resume();
        done({ port: Number(found[1]), close });
      }
    });
  });
}

// Lighthouse's report (its "lhr") of url in profile (a key of PROFILES),
// every category, from a chromium of its own.
export async function audit(url, profile, dir) {
  const chromium = await startChromium(dir);
  let timer;
  try {
    const run = lighthouse(url, { port: chromium.port, output: 'json', logLevel: 'error' }, PROFILES[profile]);
    const limit = new Promise((_, fail) => {
      timer = setTimeout(() => fail(new Error(`Lighthouse took over ${AUDIT_LIMIT_MS} ms`)), AUDIT_LIMIT_MS);
    });
    const result = await Promise.race([run, limit]);
    if (!result || result.lhr.runtimeError) {
      throw new Error(`Lighthouse could not audit ${url}: ${result ? result.lhr.runtimeError.message : 'no result'}`);
    }
    return result.lhr;
  } finally {
    clearTimeout(timer);
    await chromium.close();
  }
}

// The audits of category that did not score full marks, in words.
export function lostPoints(lhr, category) {
  return lhr.categories[category].auditRefs
    .filter((ref) => ref.weight > 0)
    .map((ref) => lhr.audits[ref.id])
    .filter((a) => a.score !== null && a.score < 1)
    .map((a) => `${a.id} (${a.title}): ${a.displayValue || `score ${a.score}`}`);
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [site, outArg] = process.argv.slice(2);
  if (!site || !outArg) {
    console.error('usage: node tests/web/lighthouse.mjs SITE OUT');
    process.exit(2);
  }
  const out = resolve(outArg);
  mkdirSync(out, { recursive: true });
  const { server, url } = await serveFolder(site);
  console.log(`test-lighthouse: the site at ${url}`);
  try {
    for (const profile of Object.keys(PROFILES)) {
      await check(`Lighthouse's ${profile} profile: ${MUST_BE_WHOLE.join(', ')} 100, the layout shifting ${MAX_SHIFT} at most`, async () => {
        const lhr = await audit(url, profile, out);
        writeFileSync(join(out, `lighthouse-${profile}.json`), JSON.stringify(lhr, null, 1) + '\n');
        const faults = [];
        for (const category of MUST_BE_WHOLE) {
          // Whole: a score Lighthouse would round up to 100 has lost
          // points too.
          const { score, title } = lhr.categories[category];
          if (score < 1) {
            faults.push(`${title} ${(100 * score).toFixed(1)}: ${lostPoints(lhr, category).join('; ')}`);
          }
        }
        const shift = lhr.audits['cumulative-layout-shift'].numericValue;
        if (!(shift <= MAX_SHIFT)) {
          faults.push(`the layout shifts by ${shift.toFixed(3)}`);
        }
        expect(faults.length === 0, faults.join('\n     '));
      });
    }
  } finally {
    server.close();
  }
  const failed = results.filter((r) => !r.ok);
  console.log(`test-lighthouse: ${results.length - failed.length} of ${results.length} audits passed (reports in ${out})`);
  process.exit(failed.length === 0 ? 0 : 1);
}

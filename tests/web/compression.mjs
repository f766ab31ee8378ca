// compression.mjs -- web/serve.mjs answers as a static host does: each of
// the site's files asked for with and without Accept-Encoding comes back
// in the encoding the header chose, with the Content-Encoding, Vary and
// Content-Type a browser needs, and decoded it is the file byte for byte.
// Part of `make test-web`; no browser.
//
//   node tests/web/compression.mjs SITE
import { readFileSync, readdirSync } from 'node:fs';
import { request } from 'node:http';
import { extname, join } from 'node:path';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';

import { serveFolder } from '../../web/serve.mjs';
import { check, expect, results } from './browser.mjs';

const site = process.argv[2];
if (!site) {
  console.error('usage: node tests/web/compression.mjs SITE');
  process.exit(2);
}

// What a static host compresses; the pictures are compressed already.
const COMPRESSED = ['.html', '.js', '.css', '.wasm', '.data', '.svg', '.webmanifest'];
const PLAIN = ['.png'];

// Accept-Encoding as browsers and other clients send it, and the
// encoding each must get (null: the bytes as they are).
const ASKS = [
  [undefined, null],
  ['identity', null],
  ['gzip', 'gzip'],
  ['gzip, deflate', 'gzip'],
  ['gzip, deflate, br, zstd', 'br'],
  ['br;q=0, gzip', 'gzip'],
  ['GZIP;q=0.5, Br;q=1.0', 'br'],
  ['*', 'br'],
  ['deflate', null],
];

const DECODE = { gzip: gunzipSync, br: brotliDecompressSync };

function get(url, headers) {
  return new Promise((done, fail) => {
    const req = request(url, { headers }, (res) => {
      const chunks = [];
      res.on('data', (chunk) => chunks.push(chunk));
      res.on('end', () => done({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
      res.on('error', fail);
    });
    req.setTimeout(60000, () => req.destroy(new Error(`no answer for ${url} within 60 s`)));
    req.on('error', fail);
    req.end();
  });
}

const files = readdirSync(site).filter((name) => [...COMPRESSED, ...PLAIN].includes(extname(name)));
const missing = COMPRESSED.filter((type) => !files.some((name) => extname(name) === type));
const { server, url } = await serveFolder(site, { base: '/sub/' });
try {
  await check(`the site has a file of every compressed type (${COMPRESSED.join(' ')})`, async () => {
    expect(missing.length === 0, `none of ${missing.join(' ')}`);
  });
  for (const name of files) {
    const compressible = COMPRESSED.includes(extname(name));
    await check(`${name}: ${compressible ? 'the encoding asked for' : 'as it is, whatever is asked'}, decoded equal to the file`, async () => {
      const file = readFileSync(join(site, name));
      const faults = [];
      for (const [ask, expected] of ASKS) {
        const got = await get(new URL(name, url), ask === undefined ? {} : { 'Accept-Encoding': ask });
        const encoding = got.headers['content-encoding'] ?? null;
        const want = compressible ? expected : null;
        const what = `asked ${ask === undefined ? 'with no Accept-Encoding' : JSON.stringify(ask)}`;
        if (got.status !== 200 || encoding !== want) {
          faults.push(`${what}: ${got.status}, Content-Encoding ${encoding}, expected ${want}`);
          continue;
        }
        const body = encoding ? DECODE[encoding](got.body) : got.body;
        if (!body.equals(file)) {
          faults.push(`${what}: ${body.length} bytes once decoded differ from the file's ${file.length}`);
        }
        if (Number(got.headers['content-length']) !== got.body.length) {
          faults.push(`${what}: Content-Length ${got.headers['content-length']} for ${got.body.length} bytes`);
        }
        if (encoding && got.body.length >= file.length) {
          faults.push(`${what}: ${encoding} gives ${got.body.length} bytes of ${file.length}`);
        }
        if (compressible && !/(^|,)\s*accept-encoding\s*(,|$)/i.test(got.headers.vary ?? '')) {
          faults.push(`${what}: Vary ${got.headers.vary}`);
        }
        if (extname(name) === '.wasm' && got.headers['content-type'] !== 'application/wasm') {
          faults.push(`${what}: Content-Type ${got.headers['content-type']}`);
        }
      }
      expect(faults.length === 0, faults.join('\n     '));
    });
  }
} finally {
  server.close();
}

const failed = results.filter((r) => !r.ok);
console.log(`test-compression: ${results.length - failed.length} of ${results.length} checks passed`);
process.exit(failed.length === 0 ? 0 : 1);

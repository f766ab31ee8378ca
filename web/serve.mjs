// serve.mjs -- serves a folder (the built site) on 127.0.0.1 as a static
// host does: with the MIME types a browser needs for the game
// (application/wasm for .wasm, so it can compile while it downloads), and
// the game's files and the page compressed, brotli where the browser asks
// for it, else gzip (Content-Encoding, Vary: Accept-Encoding). `make
// web-serve` runs it:
//
//   node web/serve.mjs FOLDER [PORT [BASE]]
//
// prints the address and serves until stopped. PORT 0 picks a free one;
// BASE (default /) is the path the folder appears under. The browser test
// imports serveFolder to serve the site below a sub-path, and may have
// some markup put first in every HTML page's head (its hooks for an
// engine whose driver has no console).
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { brotliCompress, constants as zlib, gzip } from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.webmanifest': 'application/manifest+json',
};

// The types a static host compresses: the page and the game's files
// (the pictures are compressed already).
const COMPRESSED = new Set(['.html', '.js', '.mjs', '.css', '.wasm', '.data', '.svg', '.webmanifest']);

// The encodings, best first, each with how to make it. Brotli at 9 of 11:
// within a few per cent of 11 at a fraction of the time, as hosts that
// compress on the fly choose.
const ENCODINGS = [
  ['br', promisify(brotliCompress), { params: { [zlib.BROTLI_PARAM_QUALITY]: 9 } }],
  ['gzip', promisify(gzip), { level: 9 }],
];

// The encoding to answer an Accept-Encoding header with: the best one it
// accepts (a q of 0 refuses), or null for the bytes as they are.
export function chooseEncoding(header) {
  const accepted = new Map();
  for (const part of (header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => /^\s*q=([\d.]+)\s*$/.exec(p)).find(Boolean);
    if (name) {
      accepted.set(name, q ? Number(q[1]) : 1);
    }
  }
  const found = ENCODINGS.find(([name]) => (accepted.get(name) ?? accepted.get('*') ?? 0) > 0);
  return found ? found[0] : null;
}

// Compressed bodies, by file, its time and size, and encoding: each file
// is compressed once while it stays the same.
const compressedCache = new Map();

async function compressed(file, body, encoding, inject) {
  const info = await stat(file);
  const key = `${encoding} ${info.mtimeMs} ${info.size} ${file} ${inject || ''}`;
  if (!compressedCache.has(key)) {
    const [, compress, options] = ENCODINGS.find(([name]) => name === encoding);
    compressedCache.set(key, compress(body, options));
  }
  return compressedCache.get(key);
}

// Starts serving folder under base on 127.0.0.1:port; resolves to
// { server, url } once listening. onRequest, if given, sees every path
// asked for (the tests count what the page fetches); inject, if given, is
// put right after <head> in every .html file.
export function serveFolder(folder, { port = 0, base = '/', onRequest, inject } = {}) {
  const root = resolve(folder);
  const prefix = base.endsWith('/') ? base : base + '/';
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    if (onRequest) {
      onRequest(path);
    }
    if (!path.startsWith(prefix)) {
      res.writeHead(404).end('not found\n');
      return;
    }
    let rel = path.slice(prefix.length) || 'index.html';
    if (rel.endsWith('/')) {
      rel += 'index.html';
    }
    const file = normalize(join(root, rel));
    if (file !== root && !file.startsWith(root + sep)) {
      res.writeHead(403).end('forbidden\n');
      return;
    }
    try {
      let body = await readFile(file);
      if (inject && extname(file) === '.html') {
        body = Buffer.from(body.toString('utf8').replace('<head>', `<head>\n${inject}`));
      }
      const headers = {
        'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      };
      if (COMPRESSED.has(extname(file))) {
        headers.Vary = 'Accept-Encoding';
        const encoding = chooseEncoding(req.headers['accept-encoding']);
        if (encoding) {
          body = await compressed(file, body, encoding, inject);
          headers['Content-Encoding'] = encoding;
        }
      }
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch {
      res.writeHead(404).end('not found\n');
    }
  });
  return new Promise((resolveListen, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      const url = `http://127.0.0.1:${server.address().port}${prefix}`;
      resolveListen({ server, url });
    });
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, port = '8000', base = '/'] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node web/serve.mjs FOLDER [PORT [BASE]]');
    process.exit(2);
  }
  try {
    const { url } = await serveFolder(folder, { port: Number(port), base });
    console.log(`Serving ${folder} at ${url} (Ctrl+C stops)`);
  } catch (error) {
    console.error(`web-serve: cannot serve on 127.0.0.1:${port}: ${error.message}`);
    process.exit(1);
  }
}

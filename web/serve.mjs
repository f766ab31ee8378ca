// serve.mjs -- serves a folder (the built site) on 127.0.0.1, with the
// MIME types a browser needs for the game (application/wasm for .wasm, so
// it can compile while it downloads). `make web-serve` runs it:
//
//   node web/serve.mjs FOLDER [PORT [BASE]]
//
// prints the address and serves until stopped. PORT 0 picks a free one;
// BASE (default /) is the path the folder appears under. The browser test
// imports serveFolder to serve the site below a sub-path, and may have
// some markup put first in every HTML page's head (its hooks for an
// engine whose driver has no console).
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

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
      res.writeHead(200, {
        'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
        'Content-Length': body.length,
        'Cache-Control': 'no-cache',
      });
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

#!/usr/bin/env node
// Serves a folder on 127.0.0.1 only, with the MIME types the page's files need (WebAssembly
// must come as application/wasm to be compiled while it arrives), gzip for those that shrink,
// and no caching, so a rebuilt page is always the one seen.
// Usage: node serve.js --root DIR [--port PORT]   (port 0: any free one, printed on start)
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ogg': 'audio/ogg',
  '.ttf': 'font/ttf',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
};
const COMPRESS = new Set(['.html', '.js', '.css', '.wasm', '.data', '.json', '.svg', '.ttf', '.txt']);

function serve(root, port, onListening) {
  root = path.resolve(root);
  const gzipCache = new Map(); // file -> {mtimeMs, body}
  const server = http.createServer((req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' });
      res.end();
      return;
    }
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    } catch (e) {
      res.writeHead(400);
      res.end('bad address');
      return;
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.resolve(root, '.' + rel);
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403);
      res.end('outside the served folder');
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' });
        res.end('not found');
        return;
      }
      const ext = path.extname(file).toLowerCase();
      const headers = {
        'Content-Type': TYPES[ext] || 'application/octet-stream',
        'Cache-Control': 'no-store',
        'X-Content-Type-Options': 'nosniff',
      };
      const gzip = COMPRESS.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '');
      if (!gzip) {
        headers['Content-Length'] = st.size;
        res.writeHead(200, headers);
        if (req.method === 'HEAD') return res.end();
        fs.createReadStream(file).pipe(res);
        return;
      }
      const kept = gzipCache.get(file);
      const send = (body) => {
        headers['Content-Encoding'] = 'gzip';
        headers['Content-Length'] = body.length;
        headers.Vary = 'Accept-Encoding';
        res.writeHead(200, headers);
        res.end(req.method === 'HEAD' ? undefined : body);
      };
      if (kept && kept.mtimeMs === st.mtimeMs) return send(kept.body);
      fs.readFile(file, (readErr, raw) => {
        if (readErr) {
          res.writeHead(500);
          res.end('cannot read');
          return;
        }
        const body = zlib.gzipSync(raw, { level: 6 });
        gzipCache.set(file, { mtimeMs: st.mtimeMs, body });
        send(body);
      });
    });
  });
  server.listen(port, '127.0.0.1', () => onListening && onListening(server.address().port));
  return server;
}

module.exports = { serve, TYPES };

if (require.main === module) {
  const args = process.argv.slice(2);
  let root = '.', port = 8080;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--root') root = args[++i];
    else if (args[i] === '--port') port = Number(args[++i]);
    else {
      console.error('serve: unknown argument ' + args[i]);
      process.exit(2);
    }
  }
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('serve: the port must be a number from 0 to 65535');
    process.exit(2);
  }
  if (!fs.existsSync(path.join(root, 'index.html'))) {
    console.error('serve: ' + root + ' has no index.html');
    process.exit(1);
  }
  const server = serve(root, port, (p) => console.log('serving ' + path.resolve(root) + ' on http://127.0.0.1:' + p + '/'));
  server.on('error', (e) => {
    console.error('serve: ' + e.message);
    process.exit(1);
  });
}

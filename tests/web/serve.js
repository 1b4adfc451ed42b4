#!/usr/bin/env node
// Serves a folder, on 127.0.0.1 unless told another address, with the MIME types the page's
// files need (WebAssembly must come as application/wasm to be compiled while it arrives), gzip
// for those that shrink, and every file checked again on each use (Cache-Control: no-cache with
// an ETag: a rebuilt page is always the one seen, an unchanged file costs a 304). With --tls it
// serves https with the given certificate, which a phone needs to install the page.
// Usage: node serve.js --root DIR [--port PORT] [--host ADDRESS] [--tls CERT KEY]
//        (port 0: any free one, printed on start)
'use strict';
const http = require('http');
const https = require('https');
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
  '.webmanifest': 'application/manifest+json; charset=utf-8',
};
const COMPRESS = new Set(['.html', '.js', '.css', '.wasm', '.data', '.json', '.svg', '.ttf', '.txt', '.webmanifest']);

// `options`: host (default 127.0.0.1), tls ({cert, key}: PEM text) for https.
function serve(root, port, onListening, options = {}) {
  root = path.resolve(root);
  const host = options.host || '127.0.0.1';
  const gzipCache = new Map(); // file -> {mtimeMs, body}
  const handler = (req, res) => {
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
      const gzip = COMPRESS.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '');
      const etag = '"' + st.size.toString(36) + '-' + Math.floor(st.mtimeMs).toString(36) + (gzip ? '-z' : '') + '"';
      const headers = {
        'Content-Type': TYPES[ext] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
        ETag: etag,
        'X-Content-Type-Options': 'nosniff',
      };
      if (gzip) headers.Vary = 'Accept-Encoding';
      if (req.headers['if-none-match'] === etag) {
        res.writeHead(304, headers);
        res.end();
        return;
      }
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
  };
  const server = options.tls ? https.createServer({ cert: options.tls.cert, key: options.tls.key }, handler)
    : http.createServer(handler);
  server.listen(port, host, () => onListening && onListening(server.address().port));
  return server;
}

module.exports = { serve, TYPES };

if (require.main === module) {
  const args = process.argv.slice(2);
  let root = '.', port = 8080, host = '127.0.0.1', tls = null;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--root') root = args[++i];
    else if (args[i] === '--port') port = Number(args[++i]);
    else if (args[i] === '--host') host = args[++i];
    else if (args[i] === '--tls') {
      const cert = args[++i], key = args[++i];
      try {
        tls = { cert: fs.readFileSync(cert), key: fs.readFileSync(key) };
      } catch (e) {
        console.error('serve: the certificate or its key cannot be read: ' + e.message);
        process.exit(2);
      }
    } else {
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
  if (!host) {
    console.error('serve: --host needs an address');
    process.exit(2);
  }
  const loopback = /^(127\.|::1$|localhost$)/.test(host);
  const server = serve(root, port, (p) => {
    const shown = host === '0.0.0.0' || host === '::' ? '<this machine\'s address>' : host.includes(':') ? '[' + host + ']' : host;
    console.log('serving ' + path.resolve(root) + ' on ' + (tls ? 'https' : 'http') + '://' + shown + ':' + p + '/');
    if (!tls && !loopback)
      console.log('  without --tls a phone plays the page but cannot install it or keep its offline copy (browsers allow those on https only, or on the machine itself)');
  }, { host, tls });
  server.on('error', (e) => {
    console.error('serve: ' + e.message);
    process.exit(1);
  });
}

#!/usr/bin/env node
// Writes the offline copy's service worker into a built page's folder: web/sw.js with this
// build's files and their SHA-256 hashes (the browser checks each file against it while it
// installs the copy), named after a hash of them all, so that each build is kept apart.
// Usage: node web/offline.js PAGE_DIR   (run by the build after every page build)
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const dir = process.argv[2];
if (!dir || !fs.existsSync(path.join(dir, 'index.html'))) {
  console.error('offline.js: ' + (dir || '(none)') + ' holds no built page');
  process.exit(1);
}
// Everything the page loads, in the order it loads them.
const files = ['index.html', 'page.css', 'page.js', 'fruitcup.js', 'fruitcup.wasm', 'fruitcup.data',
  'fonts/DejaVuSans.ttf', 'fonts/DejaVuSans-Bold.ttf', 'fonts/Quicksand-Bold.ttf',
  'manifest.webmanifest', 'icons/favicon-32.png', 'icons/icon-180.png', 'icons/icon-192.png',
  'icons/icon-512.png', 'icons/icon-maskable-512.png'];
const all = crypto.createHash('sha256');
const listed = files.map((name) => {
  const file = path.join(dir, name);
  if (!fs.existsSync(file)) {
    console.error('offline.js: the page has no ' + name);
    process.exit(1);
  }
  const body = fs.readFileSync(file);
  const digest = crypto.createHash('sha256').update(body).digest('base64');
  all.update(name + '\0' + digest + '\0');
  return [name, 'sha256-' + digest];
});
const template = fs.readFileSync(path.join(__dirname, 'sw.js'), 'utf8');
const version = all.digest('hex').slice(0, 16);
const text = template.replace('@VERSION@', version).replace('@FILES@', JSON.stringify(listed, null, 2));
const out = path.join(dir, 'sw.js');
if (!fs.existsSync(out) || fs.readFileSync(out, 'utf8') !== text) fs.writeFileSync(out, text);
fs.writeFileSync(path.join(dir, 'version.txt'), version + '\n');

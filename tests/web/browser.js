// Starts the installed chromium headless through puppeteer-core (never a browser of its own)
// and the page's server, for the browser tests and the timing script.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { serve } = require('./serve.js');

const ROOT = path.resolve(__dirname, '..', '..', 'build', 'web');

function chromiumPath() {
  for (const p of [process.env.CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser']) {
    if (p && fs.existsSync(p)) return p;
  }
  throw new Error('chromium is missing: scripts/setup --web installs it');
}

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'fruitcup-chromium-'));
  const args = [
    '--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--user-data-dir=' + profile,
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows',
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(), headless: true, args, defaultViewport: null, userDataDir: profile,
  });
  const close = async () => {
    await browser.close().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

function startServer() {
  if (!fs.existsSync(path.join(ROOT, 'fruitcup.wasm'))) throw new Error('build/web has no build: run scripts/web first');
  return new Promise((resolve) => {
    const server = serve(ROOT, 0, (port) => resolve({ server, url: 'http://127.0.0.1:' + port + '/' }));
  });
}

// A page at 450 × 800 CSS pixels (DPR as given; `mobile`: a phone's touch screen), its console
// kept. The game starts as a player's does (the loading screen, the transition) unless `play`
// asks for the record's level at once (?play=1); the drawing's safety net is on unless `frameCheck`
// is false (the measurements, which time the game as players have it).
async function openPage(browser, url, { width = 450, height = 800, dpr = 1, mobile = false, storage, play = false, consent = 'not-required', frameCheck = true } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: dpr, isMobile: mobile, hasTouch: mobile });
  const consoleLines = [];
  page.on('console', (m) => consoleLines.push(m.type() + ': ' + m.text()));
  page.on('pageerror', (e) => consoleLines.push('pageerror: ' + e.message));
  if (storage) await page.evaluateOnNewDocument(storage);
  // No consent form over the game unless asked for: most tests look at the game itself; and the
  // drawing's safety net on (a frame that changed without the scene saying so stops the game).
  const query = [];
  if (consent) query.push('consent=' + consent);
  if (play) query.push('play=1');
  if (frameCheck) query.push('frame-check=1');
  await page.goto(url + (query.length ? (url.includes('?') ? '&' : '?') + query.join('&') : ''), { waitUntil: 'load' });
  return { page, consoleLines };
}

async function waitReady(page, timeout = 20000) {
  await page.waitForFunction(() => window.fruitcup && (window.fruitcup.ready || window.fruitcup.failed) &&
    (window.fruitcup.failed || window.fruitcup.timings.firstFrame), { timeout, polling: 50 });
  const failed = await page.evaluate(() => window.fruitcup.failed);
  if (failed) throw new Error('the game did not start: ' + failed);
}

module.exports = { launch, startServer, openPage, waitReady, ROOT };

#!/usr/bin/env node
// The browser build's figures, measured in the installed headless chromium on this machine and
// printed: page load on 127.0.0.1 to the first drawn frame (the loading screen of the real
// start), and again from the offline copy on a second visit; the gzip size of what the page
// transfers, and what a first visit transfers in all; script time per frame during play beside an empty requestAnimationFrame page in
// the same run; the JavaScript heap and the WebAssembly memory over levels played by a bot in
// the page (through fruitcup.command, the way the driver's tests play).
// Usage: node tests/web/perf.js [--levels N]   (default 200)
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { launch, startServer, openPage, waitReady, ROOT } = require('./browser.js');

const levelsArg = process.argv.indexOf('--levels');
const LEVELS = levelsArg > 0 ? Number(process.argv[levelsArg + 1]) : 200;
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s.length ? s[Math.floor(s.length / 2)] : NaN; };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const mb = (n) => (n / 1048576).toFixed(2) + ' MB';

function sizes() {
  const files = ['fruitcup.wasm', 'fruitcup.js', 'fruitcup.data', 'index.html', 'page.js', 'page.css',
    'fonts/DejaVuSans.ttf', 'fonts/DejaVuSans-Bold.ttf', 'fonts/Quicksand-Bold.ttf', 'manifest.webmanifest',
    'icons/favicon-32.png', 'icons/icon-192.png', 'sw.js'];
  let raw = 0, gz = 0, core = 0;
  const lines = [];
  for (const f of files) {
    const b = fs.readFileSync(path.join(ROOT, f));
    const z = zlib.gzipSync(b, { level: 6 }).length;
    raw += b.length;
    gz += z;
    if (/^fruitcup\./.test(f)) core += z;
    lines.push('    ' + f.padEnd(28) + String(b.length).padStart(9) + ' B  gzip ' + String(z).padStart(9) + ' B');
  }
  return { lines, raw, gz, core };
}

// Script milliseconds of each animation frame, for `ms`: the game's own measure around its frame
// (the engine's frame and its drawing), and the page's rAF callbacks on an empty page.
async function frameTimes(page, ms) {
  return page.evaluate((duration) => new Promise((resolve) => {
    const out = [];
    const until = performance.now() + duration;
    const tick = () => {
      if (window.fruitcup) out.push(window.fruitcup.frameMs());
      if (performance.now() < until) requestAnimationFrame(tick);
      else resolve(out);
    };
    requestAnimationFrame(tick);
  }), ms);
}

async function emptyPageTimes(page, ms) {
  await page.setContent('<!doctype html><canvas id=c width=450 height=800></canvas>');
  return page.evaluate((duration) => new Promise((resolve) => {
    const out = [];
    const until = performance.now() + duration;
    const tick = () => {
      const t0 = performance.now();
      // an empty frame: nothing to do but ask for the next
      out.push(performance.now() - t0);
      if (t0 < until) requestAnimationFrame(tick);
      else resolve(out);
    };
    requestAnimationFrame(tick);
  }), ms);
}

async function cdpScript(page) {
  const client = await page.target().createCDPSession();
  await client.send('Performance.enable');
  return async () => {
    const m = await client.send('Performance.getMetrics');
    const get = (n) => (m.metrics.find((x) => x.name === n) || {}).value || 0;
    return get('ScriptDuration') * 1000;
  };
}

// A greedy bot: a fruit that an order wants, else one whose kind waits in a dish, else any; every
// level played to its end, then the screens after it passed through their buttons as a player
// would (the win's continue, the loss's give-up and restart, a new cup's reveal). The record is
// a player's past the tutorials, so that no tutorial holds the taps.
async function playLevels(page, count, onLevel) {
  let won = 0;
  for (let n = 1; n <= count; ++n) {
    // One level inside the page: no round trip per command.
    const result = await page.evaluate((level) => {
      const cmd = (l) => window.fruitcup.command(l);
      const top = () => { const sc = cmd('state').screens; return sc[sc.length - 1]; };
      // The screens over the level passed through their buttons, until the level is on top.
      const buttons = {
        UIPopupWin: ['buttonContinue'], UIPopupLose: ['buttonClose'], UIPopupConfirm: ['buttonRestart'],
        UISkinClaimed: ['buttonClaim', 'buttonContinue'], UIPopupCollection: ['buttonClose'],
        UIGuide: ['buttonCollection', 'buttonSelectCup'], UIDailyRewards: ['buttonClose'],
        AdScreen: ['buttonClose'],
      };
      const settle = () => {
        for (let i = 0; i < 60; ++i) {
          const t = top();
          if (t === 'UIGamePlay' || t === undefined) return;
          for (const b of buttons[t] || []) if (cmd('click ' + t + ' ' + b).clicked) break;
          cmd('run 0.5');
        }
      };
      settle();
      cmd('lives 5');
      cmd('patch {"level":' + level + ',"guide":{"intro":true,"magnet":true,"shuffle":true,"collection":true}}');
      const r = cmd('load');
      if (!r.ok) return { error: r.error };
      let end = null;
      for (let taps = 0; taps < 400 && end === null; ++taps) {
        const s = cmd('state');
        end = s.lastEnd;
        if (end !== null || !s.board || s.board.ended) { cmd('step 12'); continue; }
        const wanted = new Set(s.board.orders.filter((o) => o.ready).map((o) => o.kind));
        const waiting = new Set(s.board.queue.filter((q) => q.kind !== null).map((q) => q.kind));
        const open = s.board.fruits.map((f, i) => [f, i]).filter(([f]) => f.enabled);
        const pick = open.find(([f]) => wanted.has(f.kind)) || open.find(([f]) => waiting.has(f.kind)) || open[0];
        if (pick) cmd('tap-fruit ' + pick[1]);
        cmd('step 12');
      }
      if (end === null) return { error: 'level ' + level + ' did not end in 400 taps; screens ' + JSON.stringify(cmd('state').screens) };
      // The screens after the end, until the next level is on (or the same one again).
      cmd('run 1.2');
      settle();
      return { end };
    }, 1 + ((n - 1) % 40));
    if (result.error) throw new Error('level ' + n + ': ' + result.error);
    if (result.end === true) ++won;
    if (onLevel) await onLevel(n);
  }
  return won;
}

(async () => {
  const { server, url } = await startServer();
  const { browser, close } = await launch();
  try {
    console.log('Fruit Cup in headless chromium (' + (await browser.version()) + ')');
    const s = sizes();
    console.log('Transferred files (gzip as served):');
    s.lines.forEach((l) => console.log(l));
    console.log('  .wasm + .js + .data: gzip ' + mb(s.core) + '; the whole page: ' + mb(s.gz) + ' (' + mb(s.raw) + ' unpacked)');

    const loads = [];
    for (let i = 0; i < 5; ++i) {
      const { page } = await openPage(browser, url, { frameCheck: false });
      await waitReady(page);
      loads.push(await page.evaluate(() => window.fruitcup.timings.firstFrame));
      await page.close();
    }
    // (the first frame is the loading screen of the real start; scripts/perf.d reads this line)
    console.log('Page load on 127.0.0.1 to the first drawn frame: median ' + median(loads).toFixed(0) + ' ms (' +
      loads.map((x) => x.toFixed(0)).join(', ') + ')');

    // A first visit in a fresh profile, everything it transfers counted (the offline copy's
    // worker and its revalidations included), then second visits started from that copy.
    {
      const fresh = await launch();
      try {
        const page = await fresh.browser.newPage();
        await page.setViewport({ width: 450, height: 800 });
        const client = await page.target().createCDPSession();
        await client.send('Network.enable');
        let bytes = 0;
        client.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
        // the worker's own fetches are its target's: counted through the browser's target list
        const workerBytes = { n: 0 };
        fresh.browser.on('targetcreated', async (t) => {
          if (t.type() !== 'service_worker') return;
          const w = await t.createCDPSession();
          await w.send('Network.enable');
          w.on('Network.loadingFinished', (e) => { workerBytes.n += e.encodedDataLength; });
        });
        await page.goto(url + '?consent=not-required', { waitUntil: 'load' });
        await waitReady(page);
        await page.waitForFunction(() => window.fruitcup.offline && window.fruitcup.offline.active &&
          window.fruitcup.offline.active.state === 'activated', { timeout: 30000, polling: 100 });
        await sleep(500);
        console.log('First visit, transferred over the network: ' + mb(bytes) + ' by the page, ' + mb(workerBytes.n) +
          ' by the offline copy\'s worker (revalidations)');
        const again = [];
        for (let i = 0; i < 5; ++i) {
          await page.reload({ waitUntil: 'load' });
          await waitReady(page);
          const r = await page.evaluate(() => [window.fruitcup.fromSavedCopy, window.fruitcup.timings.firstFrame]);
          if (!r[0]) throw new Error('a second visit did not start from the saved copy');
          again.push(r[1]);
        }
        console.log('Second visit, started from the offline copy, to its first frame: median ' + median(again).toFixed(0) + ' ms (' +
          again.map((x) => x.toFixed(0)).join(', ') + ')');
      } finally {
        await fresh.close();
      }
    }

    // Frames while a level stands: level 10 for a player past the tutorials, the cups in place and
    // nothing touched, in a profile of its own (its record and its tab lock are not the bot's).
    {
      const context = await browser.createBrowserContext();
      try {
        const record = '{"level":10,"guide":{"intro":true,"magnet":true,"shuffle":true,"collection":true}}';
        const { page: still } = await openPage(context, url, {
          play: true,
          frameCheck: false,
          storage: new Function('localStorage.setItem("GameData", ' + JSON.stringify(record) + ');'),
        });
        await waitReady(still);
        await still.waitForFunction(() => { const st = window.fruitcup.command('state'); return st.board && st.board.fruits.length > 0; }, { timeout: 15000 });
        await sleep(4000);  // the cups slide in; then nothing on screen moves
        // The page's timer is coarse (0.1 ms without cross-origin isolation), so the mean comes from
        // the browser's own count of script time over the same frames.
        const stillScript = await cdpScript(still);
        const scriptAt = await stillScript();
        const standing = await frameTimes(still, 3000);
        const scriptMs = (await stillScript()) - scriptAt;
        const level = await still.evaluate(() => window.fruitcup.command('state').gameData.level);
        const s = [...standing].sort((a, b) => a - b);
        console.log('Script time per frame while a level stands (level ' + level + ', ' + standing.length + ' frames): median ' +
          median(standing).toFixed(3) + ' ms, 95th percentile ' + s[Math.floor(s.length * 0.95)].toFixed(3) +
          ' ms (the page\'s timer, 0.1 ms steps); all script of the page ' +
          (scriptMs / Math.max(1, standing.length)).toFixed(3) + ' ms per frame');
      } finally {
        await context.close();
      }
    }

    const { page } = await openPage(browser, url, { play: true, frameCheck: false });
    await waitReady(page);
    await page.waitForFunction(() => { const st = window.fruitcup.command('state'); return st.board && st.board.fruits.length > 0; }, { timeout: 15000 });
    // Frames while playing: a tap every 400 ms on a fruit an order wants.
    const script = await cdpScript(page);
    const scriptBefore = await script();
    const framesBefore = await page.evaluate(() => window.fruitcup.command('state').frame);
    let playing = true;
    const tapper = (async () => {
      while (playing) {
        await page.evaluate(() => {
          const st = window.fruitcup.command('state');
          if (!st.board || st.board.ended) return;
          const wanted = new Set(st.board.orders.filter((o) => o.ready).map((o) => o.kind));
          const f = st.board.fruits.find((x) => x.enabled && wanted.has(x.kind)) || st.board.fruits.find((x) => x.enabled);
          if (f) window.fruitcup.command('tap-world ' + f.x + ' ' + f.y);
        });
        await sleep(400);
      }
    })();
    const game = await frameTimes(page, 5000);
    playing = false;
    await tapper;
    const scriptTotal = (await script()) - scriptBefore;
    const framesRun = (await page.evaluate(() => window.fruitcup.command('state').frame)) - framesBefore;
    const sorted = [...game].sort((a, b) => a - b);
    console.log('Script time per frame during play (' + game.length + ' frames): median ' + median(game).toFixed(3) +
      ' ms, 95th percentile ' + sorted[Math.floor(sorted.length * 0.95)].toFixed(3) + ' ms; all script of the page ' +
      (scriptTotal / Math.max(1, framesRun)).toFixed(3) + ' ms per frame (taps and state queries included)');
    const emptyPage = await browser.newPage();
    const empty = await emptyPageTimes(emptyPage, 3000);
    console.log('Empty requestAnimationFrame page, same run (' + empty.length + ' frames): median ' + median(empty).toFixed(3) + ' ms');
    await emptyPage.close();

    // Memory over levels played by the bot.
    const client = await page.target().createCDPSession();
    const memory = async () => {
      await client.send('HeapProfiler.collectGarbage');
      const h = await client.send('Runtime.getHeapUsage');
      const wasm = await page.evaluate(() => Module.HEAPU8.length);
      return { js: h.usedSize, wasm };
    };
    const marks = [];
    const t0 = Date.now();
    const won = await playLevels(page, LEVELS, async (n) => {
      if (n === 10 || n === Math.floor(LEVELS / 2) || n === LEVELS) marks.push([n, await memory()]);
    });
    const end = await page.evaluate(() => window.fruitcup.command('state'));
    console.log('Memory after levels played by the bot (' + LEVELS + ' levels in ' + ((Date.now() - t0) / 1000).toFixed(0) + ' s, ' + won + ' won; ' + end.gameData.currencies.coin + ' coins at the end):');
    marks.forEach(([n, m]) => console.log('    after level ' + String(n).padStart(3) + ': JavaScript heap ' + mb(m.js) + ', WebAssembly memory ' + mb(m.wasm)));
    if (marks.length >= 2) {
      const a = marks[0][1], b = marks[marks.length - 1][1];
      console.log('  growth from level ' + marks[0][0] + ' to ' + marks[marks.length - 1][0] + ': JavaScript heap ' +
        ((b.js - a.js) / 1024).toFixed(0) + ' kB, WebAssembly memory ' + ((b.wasm - a.wasm) / 1024).toFixed(0) + ' kB');
    }
  } finally {
    await close();
    server.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });

#!/usr/bin/env node
// The browser tests: the web build (build/web, made by scripts/web) served on 127.0.0.1 and
// played in the installed chromium, headless, through puppeteer-core. Each case is
// Suite.Behaviour; every case runs in a fresh browser profile. Exits 1 when any case fails.
// Usage: node tests/web/run.js [FILTER]   (FILTER: a part of the case names to run)
'use strict';
const fs = require('fs');
const path = require('path');
const { launch, startServer, openPage, waitReady } = require('./browser.js');

const GOLDEN = path.resolve(__dirname, '..', 'app', 'golden', 'level1-450x800.png');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function assert(condition, message) {
  if (!condition) throw new Error(message);
}

async function command(page, line) {
  return page.evaluate((l) => window.fruitcup.command(l), line);
}

async function waitFor(page, what, predicate, timeout = 15000) {
  const until = Date.now() + timeout;
  let last;
  for (;;) {
    last = await command(page, 'state');
    if (predicate(last)) return last;
    if (Date.now() > until) throw new Error('timed out waiting for ' + what + '; last state: ' + JSON.stringify(last).slice(0, 600));
    await sleep(100);
  }
}

const playing = (s) => s.board && s.board.fruits.length > 0 && !s.board.ended;

async function imagesLoaded(page) {
  await page.waitForFunction(() => window.fruitcup.imagesPending() === 0, { timeout: 10000, polling: 50 });
  await sleep(300); // the next animation frame draws them
}

// The share of the game canvas's blocks of `block` × `block` pixels whose mean colour differs from
// the same block of the PNG `png` by more than `tolerance` in any channel, measured in the page
// (both at the same size). Means over small blocks let the two renderers' edges differ (they
// smooth the pictures' outlines each its own way) while a fruit of another kind still shows.
async function differentShare(page, png, tolerance, block) {
  const data = 'data:image/png;base64,' + fs.readFileSync(png).toString('base64');
  return page.evaluate(async (url, tol, k) => {
    const game = document.getElementById('canvas');
    const img = new Image();
    img.src = url;
    await img.decode();
    if (img.naturalWidth !== game.width || img.naturalHeight !== game.height)
      return { error: 'sizes differ: ' + img.naturalWidth + 'x' + img.naturalHeight + ' and ' + game.width + 'x' + game.height };
    const w = game.width, h = game.height;
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    const x = c.getContext('2d');
    x.drawImage(img, 0, 0);
    const a = x.getImageData(0, 0, w, h).data;
    const b = game.getContext('2d').getImageData(0, 0, w, h).data;
    let different = 0, blocks = 0;
    for (let by = 0; by + k <= h; by += k) {
      for (let bx = 0; bx + k <= w; bx += k) {
        const d = [0, 0, 0];
        for (let y = by; y < by + k; ++y)
          for (let i = (y * w + bx) * 4, end = i + k * 4; i < end; i += 4)
            for (let ch = 0; ch < 3; ++ch) d[ch] += a[i + ch] - b[i + ch];
        ++blocks;
        if (d.some((v) => Math.abs(v) / (k * k) > tol)) ++different;
      }
    }
    return { share: different / blocks };
  }, data, tolerance, block);
}

// World point -> CSS pixel of the page, through the game's own answers: tap-world reports the
// screen pixel it pressed; two presses far off the screen (they land on nothing) give the linear map.
async function worldToPage(page) {
  const a = await command(page, 'tap-world -100 -100');
  const b = await command(page, 'tap-world 100 100');
  const rect = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  return (wx, wy) => {
    const sx = a.x + (wx + 100) / 200 * (b.x - a.x);
    const sy = a.y + (wy + 100) / 200 * (b.y - a.y);
    return { x: rect.left + sx / 720 * rect.width, y: rect.top + (1 - sy / 1280) * rect.height };
  };
}

const cases = [
  ['WebPage.LoadsWithItsOwnPageAndTheRightTypes', async ({ browser, url }) => {
    const types = {};
    const { page, consoleLines } = await openPage(browser, url);
    page.on('response', () => {});
    for (const f of ['', 'fruitcup.js', 'fruitcup.wasm', 'fruitcup.data', 'page.js', 'fonts/Quicksand-Bold.ttf']) {
      const r = await fetch(url + f);
      types[f || 'index.html'] = r.headers.get('content-type');
    }
    assert(types['fruitcup.wasm'] === 'application/wasm', 'the wasm comes as ' + types['fruitcup.wasm']);
    assert(/^text\/html/.test(types['index.html']), 'the page comes as ' + types['index.html']);
    assert(/^text\/javascript/.test(types['fruitcup.js']), 'the script comes as ' + types['fruitcup.js']);
    assert(types['fonts/Quicksand-Bold.ttf'] === 'font/ttf', 'the font comes as ' + types['fonts/Quicksand-Bold.ttf']);
    assert((await fetch(url + '../package.json')).status !== 200, 'the server gives out files outside its folder');
    await waitReady(page);
    const page1 = await page.evaluate(() => ({
      loadingHidden: document.getElementById('loading').hidden,
      problemHidden: document.getElementById('problem').hidden,
      emscriptenBits: !!document.querySelector('#output, #status, .emscripten, #spinner'),
      canvas: (() => { const c = document.getElementById('canvas'); return [c.width, c.height]; })(),
    }));
    assert(page1.loadingHidden && page1.problemHidden, 'the loading bar or a problem still shows');
    assert(!page1.emscriptenBits, 'parts of the emscripten default page are there');
    assert(page1.canvas[0] === 450 && page1.canvas[1] === 800, 'the canvas is ' + page1.canvas + ', not 450x800 in a 450x800 page');
    await sleep(300);
    assert(consoleLines.some((l) => /^log: analytics: .*level_start|^log: analytics: /.test(l)), 'no analytics event on the console: ' + consoleLines.slice(0, 5).join(' | '));
    const errors = consoleLines.filter((l) => /^(error|pageerror)/.test(l));
    assert(errors.length === 0, 'the console has errors: ' + errors.join(' | '));
  }],

  ['WebPage.SaysClearlyWhenTheBrowserCannotRunTheGame', async ({ browser, url }) => {
    const cases = [
      ['no WebAssembly', () => { delete window.WebAssembly; }, /WebAssembly/],
      ['no canvas', () => { HTMLCanvasElement.prototype.getContext = () => null; }, /canvas/],
    ];
    for (const [what, breakIt, says] of cases) {
      const { page } = await openPage(browser, url, { storage: breakIt });
      const shown = await page.evaluate(() => ({
        problem: !document.getElementById('problem').hidden,
        text: document.getElementById('problem-text').textContent,
        loading: !document.getElementById('loading').hidden,
      }));
      assert(shown.problem && !shown.loading && says.test(shown.text), what + ': the page shows ' + JSON.stringify(shown));
      await page.close();
    }
  }],

  ['WebPage.StartsOnLevelOneSharpAtThePixelRatio', async ({ browser, url }) => {
    const { page } = await openPage(browser, url, { width: 600, height: 800, dpr: 2 });
    await waitReady(page);
    const s = await waitFor(page, 'level 1 on the board', playing);
    assert(s.gameData.level === 1, 'the game starts on level ' + s.gameData.level);
    const box = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { w: c.width, h: c.height, cssW: r.width, cssH: r.height, left: r.left };
    });
    // 600 x 800 CSS pixels: a 450 x 800 picture in the middle, at twice the pixels.
    assert(box.cssW === 450 && box.cssH === 800 && box.left === 75, 'the picture is not letterboxed at 9:16: ' + JSON.stringify(box));
    assert(box.w === 900 && box.h === 1600, 'the canvas is not at the pixel ratio: ' + JSON.stringify(box));
    await page.setViewport({ width: 800, height: 600, deviceScaleFactor: 1 });
    await sleep(200);
    const turned = await page.evaluate(() => { const c = document.getElementById('canvas'); return [c.width, c.height]; });
    assert(turned[0] === 338 && turned[1] === 600, 'a turned screen is not laid out anew: ' + turned);
  }],

  ['WebInput.ATouchOnAnUncoveredFruitSendsItToItsCup', async ({ browser, url }) => {
    const { page } = await openPage(browser, url, { width: 450, height: 800, play: true });
    await page.setViewport({ width: 450, height: 800, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
    await waitReady(page);
    let s = await waitFor(page, 'level 1 on the board', playing);
    s = await waitFor(page, 'orders ready for fruits', (st) => playing(st) && st.board.orders.some((o) => o.ready));
    const toPage = await worldToPage(page);
    const orders = s.board.orders.filter((o) => o.ready);
    const index = s.board.fruits.findIndex((f) => f.enabled && orders.some((o) => o.kind === f.kind));
    assert(index >= 0, 'no uncovered fruit fits an order: ' + JSON.stringify(s.board));
    const fruit = s.board.fruits[index];
    const served = (st) => st.board.orders.filter((o) => o.kind === fruit.kind).reduce((n, o) => n + o.total + o.filled, 0);
    const before = served(s);
    const at = toPage(fruit.x, fruit.y);
    await page.touchscreen.tap(at.x, at.y);
    const after = await waitFor(page, 'the fruit in its cup', (st) => served(st) > before, 5000);
    assert(after.board.fruits.length === s.board.fruits.length - 1, 'the fruit is still on the board');
    const q = after.board.queue.filter((x) => x.kind !== null).length;
    assert(q === 0, 'the fruit went to a dish, not its cup');
  }],

  ['WebAudio.ClipsDecodeSoundRunsAfterATouchAndHidingThePageSilencesIt', async ({ browser, url }) => {
    const { page } = await openPage(browser, url, { play: true });
    await waitReady(page);
    await waitFor(page, 'level 1 on the board', playing);
    const audio = () => page.evaluate(() => Module.audioState());
    await page.waitForFunction(() => Module.audioState().clips > 0, { timeout: 10000, polling: 100 });
    // (Headless chromium lets sound start without a touch, whatever the autoplay policy says, so
    // the wait for the first touch is not seen here; the touch must leave it running.)
    await page.mouse.click(225, 600);
    await page.waitForFunction(() => Module.audioState().state === 'running', { timeout: 5000, polling: 50 });
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForFunction(() => Module.audioState().state === 'suspended', { timeout: 5000, polling: 50 });
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => false });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForFunction(() => Module.audioState().state === 'running', { timeout: 5000, polling: 50 });
  }],

  ['WebServices.TheRemoteConfigurationComesThroughThePagesFetchWithTheDesktopsLimits', async ({ browser, url }) => {
    const cases = [
      ['an answer', 200, '{"level_show_rate": 9}', (s) => s.remoteFetch.status === 'success' && s.remoteConfig.level_show_rate === 9],
      ['a body over 64 KiB', 200, '{"level_show_rate": 7, "pad": "' + 'x'.repeat(70000) + '"}',
        (s) => s.remoteFetch.status === 'failure' && /larger than 65536/.test(s.remoteFetch.error) && s.remoteConfig.level_show_rate !== 7],
      ['a server error', 500, '{"level_show_rate": 7}', (s) => s.remoteFetch.status === 'failure' && /HTTP 500/.test(s.remoteFetch.error) && s.remoteConfig.level_show_rate !== 7],
    ];
    for (const [what, status, body, holds] of cases) {
      const remote = url + 'remote-config.json';
      const page = await browser.newPage();
      await page.setViewport({ width: 450, height: 800 });
      await page.setRequestInterception(true);
      let asked = 0;
      page.on('request', (r) => {
        if (r.url() === remote) {
          ++asked;
          r.respond({ status, contentType: 'application/json', body });
        } else r.continue();
      });
      await page.goto(url + '?consent=not-required&play=1&remote=' + encodeURIComponent(remote), { waitUntil: 'load' });
      await waitReady(page);
      const s = await waitFor(page, what + ': the fetch over', (st) => st.remoteFetch && st.remoteFetch.status !== 'pending' && asked > 0 && playing(st), 20000);
      assert(holds(s), what + ': ' + JSON.stringify({ fetch: s.remoteFetch, rate: s.remoteConfig.level_show_rate }));
      await page.close();
    }
  }],

  ['WebPicture.TheFirstLevelLooksLikeTheDesktopGoldenPicture', async ({ browser, url }) => {
    // The desktop's picture: a fresh record, seed 7, the real start and 405 frames of 1/60 s
    // (the loading screen, the transition, then 120 frames of level 1), 450 x 800.
    const share = async (seed) => {
      const { page } = await openPage(browser, url + '?seed=' + seed + '&manual=1', { width: 450, height: 800 });
      await waitReady(page);
      await command(page, 'step 405');
      await imagesLoaded(page);
      const r = await differentShare(page, GOLDEN, 24, 12);
      if (seed === 7) await page.screenshot({ path: path.join(process.env.FRUITCUP_WEB_SHOTS || require('os').tmpdir(), 'web-level1.png') });
      await page.close();
      assert(!r.error, r.error);
      return r.share;
    };
    const same = await share(7), other = await share(8);
    console.log('    12 x 12 blocks off the golden picture by more than 24/255: seed 7 ' + (same * 100).toFixed(2) + ' %, seed 8 ' + (other * 100).toFixed(2) + ' %');
    assert(same <= 0.01, 'the first level differs from the desktop golden picture in ' + (same * 100).toFixed(2) + ' % of its blocks');
    assert(other > 0.015 && other > same * 3, 'another deal passes the comparison too: it does not see the board');
  }],

  ['WebStorage.AReloadFindsTheRecordSavedWhenThePageWasHidden', async ({ browser, url }) => {
    const { page } = await openPage(browser, url, { play: true });
    await waitReady(page);
    await waitFor(page, 'level 1 on the board', playing);
    const gain = await command(page, 'coins 37 test');
    assert(gain.ok, 'coins refused: ' + JSON.stringify(gain));
    const storedBefore = await page.evaluate(() => localStorage.getItem('GameData'));
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    const stored = JSON.parse(await page.evaluate(() => localStorage.getItem('GameData')));
    assert(stored && stored.currencies.coin === 37, 'going hidden did not save the record: ' + JSON.stringify(stored).slice(0, 300) + ' (before: ' + String(storedBefore).slice(0, 100) + ')');
    // In the background no frame runs.
    const still = (await command(page, 'state')).frame;
    await sleep(300);
    assert((await command(page, 'state')).frame === still, 'frames still run while the page is hidden');
    await page.reload({ waitUntil: 'load' });
    await waitReady(page);
    const s = await command(page, 'state');
    assert(s.gameData.currencies.coin === 37, 'the reloaded game has ' + s.gameData.currencies.coin + ' coins, not 37');
  }],

  ['WebLanguage.TheBrowsersLanguageAtAFirstVisitAndAPickSurvivesAReload', async ({ browser, url }) => {
    // One tab plays at a time: each page is closed before the next opens.
    const german = () => Object.defineProperty(navigator, 'languages', { configurable: true, get: () => ['de-DE', 'en-US'] });
    const first = await openPage(browser, url, { storage: german });
    await waitReady(first.page);
    assert((await command(first.page, 'state')).language === 'de', 'a browser asking for German does not get it');
    await first.page.close();
    const { page } = await openPage(browser, url + '?lang=fr', { storage: german });
    await waitReady(page);
    assert((await command(page, 'state')).language === 'fr', 'the address\'s lang=fr is not shown');
    const picked = await command(page, 'language it');
    assert(picked.ok && picked.language === 'it', 'language it refused: ' + JSON.stringify(picked));
    assert(await page.evaluate(() => localStorage.getItem('Language')) === 'it', 'the pick is not in the page\'s storage');
    await page.reload({ waitUntil: 'load' });
    await waitReady(page);
    assert((await command(page, 'state')).language === 'it', 'the reloaded page forgot the language picked');
    await page.close();
    const later = await openPage(browser, url + '?lang=pt-BR', { storage: german });
    await waitReady(later.page);
    const shown = (await command(later.page, 'state')).language;
    assert(shown === 'it', 'the language picked and stored wins over the device\'s, found ' + shown);
  }],

  ['WebNetwork.OfflineShowsTheNoInternetCover', async ({ browser, url }) => {
    const { page } = await openPage(browser, url, { play: true });
    await waitReady(page);
    await waitFor(page, 'level 1 on the board', playing);
    let s = await command(page, 'state');
    assert(!s.screens.includes('UINoInternet'), 'the cover shows while online');
    await page.emulateNetworkConditions({ offline: true, download: 0, upload: 0, latency: 0 });
    await page.setOfflineMode(true);
    s = await waitFor(page, 'the no-internet cover', (st) => st.screens.includes('UINoInternet'), 20000);
    assert(s.network.hasInternet === false, 'the game still thinks it is online');
    await page.setOfflineMode(false);
    await command(page, 'click UINoInternet buttonTryAgain');
    await waitFor(page, 'the cover gone', (st) => !st.screens.includes('UINoInternet'), 20000);
  }],

  ['WebStorage.AFullOrBadStorageKeepsTheRecordAndTheGameGoesOn', async ({ browser, url }) => {
    // A record with 50 coins, stored by a first visit.
    let { page, consoleLines } = await openPage(browser, url, { play: true });
    await waitReady(page);
    await waitFor(page, 'level 1 on the board', playing);
    await command(page, 'coins 50 test');
    await command(page, 'pause');
    await page.close();
    // Now the storage is full: every write fails as a browser's does.
    ({ page, consoleLines } = await openPage(browser, url, {
      play: true,
      storage: () => {
        const real = Storage.prototype.setItem;
        Storage.prototype.setItem = function (k, v) {
          if (k === 'GameData') throw new DOMException('the quota has been exceeded', 'QuotaExceededError');
          return real.call(this, k, v);
        };
      },
    }));
    await waitReady(page);
    await waitFor(page, 'level 1 on the board', playing);
    await command(page, 'coins 25 test');
    const p = await command(page, 'pause');
    assert(!p.ok && /could not be saved/.test(p.error), 'a pause whose save failed is not reported as failed: ' + JSON.stringify(p));
    let s = await command(page, 'state');
    assert(s.gameData.currencies.coin === 75, 'the game in play lost its coins: ' + s.gameData.currencies.coin);
    const said = consoleLines.filter((l) => /QuotaExceededError|stored value stays|saving GameData failed/.test(l));
    assert(said.length > 0, 'the console does not say the write failed: ' + consoleLines.slice(-8).join(' | '));
    const kept = JSON.parse(await page.evaluate(() => localStorage.getItem('GameData')));
    assert(kept.currencies.coin === 50, 'the stored record is not the last good one: ' + kept.currencies.coin);
    await command(page, 'resume');
    s = await command(page, 'state');
    await sleep(300);
    const later = await command(page, 'state');
    assert(later.frame > s.frame, 'the game did not go on after the failed save');
    await page.close();
    // A value that is not JSON: the game starts afresh, keeps the text aside, and says so.
    ({ page, consoleLines } = await openPage(browser, url, {
      play: true,
      storage: () => { if (!sessionStorage.getItem('seeded')) { sessionStorage.setItem('seeded', '1'); localStorage.setItem('GameData', '{"level": 3, not json'); } },
    }));
    await waitReady(page);
    s = await waitFor(page, 'a level on the board', playing);
    const aside = await page.evaluate(() => Object.keys(localStorage).filter((k) => k !== 'GameData').map((k) => [k, localStorage.getItem(k)]));
    assert(aside.some(([, v]) => v === '{"level": 3, not json'), 'the unreadable text was not kept: ' + JSON.stringify(aside).slice(0, 300));
    assert(consoleLines.some((l) => /GameData could not be read/.test(l)), 'the console does not say the record was unreadable');
  }],
];

cases.push(...require('./phone.js').cases);

(async () => {
  const filter = process.argv[2] || '';
  const chosen = cases.filter(([name]) => name.includes(filter));
  if (chosen.length === 0) {
    console.error('web tests: no case matches ' + filter);
    process.exit(2);
  }
  const { server, url } = await startServer();
  let failed = 0;
  const started = Date.now();
  for (const [name, run] of chosen) {
    const t0 = Date.now();
    const { browser, close } = await launch();
    try {
      await run({ browser, url });
      console.log('[ PASS ] ' + name + ' (' + (Date.now() - t0) + ' ms)');
    } catch (e) {
      ++failed;
      console.log('[ FAIL ] ' + name + ': ' + (e && e.stack ? e.stack : e));
    } finally {
      await close();
    }
  }
  server.close();
  console.log((chosen.length - failed) + ' of ' + chosen.length + ' browser tests passed in ' + ((Date.now() - started) / 1000).toFixed(1) + ' s');
  process.exit(failed ? 1 : 0);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});

// The browser tests of the page as a phone's game: the real start played by touch, every phone's
// shape, the manifest and icons, the offline copy and its updates, the vibrator, persistent
// storage, one tab at a time and stored text read back exactly. Cases in the form of run.js's.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { openPage, waitReady, ROOT } = require('./browser.js');
const { serve } = require('./serve.js');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const SHOTS = process.env.FRUITCUP_WEB_SHOTS || os.tmpdir();

function assert(condition, message) {
  if (!condition) throw new Error(message);
}

async function command(page, line) {
  return page.evaluate((l) => window.fruitcup.command(l), line);
}

async function waitFor(page, what, predicate, timeout = 20000) {
  const until = Date.now() + timeout;
  let last;
  for (;;) {
    last = await page.evaluate(() => (window.fruitcup && window.fruitcup.ready ? window.fruitcup.command('state') : null));
    if (last && predicate(last)) return last;
    if (Date.now() > until) {
      throw new Error('timed out waiting for ' + what + '; last screens ' + JSON.stringify(last && last.screens) +
        ', start ' + JSON.stringify(last && last.startUp) + '; state: ' + JSON.stringify(last).slice(0, 400));
    }
    await sleep(100);
  }
}

const playing = (s) => s.board && s.board.fruits.length > 0 && !s.board.ended;
const top = (s) => s.screens[s.screens.length - 1];

// The three phones and the tablet of the tests: CSS pixels and pixel ratio.
const PHONES = [
  { name: '390x844', width: 390, height: 844, dpr: 3 },
  { name: '360x800', width: 360, height: 800, dpr: 3 },
  { name: '412x915', width: 412, height: 915, dpr: 2.625 },
];
const TABLET = { name: '768x1024', width: 768, height: 1024, dpr: 2 };

// The game screen's pixel (x right, y up, as the driver answers) -> the page's CSS pixel.
async function screenToPage(page) {
  return page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    const s = Module.gameScreen();
    return { left: r.left, top: r.top, width: r.width, height: r.height, sw: s.width, sh: s.height };
  }).then((m) => (x, y) => ({ x: m.left + x / m.sw * m.width, y: m.top + (1 - y / m.sh) * m.height }));
}

// Where a button of a shown screen is, learnt from a second page of the same shape and record
// that presses it there (the driver's click answers the pixel it pressed): this one is then
// touched for real.
// (The probe has a profile of its own: its record and its lock are not the page's.)
async function buttonAt(browser, url, shape, options, screen, field, ready) {
  const context = await browser.createBrowserContext();
  try {
    const probe = await openPage(context, url, { ...shape, mobile: true, ...options });
    await waitReady(probe.page);
    await waitFor(probe.page, screen + ' on the probe', ready);
    const r = await command(probe.page, 'click ' + screen + ' ' + field);
    assert(r.ok && r.clicked, 'the probe could not press ' + screen + ' ' + field + ': ' + JSON.stringify(r));
    return r.at;
  } finally {
    await context.close();
  }
}

// Plays the level on the board to its end with the driver's taps (an order's fruit first).
async function playToTheEnd(page) {
  return page.evaluate(() => {
    const cmd = (l) => window.fruitcup.command(l);
    for (let taps = 0; taps < 400; ++taps) {
      const s = cmd('state');
      if (s.lastEnd !== null) return s.lastEnd;
      if (!s.board || s.board.ended) { cmd('step 12'); continue; }
      const wanted = new Set(s.board.orders.filter((o) => o.ready).map((o) => o.kind));
      const waiting = new Set(s.board.queue.filter((q) => q.kind !== null).map((q) => q.kind));
      const open = s.board.fruits.map((f, i) => [f, i]).filter(([f]) => f.enabled);
      const pick = open.find(([f]) => wanted.has(f.kind)) || open.find(([f]) => waiting.has(f.kind)) || open[0];
      if (pick) cmd('tap-fruit ' + pick[1]);
      cmd('step 12');
    }
    return null;
  });
}

// A copy of the built page in a folder of its own, served on loopback (a service worker needs
// http://127.0.0.1 or https), for the tests that change or stop the server.
function servedCopy() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'fruitcup-page-'));
  fs.cpSync(ROOT, dir, { recursive: true });
  return new Promise((resolve) => {
    const server = serve(dir, 0, (port) => resolve({
      dir, url: 'http://127.0.0.1:' + port + '/',
      close: () => new Promise((done) => { server.closeAllConnections(); server.close(() => done()); }),
      remove: () => fs.rmSync(dir, { recursive: true, force: true }),
    }));
  });
}

async function offlineCopyReady(page) {
  await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.ready &&
    window.fruitcup.offline && window.fruitcup.offline.active && window.fruitcup.offline.active.state === 'activated',
  { timeout: 30000, polling: 100 });
}

const cases = [
  ['WebStart.AFirstVisitConsentsByTouchPlaysLevelOneAndComesBackHome', async ({ browser, url }) => {
    const phone = PHONES[0];
    // The consent form as the settings have it (required): no consent=... in the address.
    const options = { consent: null };
    const accept = await buttonAt(browser, url, phone, options, 'ConsentForm', 'buttonAccept',
      (s) => s.screens.includes('ConsentForm'));
    const { page } = await openPage(browser, url, { ...phone, mobile: true, ...options });
    await waitReady(page);
    let s = await waitFor(page, 'the loading screen', (st) => st.screens.includes('UILoading'));
    assert(!playing(s), 'a level is on the board before the start: ' + JSON.stringify(s.screens));
    s = await waitFor(page, 'the consent form', (st) => st.screens.includes('ConsentForm'));
    const toPage = await screenToPage(page);
    let at = toPage(accept.x, accept.y);
    await page.touchscreen.tap(at.x, at.y);
    s = await waitFor(page, 'the consent answered', (st) => !st.screens.includes('ConsentForm'), 5000);
    const stored = await page.evaluate(() => localStorage.getItem('ConsentStatus'));
    assert(stored !== null, 'the consent answer is not stored');
    // The transition, then level 1 with its guide over the fruit to tap.
    s = await waitFor(page, 'level 1 with its guide', (st) => playing(st) && st.hints && st.hints.guide && st.hints.guide.shown === 'match');
    assert(s.gameData.level === 1, 'a new player starts on level ' + s.gameData.level);
    await sleep(600);
    await page.screenshot({ path: path.join(SHOTS, 'web-phone-level1-guide.png') });
    // The guide's fruit served by a touch where the guide points.
    const toWorld = await (async () => {
      const a = await command(page, 'tap-world -100 -100');
      const b = await command(page, 'tap-world 100 100');
      return (wx, wy) => toPage(a.x + (wx + 100) / 200 * (b.x - a.x), a.y + (wy + 100) / 200 * (b.y - a.y));
    })();
    const before = s.board.fruits.length;
    at = toWorld(s.hints.guide.match.x, s.hints.guide.match.y);
    await page.touchscreen.tap(at.x, at.y);
    s = await waitFor(page, 'the first fruit served', (st) => st.board && st.board.fruits.length === before - 1 && st.gameData.guide.intro, 5000);
    // The rest of the level, and its win popup.
    const end = await playToTheEnd(page);
    assert(end === true, 'level 1 was not won: ' + end);
    s = await waitFor(page, 'the win popup', (st) => st.screens.includes('UIPopupWin'), 10000);
    // The day's gifts and quests come once the main tutorial is done (levels 1 to 3 teach the
    // match, the magnet and the shuffle): the record is made one past them, the level it won kept.
    const patched = await command(page, 'patch {"guide":{"intro":true,"magnet":true,"shuffle":true}}');
    assert(patched.ok, 'patch refused: ' + JSON.stringify(patched));
    // Saved on the way to the background, then a visit later: the home screen and the day's gift calendar.
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.close();
    const again = await openPage(browser, url, { ...phone, mobile: true, ...options });
    await waitReady(again.page);
    // From level 2 on a returning player gets the app-open ad first, as on the desktop.
    s = await waitFor(again.page, 'the app-open ad', (st) => st.screens.includes('AdScreen'), 30000);
    const closed = await command(again.page, 'click AdScreen buttonClose');
    assert(closed.ok && closed.clicked, 'the ad could not be closed: ' + JSON.stringify(closed));
    s = await waitFor(again.page, 'the home screen with the gift calendar', (st) => st.screens.includes('UIHome') && st.screens.includes('UIDailyRewards'), 30000);
    assert(!s.screens.includes('ConsentForm'), 'the consent form is asked again');
    assert(s.gameData.level === 2, 'the record after level 1 is on level ' + s.gameData.level);
    await sleep(600);
    await again.page.screenshot({ path: path.join(SHOTS, 'web-phone-home-calendar.png') });
  }],

  ['WebShape.EveryPhoneIsFilledInsideItsSafeAreaAndATabletIsLetterboxed', async ({ browser, url }) => {
    for (const shape of [...PHONES, TABLET]) {
      const { page } = await openPage(browser, url, { ...shape, mobile: true, play: true, consent: 'not-required' });
      await waitReady(page);
      await waitFor(page, shape.name + ': a level', playing);
      const box = await page.evaluate(() => {
        const c = document.getElementById('canvas');
        const r = c.getBoundingClientRect();
        return { w: c.width, h: c.height, left: r.left, top: r.top, cssW: r.width, cssH: r.height, screen: Module.gameScreen() };
      });
      const what = shape.name + ': ' + JSON.stringify(box);
      // Headless chromium has no notch: the safe area is the whole page.
      const bandX = shape.width - box.cssW, bandY = shape.height - box.cssH;
      if (shape === TABLET) {
        assert(box.screen.width === 720 && box.screen.height === 1280, 'a tablet does not get the 9:16 screen: ' + what);
        assert(Math.abs(box.cssH - shape.height) < 1 && Math.abs(bandX - (shape.width - shape.height * 9 / 16)) < 1, 'a tablet is not letterboxed at 9:16: ' + what);
      } else {
        assert(bandX < 1 && bandY < 1 && box.left === 0 && box.top === 0, 'a black band on the phone: ' + what);
        assert(Math.abs(box.screen.height - 720 * shape.height / shape.width) <= 1 && box.screen.width === 720, 'the game screen is not the phone\'s shape: ' + what);
        await page.screenshot({ path: path.join(SHOTS, 'web-' + shape.name + '.png') });
      }
      assert(box.w === Math.round(box.cssW * shape.dpr) && box.h === Math.round(box.cssH * shape.dpr), 'not sharp at the pixel ratio: ' + what);
      // The board's width (its camera's fixed half-width, 3.43125 world units) spans the screen's
      // width on every shape: the taller screen shows more above and below, and no dish is cut.
      const a = await command(page, 'tap-world -100 -100');
      const b = await command(page, 'tap-world 100 100');
      const sx = (wx) => a.x + (wx + 100) / 200 * (b.x - a.x);
      const left = sx(-3.43125), right = sx(3.43125);
      assert(Math.abs(left) < 2 && Math.abs(right - box.screen.width) < 2, shape.name + ': the board spans ' + left.toFixed(1) + ' to ' + right.toFixed(1) + ' of a screen ' + box.screen.width + ' wide');
      await page.close();
    }
  }],

  ['WebShape.TurningTheAddressBarAndTheSafeAreaRelayTheGameWithoutAReload', async ({ browser, url }) => {
    const { page } = await openPage(browser, url, { width: 390, height: 844, dpr: 3, mobile: true, play: true });
    await waitReady(page);
    await waitFor(page, 'a level', playing);
    await page.evaluate(() => { window.sameDocument = true; });
    const look = () => page.evaluate(() => ({
      card: !document.getElementById('turn').hidden,
      screen: Module.gameScreen(),
      css: document.getElementById('canvas').getBoundingClientRect().height,
      same: window.sameDocument === true,
    }));
    // The address bar gone: a taller page, a taller game screen.
    await page.setViewport({ width: 390, height: 900, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await sleep(300);
    let v = await look();
    assert(!v.card && v.css === 900 && v.screen.height === Math.round(720 * 900 / 390) && v.same, 'the page is not laid out anew for the address bar: ' + JSON.stringify(v));
    // A notch and a home bar (the insets a phone's browser gives env(safe-area-inset-*); headless
    // chromium has none, so they are set on the page's probe of them): the game keeps out of both.
    await page.evaluate(() => {
      const style = document.createElement('style');
      style.id = 'insets';
      style.textContent = 'div[style*="safe-area-inset"] { padding: 47px 0px 34px 0px !important; }';
      document.head.appendChild(style);
      window.dispatchEvent(new Event('resize'));
    });
    await sleep(200);
    const safe = await page.evaluate(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return { top: r.top, height: r.height, screen: Module.gameScreen() }; });
    assert(safe.top === 47 && safe.height === 900 - 47 - 34 && safe.screen.height === Math.round(720 * (900 - 81) / 390),
      'the game is not inside the safe area: ' + JSON.stringify(safe));
    await page.evaluate(() => { document.getElementById('insets').remove(); window.dispatchEvent(new Event('resize')); });
    // On its side: the card, and the game waits.
    await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await sleep(300);
    v = await look();
    assert(v.card && v.same, 'no turn card on a phone on its side: ' + JSON.stringify(v));
    await page.screenshot({ path: path.join(SHOTS, 'web-landscape.png') });
    const frame = (await command(page, 'state')).frame;
    await sleep(400);
    assert((await command(page, 'state')).frame === frame, 'the game runs on under the turn card');
    // Upright again.
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await sleep(300);
    v = await look();
    assert(!v.card && v.css === 844 && v.same, 'upright again, the page is not back: ' + JSON.stringify(v));
    await sleep(200);
    assert((await command(page, 'state')).frame > frame, 'the game did not go on when upright');
    // A desktop window wider than tall has no card: it is letterboxed. (One tab at a time.)
    await page.close();
    const desk = await openPage(browser, url, { width: 800, height: 600, play: true });
    await waitReady(desk.page);
    assert(await desk.page.evaluate(() => document.getElementById('turn').hidden), 'a desktop window gets the turn card');
  }],

  ['WebInstall.TheManifestHasItsFieldsAndIconsAtTheirSizes', async ({ browser, url }) => {
    const { page } = await openPage(browser, url, { play: true });
    await waitReady(page);
    const found = await page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      const icon = document.querySelector('link[rel=icon]');
      const r = await fetch(link.href);
      const manifest = await r.json();
      const size = async (href) => {
        const b = await (await fetch(new URL(href, link.href))).blob();
        const img = await createImageBitmap(b);
        return [b.type, img.width + 'x' + img.height];
      };
      const icons = [];
      for (const i of manifest.icons) icons.push([i, await size(i.src)]);
      return { type: r.headers.get('content-type'), manifest, icons, favicon: await size(icon.href) };
    });
    const m = found.manifest;
    assert(/^application\/manifest\+json/.test(found.type), 'the manifest comes as ' + found.type);
    const fields = [['name', 'Fruit Cup'], ['short_name', 'Fruit Cup'], ['display', 'standalone'], ['orientation', 'portrait'], ['start_url', './'], ['scope', './']];
    for (const [k, v] of fields) assert(m[k] === v, 'manifest ' + k + ' is ' + JSON.stringify(m[k]));
    for (const k of ['theme_color', 'background_color']) assert(/^#[0-9a-f]{6}$/i.test(m[k] || ''), 'manifest ' + k + ' is ' + m[k]);
    const want = [['192x192', 'any'], ['512x512', 'any'], ['512x512', 'maskable']];
    for (const [sz, purpose] of want) {
      const hit = found.icons.find(([i, got]) => i.sizes === sz && (i.purpose || 'any').split(' ').includes(purpose) && got[0] === 'image/png' && got[1] === sz);
      assert(hit, 'no ' + purpose + ' icon drawn at ' + sz + ': ' + JSON.stringify(found.icons));
    }
    assert(found.favicon[1] === '32x32', 'the favicon is ' + found.favicon);
  }],

  ['WebOffline.ASecondVisitStartsFromTheSavedCopyWithoutTheServer', async ({ browser }) => {
    const site = await servedCopy();
    try {
      const { page } = await openPage(browser, site.url, { play: true });
      await waitReady(page);
      assert(!(await page.evaluate(() => window.fruitcup.fromSavedCopy)), 'a first visit says it starts from the saved copy');
      await offlineCopyReady(page);
      await command(page, 'coins 21 test');
      // The server gone (a train): the page, its files and a level all from the saved copy.
      await site.close();
      const t0 = Date.now();
      await page.reload({ waitUntil: 'load' });
      await waitReady(page);
      console.log('    second visit from the saved copy: first frame ' + (await page.evaluate(() => window.fruitcup.timings.firstFrame)).toFixed(0) + ' ms after the navigation (' + (Date.now() - t0) + ' ms in the test)');
      const said = await page.evaluate(() => ({ saved: window.fruitcup.fromSavedCopy, text: document.getElementById('loading-text').textContent }));
      assert(said.saved && /saved copy/.test(said.text), 'the page does not say it starts from the saved copy: ' + JSON.stringify(said));
      let s = await waitFor(page, 'a level', playing);
      assert(!s.screens.includes('UINoInternet'), 'the cover shows while the browser says it is online');
      assert(s.gameData.currencies.coin === 21, 'the record is not the one saved: ' + s.gameData.currencies.coin);
      const end = await playToTheEnd(page);
      assert(end === true || end === false, 'the level was not played to its end offline');
      // The browser offline: started from the copy all the same, with the no-internet cover as on the desktop.
      await page.setOfflineMode(true);
      await page.reload({ waitUntil: 'load' });
      await waitReady(page);
      const text = await page.evaluate(() => document.getElementById('loading-text').textContent);
      assert(/offline/.test(text), 'the loading text does not say it is offline: ' + text);
      s = await waitFor(page, 'the no-internet cover', (st) => st.screens.includes('UINoInternet'));
      await page.setOfflineMode(false);
      await command(page, 'click UINoInternet buttonTryAgain');
      await waitFor(page, 'the cover gone', (st) => !st.screens.includes('UINoInternet'));
    } finally {
      await site.close().catch(() => {});
      site.remove();
    }
  }],

  ['WebOffline.ANewBuildTakesOverOnTheNextVisitWithoutMixingFiles', async ({ browser }) => {
    const site = await servedCopy();
    try {
      const keep = await browser.newPage(); // the browser stays open between visits
      const cssOf = (page) => page.evaluate(async () => (await (await fetch('page.css')).text()).includes('new build'));
      const versionOf = (page) => page.evaluate(() => new Promise((resolve) => {
        navigator.serviceWorker.addEventListener('message', (e) => resolve(e.data.version), { once: true });
        navigator.serviceWorker.controller.postMessage('version');
      }));
      let { page } = await openPage(browser, site.url, { play: true });
      await waitReady(page);
      await offlineCopyReady(page);
      await page.close();
      ({ page } = await openPage(browser, site.url, { play: true }));
      await waitReady(page);
      const v1 = await versionOf(page);
      // A new build on the server: another page.css, and its worker made for it.
      fs.appendFileSync(path.join(site.dir, 'page.css'), '\n/* new build */\n');
      execFileSync(process.execPath, [path.join(__dirname, '..', '..', 'web', 'offline.js'), site.dir]);
      await page.close();
      // The next visit finds it and installs it, but is served whole by the build it started with.
      ({ page } = await openPage(browser, site.url, { play: true }));
      await waitReady(page);
      await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      await page.waitForFunction(() => navigator.serviceWorker.getRegistration().then((r) => !!r.waiting && r.waiting.state === 'installed'), { timeout: 30000, polling: 100 });
      assert((await versionOf(page)) === v1 && !(await cssOf(page)), 'a page of the old build got a file of the new one');
      await page.close();
      // The visit after: the new build, alone.
      await sleep(300);
      ({ page } = await openPage(browser, site.url, { play: true }));
      await waitReady(page);
      const v2 = await versionOf(page);
      assert(v2 !== v1 && (await cssOf(page)), 'the new build did not take over: ' + v1 + ' then ' + v2);
      const kept = await page.evaluate(() => caches.keys());
      assert(kept.length === 1 && kept[0] === v2, 'the old copy is still kept: ' + kept);
      await keep.close();
    } finally {
      await site.close().catch(() => {});
      site.remove();
    }
  }],

  ['WebDevice.VibrationFollowsTheSwitchAndIsNothingWithoutAVibrator', async ({ browser, url }) => {
    const cases = [
      ['switch on', true, true, 1],
      ['switch off', true, false, 0],
      ['no vibrator', false, true, 0],
    ];
    for (const [what, has, on, calls] of cases) {
      const { page, consoleLines } = await openPage(browser, url, {
        play: true, mobile: true,
        storage: has
          ? () => { window.vibrations = []; Navigator.prototype.vibrate = function (p) { window.vibrations.push(p); return true; }; }
          : () => { window.vibrations = []; delete Navigator.prototype.vibrate; },
      });
      await waitReady(page);
      await waitFor(page, 'a level', playing);
      await command(page, 'patch {"settings":{"vibrate":' + on + '}}');
      const r = await command(page, 'click UIGamePlay buttonSettings');
      assert(r.ok && r.clicked, what + ': the settings button was not pressed: ' + JSON.stringify(r));
      const got = await page.evaluate(() => window.vibrations);
      assert(got.length === calls, what + ': ' + got.length + ' vibrations: ' + JSON.stringify(got));
      if (calls) assert(JSON.stringify(got[0]) === '[50]', what + ': the pulse is ' + JSON.stringify(got[0]));
      assert(!consoleLines.some((l) => /^(error|pageerror)/.test(l)), what + ': errors ' + consoleLines.filter((l) => /^(error|pageerror)/.test(l)));
      await page.close();
    }
  }],

  ['WebStorage.PersistentStorageIsAskedOnceALevelHasBeenPlayed', async ({ browser, url }) => {
    const { page } = await openPage(browser, url, {
      play: true,
      storage: () => {
        window.persistAsked = 0;
        navigator.storage.persisted = () => Promise.resolve(false);
        navigator.storage.persist = () => { ++window.persistAsked; return Promise.resolve(true); };
      },
    });
    await waitReady(page);
    await waitFor(page, 'a level', playing);
    assert((await page.evaluate(() => window.persistAsked)) === 0, 'asked before a level was played');
    await playToTheEnd(page);
    await sleep(200);
    assert((await page.evaluate(() => window.persistAsked)) === 1, 'not asked once after a level');
    await command(page, 'run 2');
    await command(page, 'load');
    await playToTheEnd(page);
    await sleep(200);
    assert((await page.evaluate(() => window.persistAsked)) === 1, 'asked again after the second level');
  }],

  ['WebStorage.ASecondTabWaitsAndNeitherOverwritesTheOther', async ({ browser, url }) => {
    const cases = [['Web Locks', null], ['storage marks', () => { delete Navigator.prototype.locks; }]];
    for (const [what, breakIt] of cases) {
      const profile = await browser.createBrowserContext(); // a fresh store for each way
      const first = await openPage(profile, url, { play: true, storage: breakIt || undefined });
      await waitReady(first.page);
      await waitFor(first.page, what + ': a level in the first tab', playing);
      await command(first.page, 'coins 111 test');
      await command(first.page, 'pause');
      const second = await openPage(profile, url, { play: true, storage: breakIt || undefined });
      await sleep(1500);
      const shown = await second.page.evaluate(() => ({
        elsewhere: window.fruitcup.elsewhere, ready: window.fruitcup.ready, text: document.getElementById('elsewhere').textContent,
        visible: !document.getElementById('elsewhere').hidden, game: typeof Module.ccall === 'function',
      }));
      assert(shown.elsewhere && shown.visible && !shown.ready && !shown.game && /open in another tab/.test(shown.text), what + ': the second tab ' + JSON.stringify(shown));
      const stored = JSON.parse(await first.page.evaluate(() => localStorage.getItem('GameData')));
      assert(stored.currencies.coin === 111, what + ': the record was overwritten: ' + stored.currencies.coin);
      // The first tab closed: the second starts by itself on the first one's record.
      await first.page.close({ runBeforeUnload: false });
      await waitReady(second.page, 20000);
      const s = await waitFor(second.page, what + ': the game in the second tab', playing);
      assert(s.gameData.currencies.coin === 111, what + ': the second tab has ' + s.gameData.currencies.coin + ' coins');
      await profile.close();
    }
  }],

  ['WebStorage.StoredTextComesBackExactlyOrIsRefused', async ({ browser, url }) => {
    // Unreadable records, kept aside exactly as they were stored.
    const texts = [
      ['not JSON', '{"level": 3, not json'],
      ['a lone lead half', '{"level": 3, "name": "a\uD83Db", not json"'],
      ['a lone trail half at the end', '{"level": 3, not json "\uDC00"'],
      ['a pair, then a lone half', '{"level": 3, "\uD83C\uDF53\uD800", not json"'],
    ];
    for (const [what, text] of texts) {
      const { page } = await openPage(browser, url, {
        play: true,
        storage: new Function('if (!sessionStorage.getItem("seeded")) { sessionStorage.setItem("seeded", "1"); localStorage.setItem("GameData", ' + JSON.stringify(text) + '); }'),
      });
      await waitReady(page);
      await waitFor(page, what + ': a level', playing);
      const aside = await page.evaluate(() => localStorage.getItem('GameData.unreadable'));
      assert(aside === text, what + ': kept aside as ' + JSON.stringify(aside) + ', not ' + JSON.stringify(text));
      await page.close();
    }
    // Bytes that no stored text has are refused; text comes back as the bytes it went in as.
    const { page } = await openPage(browser, url, { play: true });
    await waitReady(page);
    const r = await page.evaluate(() => {
      const T = Module.storageText;
      const bytes = [
        ['a two-byte lead without its trail', [0x61, 0xC3, 0x28, 0x62]],
        ['a pair spelled as two halves', [0xED, 0xA0, 0xBD, 0xED, 0xBC, 0x93]],
        ['an overlong slash', [0xC0, 0xAF]],
        ['past U+10FFFF', [0xF4, 0x90, 0x80, 0x80]],
        ['cut short', [0x61, 0xE2, 0x82]],
      ].filter(([, b]) => T.decode(new Uint8Array(b)) !== null).map(([w]) => w);
      const texts = ['plain', 'fruit \uD83C\uDF53 cup', 'lone \uD800 half', '\uDBFF', 'end \uDC00'].map((t) => JSON.parse('"' + t + '"'))
        .filter((t) => T.decode(T.encode(t)) !== t);
      return { accepted: bytes, changed: texts };
    });
    assert(r.accepted.length === 0, 'bytes no stored text has were taken: ' + r.accepted);
    assert(r.changed.length === 0, 'text did not come back as it was: ' + JSON.stringify(r.changed));
  }],
];

module.exports = { cases };

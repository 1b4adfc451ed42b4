// The page around the game: checks that this browser can run it, lets one tab play at a time,
// shows its own loading bar while fruitcup.js, fruitcup.wasm and fruitcup.data arrive (from the
// offline copy once one is kept, see sw.js), a clear message when it cannot start, and offers the
// driver's line protocol as fruitcup.command(line) (docs/driver.md), answering the same JSON as
// fruitcup-driver.
(function () {
  'use strict';
  var loading = document.getElementById('loading');
  var fill = document.getElementById('loading-fill');
  var loadingText = document.getElementById('loading-text');

  function problem(text) {
    loading.hidden = true;
    document.getElementById('problem').hidden = false;
    document.getElementById('problem-text').textContent = text;
    window.fruitcup.failed = text;
  }

  var started = performance.now();
  window.fruitcup = {
    ready: false,
    failed: null,
    // One command line of the driver's protocol; its answer as an object.
    command: function (line) {
      if (!window.fruitcup.ready) throw new Error('fruitcup has not started yet');
      var text = Module.ccall('fruitcup_command', 'string', ['string'], [String(line)]);
      return JSON.parse(text);
    },
    // The same, the answer as the driver's one line of text.
    commandText: function (line) {
      if (!window.fruitcup.ready) throw new Error('fruitcup has not started yet');
      return Module.ccall('fruitcup_command', 'string', ['string'], [String(line)]);
    },
    // Script milliseconds of the last frame, and pictures drawn so far.
    frameMs: function () { return Module._engine_web_frame_ms(); },
    imagesPending: function () { return Module.imagesPending ? Module.imagesPending() : 0; },
    framesDrawn: function () { return Module._engine_web_frames_drawn(); },
    timings: { start: started },
  };

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    problem('This browser cannot run WebAssembly, which the game needs. A current Chrome, Firefox, Safari or Edge can.');
    return;
  }
  var canvas = document.getElementById('canvas');
  if (!canvas.getContext || !canvas.getContext('2d')) {
    problem('This browser cannot draw on a canvas, which the game needs.');
    return;
  }

  function progress(share, text) {
    fill.style.width = Math.round(Math.max(0, Math.min(1, share)) * 100) + '%';
    if (text) loadingText.textContent = text;
  }

  // What the address may tell the game: ?seed=N (repeatable deals), ?manual=1 (frames only by command),
  // ?play=1 (straight on the record's level, as `fruitcup --play`: for tests and benchmarks),
  // ?consent=required|not-required|error (what the consent service answers; default: the settings'),
  // ?lang=CODE (the language the device is taken to ask for, as the driver's --language; default:
  // the browser's navigator.languages, most wanted first).
  var query = new URLSearchParams(location.search);
  var args = [];
  var languages = query.get('lang') ? [query.get('lang')]
    : (navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || 'en']);
  languages = Array.prototype.filter.call(languages, function (tag) { return /^[A-Za-z0-9_.@-]{1,35}$/.test(tag); });
  if (languages.length) args.push('--languages', languages.join(','));
  if (/^\d+$/.test(query.get('seed') || '')) args.push('--seed', query.get('seed'));
  if (query.get('manual') === '1') args.push('--manual');
  if (query.get('play') === '1') args.push('--play');
  if (query.get('remote')) args.push('--remote', query.get('remote'));
  if (/^(required|not-required|error)$/.test(query.get('consent') || '')) args.push('--consent', query.get('consent'));

  var dependencies = 0;
  window.Module = {
    arguments: args,
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    // Emscripten reports the packed data's download as "… (done/total)".
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) progress(0.2 + 0.7 * (parseFloat(m[1]) / parseFloat(m[2])), loadingWords);
    },
    monitorRunDependencies: function (left) {
      dependencies = Math.max(dependencies, left);
      if (dependencies > 0) progress(0.9 + 0.1 * (1 - left / dependencies));
    },
    onRuntimeInitialized: function () {
      progress(1, savedCopy ? loadingWords : 'Starting…');
    },
    postRun: [function () {
      if (window.fruitcup.failed) return;
      window.fruitcup.ready = true;
      window.fruitcup.timings.running = performance.now();
      // The first picture is on the canvas once the first animation frame has run.
      requestAnimationFrame(function () {
        requestAnimationFrame(function () {
          window.fruitcup.timings.firstFrame = performance.now();
          loading.hidden = true;
          keepOfflineCopy();
        });
      });
    }],
    // A phone held sideways: the board waits under the "turn your phone" card.
    onTurned: function (turned) { document.getElementById('turn').hidden = !turned; },
    onGameFailed: function (message) { problem('The game could not start:\n' + message); },
    onAbort: function (what) { problem('The game stopped on an error: ' + what); },
    locateFile: function (path) { return path; },
  };

  // Started from the offline copy (sw.js) rather than the network: the loading text says so.
  var savedCopy = !!(navigator.serviceWorker && navigator.serviceWorker.controller);
  window.fruitcup.fromSavedCopy = savedCopy;
  var loadingWords = savedCopy
    ? (navigator.onLine === false ? 'Starting from the saved copy (offline)…' : 'Starting from the saved copy…')
    : 'Loading…';
  loadingText.textContent = loadingWords;

  // The offline copy is made once the game runs, so that it never slows the first start.
  function keepOfflineCopy() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').then(function (registration) {
      window.fruitcup.offline = registration;
    }, function (err) { console.warn('the offline copy cannot be kept: ' + err); });
  }

  function start() {
    progress(0.05, loadingWords);
    // The fonts are wanted before the first text is drawn.
    var fontsReady = document.fonts && document.fonts.load
      ? Promise.all([
        document.fonts.load('16px "DejaVu Sans"'), document.fonts.load('bold 16px "DejaVu Sans"'),
        document.fonts.load('bold 16px "Quicksand"')]).catch(function () { /* drawn with fallbacks */ })
      : Promise.resolve();
    fontsReady.then(function () {
      var script = document.createElement('script');
      script.src = 'fruitcup.js';
      script.async = true;
      script.onerror = function () { problem('The game\'s files could not be loaded. Check the connection and reload the page.'); };
      document.body.appendChild(script);
    });
  }

  // One copy of the game per saved game, as on the desktop: two tabs would overwrite each other's
  // progress. The first tab holds a lock for as long as it is open (the Web Locks API; where the
  // browser has none, a mark in localStorage renewed every second); another tab says so, neither
  // plays nor saves, and starts by itself once the first one is gone.
  var LOCK = 'FruitCup.store';
  var elsewhere = document.getElementById('elsewhere');
  function waitForTheOtherTab() {
    window.fruitcup.elsewhere = true;
    loading.hidden = true;
    elsewhere.hidden = false;
  }
  function playHere() {
    window.fruitcup.elsewhere = false;
    elsewhere.hidden = true;
    loading.hidden = false;
    start();
  }
  function lockWithStorageMarks() {
    var me = Math.random().toString(36).slice(2) + Date.now().toString(36);
    var heldByOther = function () {
      try {
        var mark = JSON.parse(localStorage.getItem(LOCK) || 'null');
        return !!(mark && mark.id !== me && Date.now() - mark.at < 3000);
      } catch (err) {
        return false; // no storage to share: nothing to overwrite either
      }
    };
    var hold = function () {
      var renew = function () {
        try { localStorage.setItem(LOCK, JSON.stringify({ id: me, at: Date.now() })); } catch (err) { /* full */ }
      };
      renew();
      setInterval(renew, 1000);
      window.addEventListener('pagehide', function () {
        try { localStorage.removeItem(LOCK); } catch (err) { /* gone anyway */ }
      });
      playHere();
    };
    if (!heldByOther()) return hold();
    waitForTheOtherTab();
    var retry = function () {
      if (!window.fruitcup.elsewhere || heldByOther()) return;
      window.removeEventListener('storage', onStorage);
      clearInterval(poll);
      hold();
    };
    var onStorage = function (e) { if (e.key === LOCK || e.key === null) retry(); };
    window.addEventListener('storage', onStorage);
    var poll = setInterval(retry, 1000);
  }
  var forever = function () { return new Promise(function () {}); };
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request(LOCK, { ifAvailable: true }, function (lock) {
      if (lock) {
        playHere();
        return forever();
      }
      waitForTheOtherTab();
      navigator.locks.request(LOCK, function () {
        playHere();
        return forever();
      });
      return null;
    }).catch(function () { lockWithStorageMarks(); });
  } else {
    lockWithStorageMarks();
  }
})();

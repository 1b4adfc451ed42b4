// The page's side of the browser backend (WebBackend.h): the state its scripts share, the canvas
// laid out on the page, the page's life cycle and its clock; engine_web_start sets it all up.
// The rest is by topic: web_canvas.js draws, web_input.js reads the pointer and the back key,
// web_audio.js plays sound, web_http.js fetches, web_links.js opens links and web_device.js holds
// storage and the vibrator. Each is linked into the program as a library.
mergeInto(LibraryManager.library, {
  // What more than one of the page's scripts reads or sets.
  $EngineWeb: {
    canvas: null,
    logicalWidth: 720,
    logicalHeight: 1280,
    baseWidth: 720, // the 9:16 screen the game is drawn for; taller phones get a taller one
    baseHeight: 1280,
    turned: false,
    // Left for the page to set: called at the first touch, and with whether the page is hidden
    // when that changes.
    onFirstTouch: null,
    onVisibility: null,

    call: function (name) {
      var f = Module['_' + name];
      if (f) f.apply(null, Array.prototype.slice.call(arguments, 1));
    },
  },

  $EnginePage__deps: ['$EngineWeb', '$EngineCanvas'],
  $EnginePage: {
    tallest: 21 / 9,
    safeProbe: null,

    // The safe area's insets in CSS pixels (a notch, rounded corners, the home bar), read through
    // an invisible element padded by env(safe-area-inset-*).
    safeInsets: function () {
      var P = EnginePage;
      if (!P.safeProbe) {
        var p = document.createElement('div');
        p.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
          'padding:env(safe-area-inset-top,0px) env(safe-area-inset-right,0px) env(safe-area-inset-bottom,0px) env(safe-area-inset-left,0px)';
        document.body.appendChild(p);
        P.safeProbe = p;
      }
      var s = getComputedStyle(P.safeProbe);
      return { top: parseFloat(s.paddingTop) || 0, right: parseFloat(s.paddingRight) || 0,
        bottom: parseFloat(s.paddingBottom) || 0, left: parseFloat(s.paddingLeft) || 0 };
    },

    // A phone held sideways: a touch screen wider than tall and too short for the board. (A tablet
    // or a desktop window on its side is letterboxed instead.)
    isTurnedPhone: function (vw, vh) {
      var touch = (navigator.maxTouchPoints || 0) > 0 ||
        (window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
      return touch && vw > vh && vh <= 540;
    },

    // The canvas fills the safe area of a portrait screen of any shape from 9:16 to 9:21, the game's
    // screen as tall as that shape (720 wide); a wider page gets the 9:16 screen letterboxed, a
    // narrower one the 9:21 screen with bands above and below. Sharp at the device's pixel ratio.
    layout: function () {
      var W = EngineWeb, P = EnginePage;
      var c = W.canvas;
      var vw = window.innerWidth, vh = window.innerHeight;
      var inset = P.safeInsets();
      var bw = Math.max(1, vw - inset.left - inset.right), bh = Math.max(1, vh - inset.top - inset.bottom);
      var ratio = bh / bw;
      var lw = W.baseWidth, lh, cssW, cssH;
      if (ratio >= W.baseHeight / W.baseWidth && ratio <= P.tallest) {
        lh = Math.round(lw * ratio);
        cssW = bw;
        cssH = bh;
      } else {
        lh = Math.round(lw * Math.min(P.tallest, Math.max(W.baseHeight / W.baseWidth, ratio)));
        cssW = Math.min(bw, bh * lw / lh);
        cssH = cssW * lh / lw;
      }
      W.logicalWidth = lw;
      W.logicalHeight = lh;
      var dpr = window.devicePixelRatio || 1;
      c.style.width = cssW + 'px';
      c.style.height = cssH + 'px';
      c.style.left = (inset.left + Math.round((bw - cssW) / 2)) + 'px';
      c.style.top = (inset.top + Math.round((bh - cssH) / 2)) + 'px';
      var pw = Math.max(1, Math.round(cssW * dpr)), ph = Math.max(1, Math.round(cssH * dpr));
      if (c.width !== pw || c.height !== ph) {
        c.width = pw;
        c.height = ph;
        EngineCanvas.tinted.clear();
      }
      W.call('engine_web_on_resize', pw, ph, lw, lh);
      var turned = P.isTurnedPhone(vw, vh);
      if (turned !== W.turned) {
        W.turned = turned;
        if (Module['onTurned']) Module['onTurned'](turned);
        P.updatePaused();
      }
    },

    // The game runs while the page is in sight and the phone is upright.
    updatePaused: function () {
      var W = EngineWeb;
      W.call('engine_web_on_visibility', document.hidden || W.turned ? 1 : 0);
    },

    // Laid out anew whenever the page's size or pixel ratio changes; the page hidden, shown and
    // left.
    listen: function () {
      var W = EngineWeb, P = EnginePage;
      window.addEventListener('resize', P.layout);
      window.addEventListener('orientationchange', P.layout);
      if (window.visualViewport) window.visualViewport.addEventListener('resize', P.layout);
      if (window.matchMedia) {
        // a move to a screen of another pixel ratio
        var watch = function () {
          var q = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
          var once = function () { q.removeEventListener('change', once); P.layout(); watch(); };
          q.addEventListener('change', once);
        };
        watch();
      }
      document.addEventListener('visibilitychange', function () {
        P.updatePaused();
        if (W.onVisibility) W.onVisibility(document.hidden);
      });
      window.addEventListener('pagehide', function () { W.call('engine_web_on_pagehide'); });
      // A page kept by the browser after pagehide (the back-forward cache) has quit: start it anew.
      window.addEventListener('pageshow', function (e) { if (e.persisted) location.reload(); });
    },
  },

  engine_web_start__deps: ['$EngineWeb', '$EnginePage', '$EngineCanvas', '$EngineInput'],
  engine_web_start: function (logicalWidth, logicalHeight) {
    var W = EngineWeb;
    W.logicalWidth = W.baseWidth = logicalWidth;
    W.logicalHeight = W.baseHeight = logicalHeight;
    W.canvas = Module['canvas'] || document.getElementById('canvas');
    EngineCanvas.start();
    W.canvas.style.position = 'absolute';
    EnginePage.listen();
    EngineInput.listen();
    EnginePage.layout();
    // For tests and the page: the game's screen (its shape follows the phone's), in its pixels.
    Module['gameScreen'] = function () { return { width: W.logicalWidth, height: W.logicalHeight, turned: W.turned }; };
  },

  engine_web_now: function () {
    return performance.now();
  },
});

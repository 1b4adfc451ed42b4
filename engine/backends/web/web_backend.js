// The page's side of the browser backend (WebBackend.h): the canvas and its drawing, input, the
// page's life cycle, reachability and links (storage and the vibrator: web_device.js). Linked
// into the program as a library.
mergeInto(LibraryManager.library, {
  $EngineWeb__deps: ['$FS'],
  $EngineWeb: {
    canvas: null,
    ctx: null,
    logicalWidth: 720,
    logicalHeight: 1280,
    baseWidth: 720, // the 9:16 screen the game is drawn for; taller phones get a taller one
    baseHeight: 1280,
    tallest: 21 / 9,
    turned: false,
    safeProbe: null,
    images: [],
    tinted: null, // Map, made at start (library objects are copied as text)
    shape: null,
    fontFamilies: ['"DejaVu Sans", sans-serif', '"Quicksand", "DejaVu Sans", sans-serif'],
    pointerId: null,
    decoder: null,

    call: function (name) {
      var f = Module['_' + name];
      if (f) f.apply(null, Array.prototype.slice.call(arguments, 1));
    },

    // The safe area's insets in CSS pixels (a notch, rounded corners, the home bar), read through
    // an invisible element padded by env(safe-area-inset-*).
    safeInsets: function () {
      var W = EngineWeb;
      if (!W.safeProbe) {
        var p = document.createElement('div');
        p.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
          'padding:env(safe-area-inset-top,0px) env(safe-area-inset-right,0px) env(safe-area-inset-bottom,0px) env(safe-area-inset-left,0px)';
        document.body.appendChild(p);
        W.safeProbe = p;
      }
      var s = getComputedStyle(W.safeProbe);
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
      var W = EngineWeb;
      var c = W.canvas;
      var vw = window.innerWidth, vh = window.innerHeight;
      var inset = W.safeInsets();
      var bw = Math.max(1, vw - inset.left - inset.right), bh = Math.max(1, vh - inset.top - inset.bottom);
      var ratio = bh / bw;
      var lw = W.baseWidth, lh, cssW, cssH;
      if (ratio >= W.baseHeight / W.baseWidth && ratio <= W.tallest) {
        lh = Math.round(lw * ratio);
        cssW = bw;
        cssH = bh;
      } else {
        lh = Math.round(lw * Math.min(W.tallest, Math.max(W.baseHeight / W.baseWidth, ratio)));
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
        W.tinted.clear();
      }
      W.call('engine_web_on_resize', pw, ph, lw, lh);
      var turned = W.isTurnedPhone(vw, vh);
      if (turned !== W.turned) {
        W.turned = turned;
        if (Module['onTurned']) Module['onTurned'](turned);
        W.updatePaused();
      }
    },

    // The game runs while the page is in sight and the phone is upright.
    updatePaused: function () {
      var W = EngineWeb;
      W.call('engine_web_on_visibility', document.hidden || W.turned ? 1 : 0);
    },

    toLogical: function (e) {
      var W = EngineWeb;
      var r = W.canvas.getBoundingClientRect();
      var x = (e.clientX - r.left) / r.width * W.logicalWidth;
      var y = (1 - (e.clientY - r.top) / r.height) * W.logicalHeight;
      return [x, y];
    },

    colour: function (r, g, b, a) {
      return 'rgba(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ',' + a + ')';
    },

    // The image drawn with its colours multiplied by (r, g, b), at about the size it is drawn.
    tint: function (entry, r, g, b, w, h) {
      var W = EngineWeb;
      var tw = Math.max(1, Math.min(2048, Math.ceil(w))), th = Math.max(1, Math.min(2048, Math.ceil(h)));
      var key = entry.id + '|' + r.toFixed(3) + '|' + g.toFixed(3) + '|' + b.toFixed(3) + '|' + tw + 'x' + th;
      var c = W.tinted.get(key);
      if (c) return c;
      if (W.tinted.size > 512) W.tinted.clear();
      c = document.createElement('canvas');
      c.width = tw;
      c.height = th;
      var x = c.getContext('2d');
      x.drawImage(entry.img, 0, 0, tw, th);
      x.globalCompositeOperation = 'multiply';
      x.fillStyle = W.colour(r, g, b, 1);
      x.fillRect(0, 0, tw, th);
      x.globalCompositeOperation = 'destination-in';
      x.drawImage(entry.img, 0, 0, tw, th);
      W.tinted.set(key, c);
      return c;
    },

    drawImage: function (ctx, f, i) {
      var W = EngineWeb;
      var id = f[i], r = f[i + 1], g = f[i + 2], b = f[i + 3], a = f[i + 4];
      var x = f[i + 5], y = f[i + 6], w = f[i + 7], h = f[i + 8];
      var deg = f[i + 9], cx = f[i + 10], cy = f[i + 11], flip = f[i + 12];
      var s0 = f[i + 13], t0 = f[i + 14], s1 = f[i + 15], t1 = f[i + 16];
      var shape = W.shape;
      W.shape = null;
      var entry = id >= 0 ? W.images[id] : null;
      if (id >= 0 && !(entry && entry.ready)) return;
      if (shape) {
        ctx.save();
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.beginPath();
        ctx.moveTo(shape[0], shape[1]);
        for (var k = 2; k < shape.length; k += 2) ctx.lineTo(shape[k], shape[k + 1]);
        ctx.closePath();
        ctx.clip();
      }
      ctx.globalAlpha = a;
      ctx.setTransform(1, 0, 0, 1, x + cx, y + cy);
      if (deg !== 0) ctx.rotate(deg * Math.PI / 180);
      if (flip) {
        var mx = -cx + w / 2, my = -cy + h / 2;
        ctx.translate(mx, my);
        ctx.scale(flip & 1 ? -1 : 1, flip & 2 ? -1 : 1);
        ctx.translate(-mx, -my);
      }
      if (!entry) {
        ctx.fillStyle = W.colour(r, g, b, 1);
        ctx.fillRect(-cx, -cy, w, h);
      } else {
        var src = entry.img, sw = entry.width, sh = entry.height;
        if (r < 0.999 || g < 0.999 || b < 0.999) {
          var full = w / Math.max(1e-3, s1 - s0), fullH = h / Math.max(1e-3, t1 - t0);
          src = W.tint(entry, r, g, b, full, fullH);
          sw = src.width;
          sh = src.height;
        }
        var sx = s0 * sw, sy = t0 * sh, sWidth = (s1 - s0) * sw, sHeight = (t1 - t0) * sh;
        if (sWidth > 0 && sHeight > 0) ctx.drawImage(src, sx, sy, sWidth, sHeight, -cx, -cy, w, h);
      }
      if (shape) ctx.restore();
    },

    lines: function (ctx, text, wrap, width) {
      var out = [];
      var paragraphs = text.split('\n');
      for (var p = 0; p < paragraphs.length; ++p) {
        var para = paragraphs[p];
        if (!wrap || ctx.measureText(para).width <= width) {
          out.push(para);
          continue;
        }
        var words = para.split(' ');
        var line = '';
        for (var k = 0; k < words.length; ++k) {
          var next = line ? line + ' ' + words[k] : words[k];
          if (line && ctx.measureText(next).width > width) {
            out.push(line);
            line = words[k];
          } else {
            line = next;
          }
        }
        out.push(line);
      }
      return out;
    },

    drawText: function (ctx, f, i, bytes) {
      var W = EngineWeb;
      var offset = f[i], length = f[i + 1];
      var text = W.decoder ? W.decoder.decode(bytes.subarray(offset, offset + length)) : '';
      var r = f[i + 2], g = f[i + 3], b = f[i + 4], a = f[i + 5];
      var x = f[i + 6], y = f[i + 7], w = f[i + 8], h = f[i + 9];
      var px = f[i + 10], spacing = f[i + 11], align = f[i + 12], wrap = f[i + 13];
      var family = f[i + 14], bold = f[i + 15], outline = f[i + 16];
      var or = f[i + 17], og = f[i + 18], ob = f[i + 19], oa = f[i + 20];
      var deg = f[i + 21], pivotX = f[i + 22], pivotY = f[i + 23];
      ctx.font = (bold ? 'bold ' : '') + px.toFixed(2) + 'px ' + W.fontFamilies[family | 0];
      var m = ctx.measureText('Hg');
      var ascent = m.fontBoundingBoxAscent || px * 0.93, descent = m.fontBoundingBoxDescent || px * 0.24;
      var lineHeight = ascent + descent, advance = lineHeight * spacing;
      var lines = W.lines(ctx, text, wrap, w);
      var blockHeight = advance * (lines.length - 1) + lineHeight;
      var column = align % 3, row = Math.floor(align / 3);
      var top = row === 0 ? y : row === 1 ? y + h / 2 - blockHeight / 2 : y + h - blockHeight;
      ctx.globalAlpha = 1;
      ctx.setTransform(1, 0, 0, 1, pivotX, pivotY);
      if (deg !== 0) ctx.rotate(deg * Math.PI / 180);
      ctx.translate(-pivotX, -pivotY);
      ctx.textAlign = column === 0 ? 'left' : column === 1 ? 'center' : 'right';
      ctx.textBaseline = 'alphabetic';
      var lx = column === 0 ? x : column === 1 ? x + w / 2 : x + w;
      if (outline > 0) {
        ctx.lineJoin = 'round';
        ctx.lineWidth = outline * 2;
        ctx.strokeStyle = W.colour(or, og, ob, oa);
        for (var k = 0; k < lines.length; ++k) ctx.strokeText(lines[k], lx, top + advance * k + ascent);
      }
      ctx.fillStyle = W.colour(r, g, b, a);
      for (var n = 0; n < lines.length; ++n) ctx.fillText(lines[n], lx, top + advance * n + ascent);
    },
  },

  engine_web_start__deps: ['$EngineWeb'],
  engine_web_start: function (logicalWidth, logicalHeight) {
    var W = EngineWeb;
    W.tinted = new Map();
    W.decoder = new TextDecoder('utf-8');
    W.logicalWidth = W.baseWidth = logicalWidth;
    W.logicalHeight = W.baseHeight = logicalHeight;
    W.canvas = Module['canvas'] || document.getElementById('canvas');
    W.ctx = W.canvas.getContext('2d', { alpha: false });
    var c = W.canvas;
    c.style.position = 'absolute';
    c.style.touchAction = 'none';
    window.addEventListener('resize', W.layout);
    window.addEventListener('orientationchange', W.layout);
    if (window.visualViewport) window.visualViewport.addEventListener('resize', W.layout);
    if (window.matchMedia) {
      // a move to a screen of another pixel ratio
      var watch = function () {
        var q = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
        var once = function () { q.removeEventListener('change', once); W.layout(); watch(); };
        q.addEventListener('change', once);
      };
      watch();
    }
    // The first touch (or the left mouse button) is the pointer; other fingers are not seen.
    c.addEventListener('pointerdown', function (e) {
      if (W.pointerId !== null || !e.isPrimary || (e.pointerType === 'mouse' && e.button !== 0)) return;
      W.pointerId = e.pointerId;
      try { c.setPointerCapture(e.pointerId); } catch (err) { /* not capturable: moves still come */ }
      var p = W.toLogical(e);
      W.call('engine_web_on_pointer', 0, p[0], p[1]);
      if (W.onFirstTouch) W.onFirstTouch();
      e.preventDefault();
    });
    c.addEventListener('pointermove', function (e) {
      if (e.pointerId !== W.pointerId) return;
      var p = W.toLogical(e);
      W.call('engine_web_on_pointer', 1, p[0], p[1]);
    });
    var up = function (e) {
      if (e.pointerId !== W.pointerId) return;
      W.pointerId = null;
      var p = W.toLogical(e);
      W.call('engine_web_on_pointer', 2, p[0], p[1]);
    };
    c.addEventListener('pointerup', up);
    c.addEventListener('pointercancel', up);
    // No scrolling, zooming or menus while playing.
    var stop = function (e) { e.preventDefault(); };
    document.addEventListener('touchmove', stop, { passive: false });
    document.addEventListener('gesturestart', stop);
    document.addEventListener('dblclick', stop);
    c.addEventListener('contextmenu', stop);
    // Escape and the browser's back are the back key: a history entry is kept to be gone back over.
    window.addEventListener('keydown', function (e) {
      if (e.key === 'Escape' || e.key === 'GoBack' || e.key === 'BrowserBack') {
        W.call('engine_web_on_back');
        e.preventDefault();
      }
    });
    try {
      history.pushState({ engineBack: true }, '');
      window.addEventListener('popstate', function () {
        W.call('engine_web_on_back');
        history.pushState({ engineBack: true }, '');
      });
    } catch (err) { /* no history (a sandboxed frame): Escape still goes back */ }
    document.addEventListener('visibilitychange', function () {
      W.updatePaused();
      if (W.onVisibility) W.onVisibility(document.hidden);
    });
    window.addEventListener('pagehide', function () { W.call('engine_web_on_pagehide'); });
    // A page kept by the browser after pagehide (the back-forward cache) has quit: start it anew.
    window.addEventListener('pageshow', function (e) { if (e.persisted) location.reload(); });
    W.layout();
    // For tests and the page: the game's screen (its shape follows the phone's), in its pixels.
    Module['gameScreen'] = function () { return { width: W.logicalWidth, height: W.logicalHeight, turned: W.turned }; };
    // For tests and the page: images named but not decoded yet.
    Module['imagesPending'] = function () {
      var n = 0;
      for (var k = 0; k < W.images.length; ++k) if (W.images[k] && !W.images[k].ready && !W.images[k].failed) ++n;
      return n;
    };
  },

  engine_web_image__deps: ['$EngineWeb'],
  engine_web_image: function (id, pathPtr) {
    var W = EngineWeb;
    var path = UTF8ToString(pathPtr);
    var entry = { id: id, img: new Image(), ready: false, width: 0, height: 0 };
    W.images[id] = entry;
    var bytes;
    try {
      bytes = FS.readFile(path);
    } catch (err) {
      entry.failed = true;
      console.error('image ' + path + ' cannot be read');
      return;
    }
    var svg = /\.svg$/i.test(path);
    var url = URL.createObjectURL(new Blob([bytes], { type: svg ? 'image/svg+xml' : 'image/png' }));
    entry.img.onload = function () {
      entry.ready = true;
      entry.width = entry.img.naturalWidth || 1;
      entry.height = entry.img.naturalHeight || 1;
      W.call('engine_web_on_images');
    };
    entry.img.onerror = function () {
      entry.failed = true;
      console.error('image ' + path + ' cannot be decoded');
    };
    entry.img.decoding = 'async';
    entry.img.src = url;
  },

  // Whether the page was opened with frame-check=1: the drawing's safety net is on (the tests).
  engine_web_frame_check: function () {
    try {
      return new URLSearchParams(window.location.search).get('frame-check') === '1' ? 1 : 0;
    } catch (e) {
      return 0;
    }
  },

  engine_web_draw__deps: ['$EngineWeb'],
  engine_web_draw: function (callsPtr, count, textsPtr, textBytes) {
    var W = EngineWeb;
    var ctx = W.ctx;
    if (!ctx) return;
    var f = HEAPF32.subarray(callsPtr >> 2, (callsPtr >> 2) + count);
    var bytes = HEAPU8.subarray(textsPtr, textsPtr + textBytes);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, W.canvas.width, W.canvas.height);
    var clips = 0;
    for (var i = 0; i < count;) {
      var op = f[i], n = f[i + 1], at = i + 2;
      i = at + n;
      switch (op) {
        case 1:
          ctx.setTransform(1, 0, 0, 1, 0, 0);
          ctx.globalAlpha = f[at + 3];
          ctx.fillStyle = W.colour(f[at], f[at + 1], f[at + 2], 1);
          ctx.fillRect(f[at + 4], f[at + 5], f[at + 6], f[at + 7]);
          break;
        case 2:
          W.drawImage(ctx, f, at);
          break;
        case 3:
          ctx.save();
          ++clips;
          ctx.setTransform(1, 0, 0, 1, 0, 0);
          ctx.beginPath();
          ctx.rect(f[at], f[at + 1], f[at + 2], f[at + 3]);
          ctx.clip();
          break;
        case 4:
          if (clips > 0) {
            ctx.restore();
            --clips;
          }
          break;
        case 5:
          W.shape = Array.prototype.slice.call(f, at + 1, at + 1 + 2 * f[at]);
          break;
        case 6:
          W.drawText(ctx, f, at, bytes);
          break;
      }
    }
    while (clips-- > 0) ctx.restore();
    ctx.globalAlpha = 1;
  },

  // ---- sound (WebAudioBackend.h) ----
  $EngineAudio: {
    ctx: null,
    master: null,
    clips: [],
    channels: {},
    resume: function () {
      var A = EngineAudio;
      if (A.ctx && A.ctx.state === 'suspended' && !document.hidden) A.ctx.resume().catch(function () {});
    },
  },

  engine_web_audio_start__deps: ['$EngineAudio', '$EngineWeb'],
  engine_web_audio_start: function () {
    var A = EngineAudio;
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) {
      console.warn('this browser has no Web Audio: the game plays silent');
      return 0;
    }
    A.ctx = new Ctx();
    // For tests and the page: the context's state and the clips decoded so far.
    Module['audioState'] = function () {
      return { state: A.ctx.state, clips: A.clips.filter(function (b) { return !!b; }).length };
    };
    A.master = A.ctx.createGain();
    A.master.connect(A.ctx.destination);
    // Browsers start sound only after a touch; the page hidden is the app in the background.
    var firstTouch = function () { A.resume(); };
    window.addEventListener('pointerdown', firstTouch, true);
    window.addEventListener('keydown', firstTouch, true);
    document.addEventListener('visibilitychange', function () {
      if (!A.ctx) return;
      if (document.hidden) A.ctx.suspend().catch(function () {});
      else A.resume();
    });
    return 1;
  },

  engine_web_audio_load__deps: ['$EngineAudio', '$FS'],
  engine_web_audio_load: function (clip, pathPtr) {
    var A = EngineAudio;
    if (!A.ctx) return;
    var path = UTF8ToString(pathPtr);
    var bytes;
    try {
      bytes = FS.readFile(path);
    } catch (err) {
      console.error('sound ' + path + ' cannot be read');
      return;
    }
    var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
    A.ctx.decodeAudioData(copy).then(function (buffer) { A.clips[clip] = buffer; },
      function () { console.error('sound ' + path + ' cannot be decoded by this browser'); });
  },

  engine_web_audio_channel__deps: ['$EngineAudio'],
  engine_web_audio_channel: function (channel, open) {
    var A = EngineAudio;
    if (!A.ctx) return;
    var c = A.channels[channel];
    if (c) {
      if (c.main) try { c.main.stop(); } catch (err) { /* already over */ }
      c.shots.forEach(function (s) { try { s.stop(); } catch (err) { /* already over */ } });
      c.gain.disconnect();
      delete A.channels[channel];
    }
    if (open) {
      var gain = A.ctx.createGain();
      gain.connect(A.master);
      A.channels[channel] = { gain: gain, main: null, shots: [] };
    }
  },

  engine_web_audio_play__deps: ['$EngineAudio'],
  engine_web_audio_play: function (channel, clip, loop, volumeScale, oneShot) {
    var A = EngineAudio;
    var c = A.channels[channel];
    if (!A.ctx || !c) return;
    if (!oneShot && c.main) {
      try { c.main.stop(); } catch (err) { /* already over */ }
      c.main = null;
    }
    var buffer = A.clips[clip];
    if (!buffer) return; // not decoded yet: this one is not heard
    var source = A.ctx.createBufferSource();
    source.buffer = buffer;
    source.loop = !!loop;
    if (oneShot) {
      var g = A.ctx.createGain();
      g.gain.value = volumeScale;
      source.connect(g);
      g.connect(c.gain);
      c.shots.push(source);
      source.onended = function () {
        var i = c.shots.indexOf(source);
        if (i >= 0) c.shots.splice(i, 1);
        g.disconnect();
      };
    } else {
      source.connect(c.gain);
      c.main = source;
    }
    source.start();
  },

  engine_web_audio_stop__deps: ['$EngineAudio'],
  engine_web_audio_stop: function (channel) {
    var c = EngineAudio.channels[channel];
    if (c && c.main) {
      try { c.main.stop(); } catch (err) { /* already over */ }
      c.main = null;
    }
  },

  engine_web_audio_volume__deps: ['$EngineAudio'],
  engine_web_audio_volume: function (channel, volume) {
    var A = EngineAudio;
    if (!A.ctx) return;
    if (channel === 0) A.master.gain.value = volume;
    else if (A.channels[channel]) A.channels[channel].gain.gain.value = volume;
  },

  // ---- the page's fetch (WebHttp.h) ----
  engine_web_http_get: function (request, urlPtr, maxBody, timeoutMs) {
    var url = UTF8ToString(urlPtr);
    var finish = function (answered, status, bytes, retryAfter, error) {
      var f = Module['_engine_web_http_done'];
      if (!f) return;
      var body = 0, n = 0;
      if (bytes && bytes.length) {
        n = bytes.length;
        body = _malloc(n);
        HEAPU8.set(bytes, body);
      }
      var ra = retryAfter === null || retryAfter === undefined ? 0 : allocateUTF8(retryAfter);
      var er = error ? allocateUTF8(error) : 0;
      f(request, answered ? 1 : 0, status, body, n, ra, er);
      if (body) _free(body);
      if (ra) _free(ra);
      if (er) _free(er);
    };
    var origin;
    try {
      origin = new URL(url).origin;
    } catch (err) {
      setTimeout(function () { finish(false, 0, null, null, 'not a web address'); }, 0);
      return;
    }
    var abort = new AbortController();
    var timer = setTimeout(function () { abort.abort(); }, timeoutMs);
    var timedOut = false;
    abort.signal.addEventListener('abort', function () { timedOut = true; });
    fetch(url, { method: 'GET', cache: 'no-store', credentials: 'omit', redirect: 'follow', signal: abort.signal })
      .then(function (response) {
        if (new URL(response.url).origin !== origin) {
          abort.abort();
          throw new Error('redirected to another address');
        }
        var retryAfter = response.headers.get('Retry-After');
        var length = Number(response.headers.get('Content-Length'));
        if (length > maxBody) {
          abort.abort();
          throw new Error('the answer is larger than ' + maxBody + ' bytes');
        }
        var reader = response.body.getReader();
        var parts = [], size = 0;
        var pump = function () {
          return reader.read().then(function (r) {
            if (r.done) return;
            size += r.value.length;
            if (size > maxBody) {
              abort.abort();
              throw new Error('the answer is larger than ' + maxBody + ' bytes');
            }
            parts.push(r.value);
            return pump();
          });
        };
        return pump().then(function () {
          var all = new Uint8Array(size), at = 0;
          parts.forEach(function (p) { all.set(p, at); at += p.length; });
          clearTimeout(timer);
          finish(true, response.status, all, retryAfter, null);
        });
      })
      .catch(function (err) {
        clearTimeout(timer);
        var why = timedOut && !(err && /larger|redirected/.test(err.message)) ? 'timed out after ' + timeoutMs + ' ms'
          : (err && err.message ? err.message : String(err));
        finish(false, 0, null, null, why);
      });
  },

  engine_web_parse_url: function (urlPtr, schemePtr, hostPtr) {
    var u;
    try {
      u = new URL(UTF8ToString(urlPtr));
    } catch (err) {
      return 0;
    }
    if (!u.hostname) return 0;
    HEAP32[schemePtr >> 2] = allocateUTF8(u.protocol.replace(/:$/, '').toLowerCase());
    HEAP32[hostPtr >> 2] = allocateUTF8(u.hostname.toLowerCase());
    return 1;
  },

  engine_web_http_date: function (textPtr) {
    var t = Date.parse(UTF8ToString(textPtr));
    return isNaN(t) ? NaN : t / 1000;
  },

  engine_web_online: function () {
    return navigator.onLine === false ? 0 : 1;
  },

  engine_web_open_url: function (urlPtr) {
    var url = UTF8ToString(urlPtr);
    if (!/^https?:\/\//i.test(url)) return 0;
    window.open(url, '_blank', 'noopener');
    return 1;
  },

  engine_web_now: function () {
    return performance.now();
  },
  // The preference store, the vibrator and persistent storage are in web_device.js.
});

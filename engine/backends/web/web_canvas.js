// The page's side of the drawing (WebDrawer.h): a frame's drawing calls replayed on the canvas's
// 2D context, and the game's pictures decoded by the browser. Linked into the program as a
// library; the canvas itself is set up and laid out by web_page.js.
mergeInto(LibraryManager.library, {
  $EngineCanvas__deps: ['$EngineWeb'],
  $EngineCanvas: {
    ctx: null,
    images: [],
    tinted: null, // Map, made at start (library objects are copied as text)
    shape: null,
    fontFamilies: ['"DejaVu Sans", sans-serif', '"Quicksand", "DejaVu Sans", sans-serif'],
    decoder: null,

    start: function () {
      var C = EngineCanvas;
      C.tinted = new Map();
      C.decoder = new TextDecoder('utf-8');
      C.ctx = EngineWeb.canvas.getContext('2d', { alpha: false });
      // For tests and the page: images named but not decoded yet.
      Module['imagesPending'] = function () {
        var n = 0;
        for (var k = 0; k < C.images.length; ++k) if (C.images[k] && !C.images[k].ready && !C.images[k].failed) ++n;
        return n;
      };
    },

    colour: function (r, g, b, a) {
      return 'rgba(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ',' + a + ')';
    },

    // The image drawn with its colours multiplied by (r, g, b), at about the size it is drawn.
    tint: function (entry, r, g, b, w, h) {
      var C = EngineCanvas;
      var tw = Math.max(1, Math.min(2048, Math.ceil(w))), th = Math.max(1, Math.min(2048, Math.ceil(h)));
      var key = entry.id + '|' + r.toFixed(3) + '|' + g.toFixed(3) + '|' + b.toFixed(3) + '|' + tw + 'x' + th;
      var c = C.tinted.get(key);
      if (c) return c;
      if (C.tinted.size > 512) C.tinted.clear();
      c = document.createElement('canvas');
      c.width = tw;
      c.height = th;
      var x = c.getContext('2d');
      x.drawImage(entry.img, 0, 0, tw, th);
      x.globalCompositeOperation = 'multiply';
      x.fillStyle = C.colour(r, g, b, 1);
      x.fillRect(0, 0, tw, th);
      x.globalCompositeOperation = 'destination-in';
      x.drawImage(entry.img, 0, 0, tw, th);
      C.tinted.set(key, c);
      return c;
    },

    drawImage: function (ctx, f, i) {
      var C = EngineCanvas;
      var id = f[i], r = f[i + 1], g = f[i + 2], b = f[i + 3], a = f[i + 4];
      var x = f[i + 5], y = f[i + 6], w = f[i + 7], h = f[i + 8];
      var deg = f[i + 9], cx = f[i + 10], cy = f[i + 11], flip = f[i + 12];
      var s0 = f[i + 13], t0 = f[i + 14], s1 = f[i + 15], t1 = f[i + 16];
      var shape = C.shape;
      C.shape = null;
      var entry = id >= 0 ? C.images[id] : null;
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
        ctx.fillStyle = C.colour(r, g, b, 1);
        ctx.fillRect(-cx, -cy, w, h);
      } else {
        var src = entry.img, sw = entry.width, sh = entry.height;
        if (r < 0.999 || g < 0.999 || b < 0.999) {
          var full = w / Math.max(1e-3, s1 - s0), fullH = h / Math.max(1e-3, t1 - t0);
          src = C.tint(entry, r, g, b, full, fullH);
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
      var C = EngineCanvas;
      var offset = f[i], length = f[i + 1];
      var text = C.decoder ? C.decoder.decode(bytes.subarray(offset, offset + length)) : '';
      var r = f[i + 2], g = f[i + 3], b = f[i + 4], a = f[i + 5];
      var x = f[i + 6], y = f[i + 7], w = f[i + 8], h = f[i + 9];
      var px = f[i + 10], spacing = f[i + 11], align = f[i + 12], wrap = f[i + 13];
      var family = f[i + 14], bold = f[i + 15], outline = f[i + 16];
      var or = f[i + 17], og = f[i + 18], ob = f[i + 19], oa = f[i + 20];
      var deg = f[i + 21], pivotX = f[i + 22], pivotY = f[i + 23];
      ctx.font = (bold ? 'bold ' : '') + px.toFixed(2) + 'px ' + C.fontFamilies[family | 0];
      var m = ctx.measureText('Hg');
      var ascent = m.fontBoundingBoxAscent || px * 0.93, descent = m.fontBoundingBoxDescent || px * 0.24;
      var lineHeight = ascent + descent, advance = lineHeight * spacing;
      var lines = C.lines(ctx, text, wrap, w);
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
        ctx.strokeStyle = C.colour(or, og, ob, oa);
        for (var k = 0; k < lines.length; ++k) ctx.strokeText(lines[k], lx, top + advance * k + ascent);
      }
      ctx.fillStyle = C.colour(r, g, b, a);
      for (var n = 0; n < lines.length; ++n) ctx.fillText(lines[n], lx, top + advance * n + ascent);
    },
  },

  engine_web_image__deps: ['$EngineWeb', '$EngineCanvas', '$FS'],
  engine_web_image: function (id, pathPtr) {
    var C = EngineCanvas;
    var path = UTF8ToString(pathPtr);
    var entry = { id: id, img: new Image(), ready: false, width: 0, height: 0 };
    C.images[id] = entry;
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
      EngineWeb.call('engine_web_on_images');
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

  engine_web_draw__deps: ['$EngineWeb', '$EngineCanvas'],
  engine_web_draw: function (callsPtr, count, textsPtr, textBytes) {
    var C = EngineCanvas;
    var ctx = C.ctx;
    if (!ctx) return;
    var f = HEAPF32.subarray(callsPtr >> 2, (callsPtr >> 2) + count);
    var bytes = HEAPU8.subarray(textsPtr, textsPtr + textBytes);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, EngineWeb.canvas.width, EngineWeb.canvas.height);
    var clips = 0;
    for (var i = 0; i < count;) {
      var op = f[i], n = f[i + 1], at = i + 2;
      i = at + n;
      switch (op) {
        case 1:
          ctx.setTransform(1, 0, 0, 1, 0, 0);
          ctx.globalAlpha = f[at + 3];
          ctx.fillStyle = C.colour(f[at], f[at + 1], f[at + 2], 1);
          ctx.fillRect(f[at + 4], f[at + 5], f[at + 6], f[at + 7]);
          break;
        case 2:
          C.drawImage(ctx, f, at);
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
          C.shape = Array.prototype.slice.call(f, at + 1, at + 1 + 2 * f[at]);
          break;
        case 6:
          C.drawText(ctx, f, at, bytes);
          break;
      }
    }
    while (clips-- > 0) ctx.restore();
    ctx.globalAlpha = 1;
  },
});

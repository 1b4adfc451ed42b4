// The page's side of the browser's device services: the preference store on localStorage
// (WebPrefStore.h), the vibrator and persistent storage. Linked into the program as a library
// beside the other web_*.js scripts (web_page.js names them).
mergeInto(LibraryManager.library, {
  // Stored text and the game's bytes, one for one. localStorage holds UTF-16 text, which may hold
  // a lone surrogate (written by an older build or by hand); such a one is carried as the three
  // bytes a surrogate takes in UTF-8's pattern (WTF-8), so that whatever is read comes back the
  // same when written again, and nothing next to it is swallowed. A write whose bytes no stored
  // text would give (broken UTF-8, a surrogate pair spelled as two halves) is refused.
  $EngineText: {
    // The bytes of `text` (a JS string), well-formed pairs as one four-byte character.
    encode: function (text) {
      var out = new Uint8Array(text.length * 3), n = 0;
      for (var i = 0; i < text.length; ++i) {
        var u = text.charCodeAt(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.length) {
          var v = text.charCodeAt(i + 1);
          if (v >= 0xDC00 && v <= 0xDFFF) {
            u = 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00);
            ++i;
          }
        }
        if (u < 0x80) {
          out[n++] = u;
        } else if (u < 0x800) {
          out[n++] = 0xC0 | (u >> 6);
          out[n++] = 0x80 | (u & 63);
        } else if (u < 0x10000) {
          out[n++] = 0xE0 | (u >> 12);
          out[n++] = 0x80 | ((u >> 6) & 63);
          out[n++] = 0x80 | (u & 63);
        } else {
          out[n++] = 0xF0 | (u >> 18);
          out[n++] = 0x80 | ((u >> 12) & 63);
          out[n++] = 0x80 | ((u >> 6) & 63);
          out[n++] = 0x80 | (u & 63);
        }
      }
      return out.subarray(0, n);
    },
    // The text of `bytes`, or null when no stored text has these bytes.
    decode: function (bytes) {
      var units = [], lastLead = -1;
      for (var i = 0; i < bytes.length;) {
        var b = bytes[i], need, cp, min;
        if (b < 0x80) {
          cp = b; need = 0; min = 0;
        } else if (b >= 0xC2 && b <= 0xDF) {
          cp = b & 31; need = 1; min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
          cp = b & 15; need = 2; min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
          cp = b & 7; need = 3; min = 0x10000;
        } else {
          return null;
        }
        for (var k = 1; k <= need; ++k) {
          var c = bytes[i + k];
          if (c === undefined || (c & 0xC0) !== 0x80) return null;
          cp = (cp << 6) | (c & 63);
        }
        if (cp < min || cp > 0x10FFFF) return null;
        i += need + 1;
        if (cp >= 0x10000) {
          cp -= 0x10000;
          units.push(0xD800 + (cp >> 10), 0xDC00 + (cp & 0x3FF));
          lastLead = -1;
          continue;
        }
        // A trail half right after a lead half would read back as one pair: not stored text.
        if (cp >= 0xDC00 && cp <= 0xDFFF && lastLead === units.length - 1) return null;
        lastLead = cp >= 0xD800 && cp <= 0xDBFF ? units.length : -1;
        units.push(cp);
      }
      var text = '';
      for (var j = 0; j < units.length; j += 8192) text += String.fromCharCode.apply(null, units.slice(j, j + 8192));
      return text;
    },
  },

  engine_web_storage_available__deps: ['$EngineText'],
  engine_web_storage_available: function () {
    Module['storageText'] = EngineText; // for tests: the conversion both ways
    try {
      var k = '__engine_probe__';
      localStorage.setItem(k, k);
      localStorage.removeItem(k);
      return 1;
    } catch (err) {
      return 0;
    }
  },

  engine_web_storage_get__deps: ['$EngineText'],
  engine_web_storage_get: function (keyPtr, lengthPtr, statePtr) {
    var key = UTF8ToString(keyPtr);
    var value;
    try {
      value = localStorage.getItem(key);
    } catch (err) {
      console.error('storage: ' + key + ' cannot be read: ' + err);
      HEAP32[statePtr >> 2] = -1;
      return 0;
    }
    if (value === null) {
      HEAP32[statePtr >> 2] = 0;
      return 0;
    }
    var bytes = EngineText.encode(value);
    var ptr = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, ptr);
    HEAPU8[ptr + bytes.length] = 0;
    HEAP32[lengthPtr >> 2] = bytes.length;
    HEAP32[statePtr >> 2] = 1;
    return ptr;
  },

  // 1 written, 0 refused by the browser (full, switched off), -1 bytes no stored text has.
  engine_web_storage_set__deps: ['$EngineText'],
  engine_web_storage_set: function (keyPtr, valuePtr, length) {
    var key = UTF8ToString(keyPtr);
    var text = EngineText.decode(HEAPU8.subarray(valuePtr, valuePtr + length));
    if (text === null) return -1;
    try {
      localStorage.setItem(key, text);
      return 1;
    } catch (err) {
      console.error('storage: ' + key + ' was not written (' + err.name + '); the stored value stays');
      return 0;
    }
  },

  engine_web_storage_remove: function (keyPtr) {
    var key = UTF8ToString(keyPtr);
    try {
      var had = localStorage.getItem(key) !== null;
      localStorage.removeItem(key);
      return had ? 1 : 0;
    } catch (err) {
      return 0;
    }
  },

  // ---- the vibrator (Platform::vibrator) ----
  engine_web_can_vibrate: function () {
    return typeof navigator.vibrate === 'function' ? 1 : 0;
  },

  // `count` off / on durations in milliseconds (int32), starting with an off time.
  engine_web_vibrate: function (patternPtr, count) {
    if (typeof navigator.vibrate !== 'function') return;
    var pattern = Array.prototype.slice.call(HEAP32.subarray(patternPtr >> 2, (patternPtr >> 2) + count));
    // navigator.vibrate's pattern starts with an on time.
    if (pattern.length && pattern[0] === 0) pattern.shift();
    else pattern.unshift(0);
    try { navigator.vibrate(pattern); } catch (err) { /* refused (no touch yet): nothing is felt */ }
  },

  // ---- saved progress that survives the browser's clean-ups ----
  engine_web_persist_storage: function () {
    if (!navigator.storage || !navigator.storage.persist) return;
    var ask = function () {
      navigator.storage.persist().then(function (granted) {
        console.log('storage: ' + (granted ? 'the saved game is kept until the player clears it'
          : 'the browser may clear the saved game when space runs short'));
        if (Module['onPersist']) Module['onPersist'](granted);
      }, function () {});
    };
    if (navigator.storage.persisted) navigator.storage.persisted().then(function (already) { if (!already) ask(); else if (Module['onPersist']) Module['onPersist'](true); }, ask);
    else ask();
  },
});

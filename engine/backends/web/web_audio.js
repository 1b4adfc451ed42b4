// The page's side of the sound (WebAudioBackend.h): the game's clips decoded and played through
// Web Audio, one gain per channel under the listener's gain; the sound starts with the player's
// first touch and is suspended while the page is hidden. Linked into the program as a library.
mergeInto(LibraryManager.library, {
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

  engine_web_audio_start__deps: ['$EngineAudio'],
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
});

// The page's side of the input (WebBackend.h): the pointer on the canvas, in the game screen's
// pixels, and the back key (Escape, the browser's back); the page neither scrolls nor zooms while
// playing. Linked into the program as a library; web_page.js starts it.
mergeInto(LibraryManager.library, {
  $EngineInput__deps: ['$EngineWeb'],
  $EngineInput: {
    pointerId: null,

    toLogical: function (e) {
      var W = EngineWeb;
      var r = W.canvas.getBoundingClientRect();
      var x = (e.clientX - r.left) / r.width * W.logicalWidth;
      var y = (1 - (e.clientY - r.top) / r.height) * W.logicalHeight;
      return [x, y];
    },

    listen: function () {
      var W = EngineWeb, I = EngineInput;
      var c = W.canvas;
      c.style.touchAction = 'none';
      // The first touch (or the left mouse button) is the pointer; other fingers are not seen.
      c.addEventListener('pointerdown', function (e) {
        if (I.pointerId !== null || !e.isPrimary || (e.pointerType === 'mouse' && e.button !== 0)) return;
        I.pointerId = e.pointerId;
        try { c.setPointerCapture(e.pointerId); } catch (err) { /* not capturable: moves still come */ }
        var p = I.toLogical(e);
        W.call('engine_web_on_pointer', 0, p[0], p[1]);
        if (W.onFirstTouch) W.onFirstTouch();
        e.preventDefault();
      });
      c.addEventListener('pointermove', function (e) {
        if (e.pointerId !== I.pointerId) return;
        var p = I.toLogical(e);
        W.call('engine_web_on_pointer', 1, p[0], p[1]);
      });
      var up = function (e) {
        if (e.pointerId !== I.pointerId) return;
        I.pointerId = null;
        var p = I.toLogical(e);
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
    },
  },
});

// The game's own page hooks, linked into fruitcup.js (see page.js for the page around it).
mergeInto(LibraryManager.library, {
  fruitcup_web_failed: function (messagePtr) {
    var message = UTF8ToString(messagePtr);
    console.error('fruitcup: ' + message);
    if (Module['onGameFailed']) Module['onGameFailed'](message);
  },
});

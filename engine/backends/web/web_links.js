// The page's side of links (the platform's URL opener): a web address opened in a new tab.
// Linked into the program as a library.
mergeInto(LibraryManager.library, {
  engine_web_open_url: function (urlPtr) {
    var url = UTF8ToString(urlPtr);
    if (!/^https?:\/\//i.test(url)) return 0;
    window.open(url, '_blank', 'noopener');
    return 1;
  },
});

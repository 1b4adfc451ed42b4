// The page's side of HTTP (WebHttp.h): a GET through the page's fetch, kept to its address's
// origin, its size and its time; addresses and dates read as the browser reads them; and whether
// the browser says it is online (the platform's reachability). Linked into the program as a
// library.
mergeInto(LibraryManager.library, {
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
});

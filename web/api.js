'use strict';
// LMApi: the app's API server in one place: its origin, the paths of its calls and the
// status rules the callers share. Each caller owns its own request and time-out.
(function () {
  // The configured origin without trailing slashes; the page's own origin when missing.
  function apiOrigin(config, pageOrigin) {
    var api = config && config.api;
    if (typeof api !== 'string' || !api.trim()) return pageOrigin;
    return api.trim().replace(/\/+$/, '');
  }

  function query(params) {
    var parts = [];
    Object.keys(params || {}).forEach(function (k) {
      var v = params[k];
      if (v === undefined || v === null || v === '') return;
      parts.push(encodeURIComponent(k) + '=' + encodeURIComponent(String(v)));
    });
    return parts.length ? '?' + parts.join('&') : '';
  }

  function paths(origin) {
    return Object.freeze({
      pro: function (view) { return origin + '/pro/' + encodeURIComponent(view) + '/{z}/{x}/{y}.webp'; },
      highDetailCatalogue: function () { return origin + '/highdetail/catalogue.json'; },
      highDetail: function (layer) { return origin + '/highdetail/' + encodeURIComponent(layer) + '/{z}/{x}/{y}.webp'; },
      printPreview: function (params) { return origin + '/print/preview' + query(params); },
      printA3: function (params) { return origin + '/print/a3' + query(params); },
      geocode: function (params) { return origin + '/geocode' + query(params); },
      resolve: function (link) { return origin + '/resolve' + query({ url: link }); },
      beacon: function () { return origin + '/b'; },
      feedback: function () { return origin + '/feedback'; },
    });
  }

  var QUOTA_CODES = ['quota_minute', 'quota_day', 'quota_unavailable'];

  // A tile answer that stops tile requests to the server: 429 or 503 with a quota code
  // and Retry-After (seconds or an HTTP date). Gives the time (ms since the epoch)
  // until which to stop, or null when the answer is not a budget stop.
  function tileBudgetUntil(status, body, retryAfter, now) {
    if (status !== 429 && status !== 503) return null;
    if (!body || QUOTA_CODES.indexOf(body.code) < 0) return null;
    if (retryAfter === null || retryAfter === undefined || String(retryAfter).trim() === '') return null;
    var text = String(retryAfter).trim();
    if (/^\d+$/.test(text)) return now + Number(text) * 1000;
    var at = Date.parse(text);
    return Number.isFinite(at) ? Math.max(now, at) : null;
  }

  // Search and link look-up answers as the short codes callers map to messages.
  function lookupStatus(status) {
    if (status >= 200 && status < 300) return 'ok';
    if (status === 404 || status === 501) return 'missing';
    if (status === 429) return 'busy';
    return 'failed';
  }

  var rules = { apiOrigin: apiOrigin, query: query, paths: paths, tileBudgetUntil: tileBudgetUntil, lookupStatus: lookupStatus };

  if (typeof window !== 'undefined') {
    var origin = apiOrigin(window.LYNMERE, window.location.origin);
    window.LMApi = Object.freeze({
      origin: origin,
      apiOrigin: apiOrigin,
      paths: paths(origin),
      url: function (path, params) { return origin + path + query(params); },
      tileBudgetUntil: tileBudgetUntil,
      lookupStatus: lookupStatus,
    });
  }
  if (typeof module !== 'undefined') module.exports = rules;
})();

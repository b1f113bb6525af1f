'use strict';
// Texts of the search box, merged into each catalogue under "search2.".
// Each language holds its texts in the order of the key lists below.
(function (root) {
  var SEARCH2_KEYS = [
    "busy", "timeout", "lookupFailed", "onlineTitle", "onlineNote", "clear", "paste", "recent",
    "clearRecent", "didYouMean", "away", "credit", "partial", "resolving", "searching", "noApi",
    "offlineLink", "onlineOff", "readFailed", "shareSpot", "removePin", "dropped"
  ];

  var TEXTS = {
    "en-GB": {
      "search2": [
        "Too many look-ups: try again in a minute", // busy
        "The link took too long to look up: try again", // timeout
        "Couldn’t look up the link: check your connection", // lookupFailed
        "Online search", // onlineTitle
        "Search works offline. When enabled, typed text and the map area rounded to about 10 km go to our server for addresses and short map links. Nothing is kept with your name or device.", // onlineNote
        "Clear search", // clear
        "Paste a link, place or coordinates", // paste
        "Recent searches", // recent
        "Clear", // clearRecent
        "Did you mean ", // didYouMean
        "{distance} away", // away
        "Online results: © OpenStreetMap contributors, via Photon", // credit
        "Some search data is unavailable offline", // partial
        "Looking up the link…", // resolving
        "Searching online…", // searching
        "Short map links can’t be looked up here: open the link in your browser instead", // noApi
        "Short links need a connection: try again when you have signal", // offlineLink
        "Online look-ups are turned off", // onlineOff
        "Couldn’t read a place from that link. Open it in its own app, then share the place again.", // readFailed
        "Share this spot: {name}", // shareSpot
        "Remove the pin", // removePin
        "Dropped pin" // dropped
      ]
    }
  };

  function put(strings, prefix, keys, texts) {
    for (var i = 0; i < keys.length; i++) {
      if (texts && texts[i] != null) strings[prefix + keys[i]] = texts[i];
    }
  }

  var all = root.LM_I18N;
  if (!all) return;
  Object.keys(TEXTS).forEach(function (code) {
    var cat = all[code];
    if (!cat || !cat.strings) return;
    var strings = cat.strings;
    var rec = TEXTS[code];
    put(strings, "search2.", SEARCH2_KEYS, rec["search2"]);
  });
})(typeof window !== 'undefined' ? window : globalThis);

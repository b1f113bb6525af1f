'use strict';
// LMPlatform: which platform the page runs on. In the desktop host the bridge is in the
// page before any script, so the answer is "desktop" from the start; on the plain web
// the configuration may arrive later, so the answer is checked again for a while.
(function () {
  function configPlatform() {
    var cfg = window.LYNMERE;
    return cfg && typeof cfg === 'object' ? cfg.platform : undefined;
  }

  function hasHostBridge() {
    var w = window.webkit;
    return Boolean(w && w.messageHandlers && typeof w.messageHandlers === 'object');
  }

  function detect() {
    return configPlatform() === 'desktop' || hasHostBridge() ? 'desktop' : 'web';
  }

  var name = detect();

  function mark() {
    document.documentElement.setAttribute('data-platform', name);
  }

  function recheck() {
    if (name !== 'web') return name;
    var now = detect();
    if (now !== name) {
      name = now;
      mark();
      window.dispatchEvent(new CustomEvent('lm-platform', { detail: { name: name } }));
    }
    return name;
  }

  mark();
  if (name === 'web') {
    var until = Date.now() + 2000;
    var timer = setInterval(function () {
      recheck();
      if (name !== 'web' || Date.now() >= until) clearInterval(timer);
    }, 100);
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', recheck);
    window.addEventListener('load', recheck);
  }

  window.LMPlatform = Object.freeze({
    get name() { return recheck(); },
    get store() { return recheck() === 'desktop' ? 'apple' : 'web'; },
    native: false,
    pick: function (choices) {
      if (!choices) return undefined;
      var order = recheck() === 'desktop' ? ['desktop', 'web', 'ios'] : ['web', 'desktop', 'ios'];
      for (var i = 0; i < order.length; i++) {
        if (Object.prototype.hasOwnProperty.call(choices, order[i])) return choices[order[i]];
      }
      return undefined;
    },
  });
})();

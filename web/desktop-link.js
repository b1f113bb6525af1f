'use strict';
// Outside links in the desktop host: a click on a secure link to another origin (or a
// mail link) becomes a navigation of the page, which the host cancels and hands to the
// user's browser or mail program. Clicks reach this listener first (capture phase).
(function () {
  // The address to open outside for an anchor's href, or null to leave the click alone.
  function outsideTarget(href, pageHref) {
    var url;
    try { url = new URL(href, pageHref); } catch (e) { return null; }
    var page = new URL(pageHref);
    if (url.protocol !== 'https:' && url.protocol !== 'mailto:') return null;
    if (url.origin === page.origin && url.protocol !== 'mailto:') return null;
    return url.href;
  }

  if (typeof module !== 'undefined') module.exports = { outsideTarget: outsideTarget };
  if (typeof document === 'undefined') return;
  var platform = window.LMPlatform;
  if (!platform || platform.name !== 'desktop') return;

  document.addEventListener('click', function (ev) {
    var start = ev.target && ev.target.nodeType === 1 ? ev.target : ev.target && ev.target.parentElement;
    var a = start && start.closest ? start.closest('a[href]') : null;
    if (!a || a.hasAttribute('download')) return;
    var target = outsideTarget(a.getAttribute('href'), window.location.href);
    if (!target) return;
    ev.preventDefault();
    window.location.href = target;
  }, true);
})();

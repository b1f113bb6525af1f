'use strict';
// LMFold: the hinge of a dual-screen device as { axis, position } in CSS pixels, or null.
// A desktop window has no hinge.
(function () {
  window.LMFold = function () {
    var platform = window.LMPlatform;
    if (platform && platform.name === 'desktop') return null;
    var segments = window.viewport && window.viewport.segments;
    if (!segments || segments.length !== 2) return null;
    var a = segments[0];
    var b = segments[1];
    if (a.right <= b.left) return { axis: 'vertical', position: (a.right + b.left) / 2 };
    if (a.bottom <= b.top) return { axis: 'horizontal', position: (a.bottom + b.top) / 2 };
    return null;
  };
})();

'use strict';
// Deterministic points in a box (a small LCG), so runs and engines compare: [lon, lat]
// pairs end to end. Self-contained, so a benchmark can hand its source to a page.
function randomPoints(bbox, n, seed) {
  let s = seed >>> 0;
  const next = () => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s / 4294967296;
  };
  const pts = new Float64Array(n * 2);
  for (let i = 0; i < n; i++) {
    pts[2 * i] = bbox[0] + next() * (bbox[2] - bbox[0]);
    pts[2 * i + 1] = bbox[1] + next() * (bbox[3] - bbox[1]);
  }
  return pts;
}

module.exports = { randomPoints };

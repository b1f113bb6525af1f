'use strict';
// Web Mercator tile maths for the world's raster services (EPSG:3857 metres, XYZ rows
// growing southwards).
const R = 6378137;
const HALF = Math.PI * R; // 20037508.342789244

function tileBox(z, x, y) {
  const s = (2 * HALF) / 2 ** z;
  const west = x * s - HALF;
  const north = HALF - y * s;
  return [west, north - s, west + s, north];
}

function lonOf(mx) {
  return (mx / R) * 180 / Math.PI;
}

function latOf(my) {
  return (2 * Math.atan(Math.exp(my / R)) - Math.PI / 2) * 180 / Math.PI;
}

function mercX(lon) {
  return (lon * Math.PI / 180) * R;
}

function mercY(lat) {
  return Math.log(Math.tan(Math.PI / 4 + (lat * Math.PI / 180) / 2)) * R;
}

// A valid tile address, or null.
function tileAddress(z, x, y, maxZoom = 24) {
  const [zz, xx, yy] = [z, x, y].map(Number);
  if (![zz, xx, yy].every(Number.isInteger) || zz < 0 || zz > maxZoom) return null;
  const n = 2 ** zz;
  if (xx < 0 || yy < 0 || xx >= n || yy >= n) return null;
  return { z: zz, x: xx, y: yy };
}

// "minX,minY,maxX,maxY" in metres; null unless four finite numbers with min < max.
function parseBox(text) {
  if (typeof text !== 'string') return null;
  const v = text.split(',').map(Number);
  if (v.length !== 4 || !v.every(Number.isFinite) || v[0] >= v[2] || v[1] >= v[3]) return null;
  return v;
}

module.exports = { R, HALF, tileBox, lonOf, latOf, mercX, mercY, tileAddress, parseBox };

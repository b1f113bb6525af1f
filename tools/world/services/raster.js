'use strict';
// A generic raster tile service on every service origin: GET /raster/{z}/{x}/{y}.png
// answers a 256-pixel PNG whose colour follows the tile address and whose edge is
// drawn, so a screenshot shows which tiles arrived. Tests point a source at it and
// shape single answers with world.fault.
const { PNG } = require('pngjs');

const cache = new Map();

function tile(z, x, y) {
  const key = `${z}/${x}/${y}`;
  if (cache.has(key)) return cache.get(key);
  const png = new PNG({ width: 256, height: 256 });
  const r = 90 + ((x * 37) % 120);
  const g = 110 + ((y * 53) % 100);
  const b = 120 + ((z * 29) % 100);
  for (let py = 0; py < 256; py++) {
    for (let px = 0; px < 256; px++) {
      const i = (py * 256 + px) * 4;
      const edge = px === 0 || py === 0 || px === 255 || py === 255;
      png.data[i] = edge ? 40 : r;
      png.data[i + 1] = edge ? 40 : g;
      png.data[i + 2] = edge ? 40 : b;
      png.data[i + 3] = 255;
    }
  }
  const data = PNG.sync.write(png);
  if (cache.size > 512) cache.clear();
  cache.set(key, data);
  return data;
}

module.exports = {
  name: 'raster',
  handle(req, res, url, world) {
    if (world.service === 'page' || req.method !== 'GET') return false;
    const m = /^\/raster\/(\d{1,2})\/(\d+)\/(\d+)\.png$/.exec(url.pathname);
    if (!m) return false;
    const [z, x, y] = m.slice(1).map(Number);
    if (z > 24 || x >= 2 ** z || y >= 2 ** z) {
      res.writeHead(404, { 'Access-Control-Allow-Origin': '*' });
      res.end();
      return true;
    }
    const data = tile(z, x, y);
    res.writeHead(200, {
      'Content-Type': 'image/png',
      'Content-Length': data.length,
      'Access-Control-Allow-Origin': '*',
      'Cache-Control': 'no-store',
    });
    res.end(data);
    return true;
  },
};

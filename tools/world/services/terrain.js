'use strict';
// Stand-in for the Mapterhorn terrain-tile service: /{z}/{x}/{y}.webp, 512-pixel
// Terrarium-encoded heights (lossless WebP) from the world's DEM; sea level elsewhere.
const { serviceKey, send, TileCache } = require('../lib/http');
const { terrariumTile, encode } = require('../lib/render');
const { tileAddress } = require('../lib/tiles');

const MAX_ZOOM = 17;
const cache = new TileCache(800);

module.exports = {
  name: 'terrain',
  async handle(req, res, url, world) {
    if (serviceKey(req, world) !== 'mapterhorn' || (req.method !== 'GET' && req.method !== 'HEAD')) return false;
    const m = /^\/(\d+)\/(\d+)\/(\d+)\.webp$/.exec(url.pathname);
    if (!m) return false;
    const t = tileAddress(m[1], m[2], m[3], MAX_ZOOM);
    if (!t) return send(res, 404, 'text/plain', 'tile out of range');
    const data = await cache.get(`${t.z}/${t.x}/${t.y}`, () => encode(terrariumTile(t.z, t.x, t.y), 'webp-lossless'));
    return send(res, 200, 'image/webp', data, { 'Cache-Control': 'public, max-age=86400' });
  },
};

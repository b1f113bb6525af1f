'use strict';
// Stand-in for OpenFreeMap: the "planet" TileJSON at /planet naming a versioned tile
// template /planet/<version>/{z}/{x}/{y}.pbf, and the OpenMapTiles-schema vector tiles
// that tools/world/build.js made with tilemaker. Tiles are stored gzip-compressed and
// sent that way; a tile the extracts do not reach is an empty tile.
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { serviceKey, send, sendJson } = require('../lib/http');
const { tileAddress } = require('../lib/tiles');
const build = require('../build');

const ATTRIBUTION = '<a href="https://openfreemap.org" target="_blank">OpenFreeMap</a> ' +
  '<a href="https://www.openmaptiles.org/" target="_blank">© OpenMapTiles</a> ' +
  'Data from <a href="https://www.openstreetmap.org/copyright" target="_blank">OpenStreetMap</a>';

let manifest = null;
// The tiles of the last build; built here when a test runs before the build step.
function tiles() {
  if (!manifest) manifest = build.readManifest() || build.buildVector(() => {});
  return manifest;
}

// Release names in OpenFreeMap's form ("20250101_001001_pt"), from the build time.
function version(m) {
  const d = new Date(m.built);
  const p = (n) => String(n).padStart(2, '0');
  return `${d.getUTCFullYear()}${p(d.getUTCMonth() + 1)}${p(d.getUTCDate())}_${p(d.getUTCHours())}${p(d.getUTCMinutes())}${p(d.getUTCSeconds())}_pt`;
}

function tileJson(origin, m) {
  return {
    tilejson: '3.0.0',
    name: 'OpenFreeMap planet (local world)',
    attribution: ATTRIBUTION,
    tiles: [`${origin}/planet/${version(m)}/{z}/{x}/{y}.pbf`],
    minzoom: 0,
    maxzoom: 14,
    bounds: [-180, -85.05113, 180, 85.05113],
    center: [-1.2577, 51.752, 13],
    vector_layers: m.vector_layers,
  };
}

module.exports = {
  name: 'basemap',
  handle(req, res, url, world) {
    if (serviceKey(req, world) !== 'openfreemap' || (req.method !== 'GET' && req.method !== 'HEAD')) return false;
    if (url.pathname === '/planet') {
      return sendJson(res, 200, tileJson(`http://${req.headers.host}`, tiles()), { 'Cache-Control': 'no-cache' });
    }
    // Any release name is served: a page may hold an older template from its storage.
    const m = /^\/planet\/(\w+)\/(\d+)\/(\d+)\/(\d+)\.pbf$/.exec(url.pathname);
    if (!m) return false;
    const t = tileAddress(m[2], m[3], m[4], 14);
    if (!t) return send(res, 404, 'text/plain', 'tile out of range');
    const file = path.join(build.OUT, tiles().dir, String(t.z), String(t.x), `${t.y}.pbf`);
    let data;
    try {
      data = fs.readFileSync(file);
    } catch {
      return send(res, 200, 'application/x-protobuf', Buffer.alloc(0), { 'Cache-Control': 'public, max-age=3600' });
    }
    const headers = { 'Cache-Control': 'public, max-age=3600' };
    const gzipped = data.length > 2 && data[0] === 0x1f && data[1] === 0x8b;
    if (gzipped && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) headers['Content-Encoding'] = 'gzip';
    else if (gzipped) data = zlib.gunzipSync(data);
    return send(res, 200, 'application/x-protobuf', data, headers);
  },
};

'use strict';
// Tile faults for the tile store, on every service origin under /faults/:
//   /faults/tile/<kind>/{z}/{x}/{y}.png   a 256-pixel PNG of a kind:
//       plain  a colour that follows the address, with a dark edge
//       dark   one flat dark colour (rgb 10, 12, 14): an empty national tile
//       grey   one flat light grey: uniform but not dark
//       white  west half painted white (250), east half brown, with a near-white
//              (244, 250, 250) stripe across that must survive the knock-out
//       grid4  a 4 × 4 grid of distinct colours (64-pixel cells), to check enlargement
//       noise  pseudo-random pixels (a large body, about 200 KB)
//     query: delay=ms (before the headers), slow=ms (body in pieces of chunk=bytes,
//     default 256, one every ms), stall=1 (headers and half the body, then silence)
//   /faults/ign/<variant>/{z}/{x}/{y}    IGN answers: nodata (the exact report),
//       char (one character off), space (the space before ">" missing), big (the
//       exact report padded past 512 bytes), json (the report as application/json),
//       broken (500), ok (a plain PNG); nodata15 answers the report at zoom 15 only
//   /faults/budget/{z}/{x}/{y}?status=429&code=quota_minute&retry=<Retry-After>
//       a tile budget answer (the retry header is left out when absent); code=none
//       sends a JSON body without a quota code
//   /faults/tilejson?tiles=<template>    a TileJSON document; status=500 fails it
// Every answer allows any origin and exposes its headers (Retry-After).
const { PNG } = require('pngjs');

const IGN_NO_DATA = '<ExceptionReport xmlns="http://www.opengis.net/ows/1.1">' +
  '<Exception exceptionCode="Not Found" >No data found</Exception></ExceptionReport>';
const IGN_BODIES = {
  nodata: IGN_NO_DATA,
  char: IGN_NO_DATA.replace('No data found', 'No data founD'),
  space: IGN_NO_DATA.replace('"Not Found" >', '"Not Found">'),
  big: IGN_NO_DATA + ' '.repeat(600),
};
const HEADERS = { 'Access-Control-Allow-Origin': '*', 'Access-Control-Expose-Headers': '*', 'Cache-Control': 'no-store' };

const GRID = [];
for (let i = 0; i < 16; i++) GRID.push([30 + (i % 4) * 60, 30 + Math.floor(i / 4) * 60, 200 - i * 10]);

function paint(kind, z, x, y) {
  const png = new PNG({ width: 256, height: 256 });
  for (let py = 0; py < 256; py++) {
    for (let px = 0; px < 256; px++) {
      let c;
      if (kind === 'dark') c = [10, 12, 14, 255];
      else if (kind === 'grey') c = [200, 200, 200, 255];
      else if (kind === 'white') {
        if (py >= 120 && py < 136) c = [244, 250, 250, 255];
        else c = px < 128 ? [250, 250, 250, 255] : [120, 80, 40, 255];
      } else if (kind === 'noise') {
        const h = Math.imul(py * 256 + px + 1, 2654435761) >>> 0;
        c = [h & 255, (h >>> 8) & 255, (h >>> 16) & 255, 255];
      } else if (kind === 'grid4') {
        const g = GRID[Math.floor(py / 64) * 4 + Math.floor(px / 64)];
        c = [g[0], g[1], g[2], 255];
      } else {
        const edge = px === 0 || py === 0 || px === 255 || py === 255;
        c = edge ? [40, 40, 40, 255] : [90 + ((x * 37) % 120), 110 + ((y * 53) % 100), 120 + ((z * 29) % 100), 255];
      }
      png.data.set(c, (py * 256 + px) * 4);
    }
  }
  return PNG.sync.write(png);
}

const cache = new Map();
function tile(kind, z, x, y) {
  const key = kind === 'plain' ? `plain/${z}/${x}/${y}` : kind;
  if (!cache.has(key)) {
    if (cache.size > 256) cache.clear();
    cache.set(key, paint(kind, z, x, y));
  }
  return cache.get(key);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function sendTile(res, url, data) {
  const q = url.searchParams;
  const delay = Number(q.get('delay')) || 0;
  const slow = Number(q.get('slow')) || 0;
  const chunk = Number(q.get('chunk')) || 256;
  if (delay > 0) await sleep(delay);
  res.writeHead(200, { ...HEADERS, 'Content-Type': 'image/png' });
  if (q.get('stall')) {
    res.write(data.subarray(0, data.length >> 1));
    return;
  }
  if (slow > 0) {
    for (let i = 0; i < data.length; i += chunk) {
      if (res.destroyed) return;
      res.write(data.subarray(i, i + chunk));
      await sleep(slow);
    }
    res.end();
    return;
  }
  res.end(data);
}

function ign(res, variant, z, x, y) {
  if (variant === 'nodata15') variant = z === 15 ? 'nodata' : 'ok';
  if (variant === 'ok') {
    res.writeHead(200, { ...HEADERS, 'Content-Type': 'image/png' });
    res.end(tile('plain', z, x, y));
  } else if (variant === 'broken') {
    res.writeHead(500, { ...HEADERS, 'Content-Type': 'text/plain' });
    res.end('internal error');
  } else if (variant === 'json') {
    res.writeHead(404, { ...HEADERS, 'Content-Type': 'application/json' });
    res.end(IGN_NO_DATA);
  } else if (IGN_BODIES[variant]) {
    res.writeHead(404, { ...HEADERS, 'Content-Type': 'application/xml' });
    res.end(IGN_BODIES[variant]);
  } else {
    return false;
  }
  return true;
}

function budget(res, url) {
  const q = url.searchParams;
  const status = Number(q.get('status')) || 429;
  const code = q.get('code') || 'quota_minute';
  const headers = { ...HEADERS, 'Content-Type': 'application/json' };
  if (q.has('retry')) headers['Retry-After'] = q.get('retry');
  res.writeHead(status, headers);
  res.end(JSON.stringify(code === 'none' ? { error: 'busy' } : { code }));
  return true;
}

module.exports = {
  name: 'faults-tiles',
  IGN_NO_DATA,
  GRID,
  async handle(req, res, url, world) {
    if (world.service === 'page' || req.method !== 'GET' || !url.pathname.startsWith('/faults/')) return false;
    const parts = url.pathname.slice('/faults/'.length).replace(/\.png$/, '').split('/');
    const [z, x, y] = parts.slice(-3).map(Number);
    if (parts[0] === 'tilejson') {
      const status = Number(url.searchParams.get('status')) || 200;
      res.writeHead(status, { ...HEADERS, 'Content-Type': 'application/json' });
      res.end(status === 200 ? JSON.stringify({ tilejson: '3.0.0', tiles: [url.searchParams.get('tiles')] }) : '{}');
      return true;
    }
    if (parts.length < 4 || ![z, x, y].every(Number.isInteger)) return false;
    if (parts[0] === 'tile' && parts.length === 5) {
      await sendTile(res, url, tile(parts[1], z, x, y));
      return true;
    }
    if (parts[0] === 'ign' && parts.length === 5) return ign(res, parts[1], z, x, y);
    if (parts[0] === 'budget' && parts.length === 4) return budget(res, url);
    return false;
  },
};

'use strict';
// Stand-in for the app's API server: place search, link look-up, usage counts, feedback
// and prints. Received counts and feedback are kept on the world (world.received) so a
// test can read what the page sent. Enhanced-view and high-detail tiles are served by
// their own modules.
const { readBody } = require('../server');

const PLACES = [
  { name: 'Avebury', kind: 'village', area: 'Wiltshire, England', lat: 51.4285, lon: -1.8542, zoom: 15, osm: 'N26752327' },
  { name: 'Maiden Castle', kind: 'fort', area: 'Dorset, England', lat: 50.6948, lon: -2.4694, zoom: 15, osm: 'W4257296' },
  { name: 'Old Sarum', kind: 'castle', area: 'Wiltshire, England', lat: 51.0932, lon: -1.8043, zoom: 15, osm: 'W23811418' },
];

const HEADERS = { 'Access-Control-Allow-Origin': '*', 'Access-Control-Expose-Headers': '*' };

function json(res, status, body) {
  res.writeHead(status, { ...HEADERS, 'Content-Type': 'application/json' });
  res.end(JSON.stringify(body));
  return true;
}

let sharp = null;
const images = new Map();
async function image(kind, width, height) {
  const key = `${kind}${width}x${height}`;
  if (!images.has(key)) {
    sharp = sharp || require('sharp');
    const img = sharp({ create: { width, height, channels: 3, background: { r: 214, g: 205, b: 186 } } });
    images.set(key, await img.jpeg({ quality: 60 }).toBuffer());
  }
  return images.get(key);
}

function received(world, entry) {
  if (!world.received) world.received = [];
  world.received.push(entry);
}

module.exports = {
  name: 'api',
  async handle(req, res, url, world) {
    if (world.service !== 'api') return false;
    const p = url.pathname;
    const q = url.searchParams;
    if (req.method === 'GET' && p === '/geocode') {
      const osm = q.get('osm');
      const text = (q.get('q') || '').trim().toLowerCase();
      const results = osm ? PLACES.filter((r) => r.osm === osm)
        : PLACES.filter((r) => text && r.name.toLowerCase().includes(text));
      return json(res, 200, { results: results.slice(0, Number(q.get('limit')) || 6) });
    }
    if (req.method === 'GET' && p === '/resolve') {
      const link = q.get('url') || '';
      if (!/^https?:\/\//.test(link)) return json(res, 400, { error: 'bad url' });
      return json(res, 200, { lat: 51.4285, lon: -1.8542, name: 'Avebury' });
    }
    if (req.method === 'POST' && (p === '/b' || p === '/feedback')) {
      const body = String(await readBody(req));
      let parsed = null;
      try { parsed = JSON.parse(body); } catch { /* kept as text */ }
      received(world, { path: p, type: req.headers['content-type'] || '', body: parsed != null ? parsed : body });
      if (parsed == null) return json(res, 400, { error: 'bad json' });
      res.writeHead(204, HEADERS);
      res.end();
      return true;
    }
    if (req.method === 'GET' && (p === '/print/preview' || p === '/print/a3')) {
      const lat = Number(q.get('lat'));
      const lon = Number(q.get('lon'));
      if (!Number.isFinite(lat) || !Number.isFinite(lon)) return json(res, 400, { error: 'bad position' });
      const a3 = p === '/print/a3';
      const data = await image('print', a3 ? 3508 : 496, a3 ? 4961 : 701);
      const headers = { ...HEADERS, 'Content-Type': 'image/jpeg', 'Content-Length': data.length };
      if (q.get('text')) headers['X-Print-Title'] = 'custom';
      res.writeHead(200, headers);
      res.end(data);
      return true;
    }
    return false;
  },
};

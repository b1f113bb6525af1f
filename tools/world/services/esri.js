'use strict';
// Stand-ins for Esri's World Imagery tiles: the keyed path on the basemap service
// (".../arcgis/rest/...?token=") and the open ArcGIS Online path ("/ArcGIS/rest/...").
// The picture is satellite-like (fields, texture, relief light), as JPEG like the real
// service. A keyed request without a token gets Esri's "Token Required" answer.
const { serviceKey, send, sendJson, TileCache } = require('../lib/http');
const { imageryTile, encode } = require('../lib/render');
const { tileAddress } = require('../lib/tiles');

const PATHS = {
  esriStyles: /^\/arcgis\/rest\/services\/World_Imagery\/MapServer\/tile\/(\d+)\/(\d+)\/(\d+)$/,
  esriTiles: /^\/ArcGIS\/rest\/services\/World_Imagery\/MapServer\/tile\/(\d+)\/(\d+)\/(\d+)$/,
};
const cache = new TileCache(1500);

module.exports = {
  name: 'esri',
  async handle(req, res, url, world) {
    const key = serviceKey(req, world);
    const re = PATHS[key];
    if (!re || (req.method !== 'GET' && req.method !== 'HEAD')) return false;
    const m = re.exec(url.pathname);
    if (!m) return false;
    if (key === 'esriStyles' && !url.searchParams.get('token')) {
      return sendJson(res, 200, { error: { code: 499, message: 'Token Required', details: [] } });
    }
    const t = tileAddress(m[1], m[3], m[2], 23);
    if (!t) return sendJson(res, 404, { error: { code: 404, message: 'Tile not found', details: [] } });
    const data = await cache.get(`${t.z}/${t.x}/${t.y}`, () => encode(imageryTile(t.z, t.x, t.y), 'jpeg'));
    return send(res, 200, 'image/jpeg', data, { 'Cache-Control': 'public, max-age=86400' });
  },
};

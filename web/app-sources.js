'use strict';
// LiDAR source catalogue: the fifteen national hillshade services, the enhanced-view
// areas of the API server, and the map sources and layers made from them. Everything
// here is plain data and pure functions so the app core stays thin and node can test
// the tables; at load in the page it publishes the globals NATIONAL and PRO_AREAS,
// built from LYNMERE and the coverage tests loaded before it.
(function (root) {
  const LMApp = root.LMApp = root.LMApp || {};

  // The public hosts of the services this file addresses. The build profile may name
  // others (the local test world runs every service on a loopback port); these are
  // what a page without that information talks to.
  const PRODUCTION_ORIGINS = Object.freeze({
    api: 'https://api.lynmeremaps.com',
    openfreemap: 'https://tiles.openfreemap.org',
    mapterhorn: 'https://tiles.mapterhorn.com',
    ea: 'https://environment.data.gov.uk',
    ign: 'https://data.geopf.fr',
    swisstopo: 'https://wmts.geo.admin.ch',
    kartverket: 'https://wms.geonorge.no',
    nrw: 'https://www.wms.nrw.de',
    vienna: 'https://mapsneu.wien.gv.at',
    wallonia: 'https://geoservices.wallonie.be',
    bavaria: 'https://geoservices.bayern.de',
    saxony: 'https://geodienste.sachsen.de',
    usgs: 'https://elevation.nationalmap.gov',
    nrcan: 'https://datacube.services.geo.ca',
    cuzk: 'https://ags.cuzk.gov.cz',
    esriStyles: 'https://ibasemaps-api.arcgis.com',
    esriTiles: 'https://server.arcgisonline.com',
  });

  const WEBSITE_HOST = 'lynmeremaps.com';
  const DK_PORTAL = 'dataforsyningen.dk';
  const AT_BASEMAP = 'basemap.at';

  // config.services may be a key -> origin record or the profile's list of
  // { key, origin }; either way an unknown or malformed entry keeps the public host.
  function serviceOrigins(config) {
    const out = Object.assign({}, PRODUCTION_ORIGINS);
    const given = config && config.services;
    const put = (key, origin) => {
      if (typeof key === 'string' && typeof origin === 'string' && /^https?:\/\/[^/?#]+$/.test(origin)) out[key] = origin;
    };
    if (Array.isArray(given)) given.forEach((s) => s && put(s.key, s.origin));
    else if (given && typeof given === 'object') Object.keys(given).forEach((k) => put(k, given[k]));
    if (config && typeof config.api === 'string' && config.api) out.api = config.api.replace(/\/+$/, '');
    return out;
  }

  // The API origin is LMApi's rule (api.js, loaded before this file; node tests require it).
  const apiRules = root.LMApi || (typeof module !== 'undefined' ? require('./api.js') : null);

  function apiOrigin(config, pageOrigin) {
    const page = pageOrigin || (root.location && root.location.origin) || '';
    return apiRules ? apiRules.apiOrigin(config, page) : page;
  }

  // ---- URL builders: values go in as they are; the catalogue's names need no escaping.

  function wmtsUrl(base, layer, matrixSet, style, format) {
    return base + '?SERVICE=WMTS&REQUEST=GetTile&VERSION=1.0.0&LAYER=' + layer +
      '&STYLE=' + (style || 'normal') + '&TILEMATRIXSET=' + matrixSet +
      '&TILEMATRIX={z}&TILEROW={y}&TILECOL={x}&FORMAT=' + (format || 'image/png');
  }

  function wmsUrl(base, layers) {
    return base + (base.indexOf('?') >= 0 ? '&' : '?') +
      'SERVICE=WMS&VERSION=1.3.0&REQUEST=GetMap&LAYERS=' + layers +
      '&STYLES=&CRS=EPSG:3857&BBOX={bbox-epsg-3857}&WIDTH=256&HEIGHT=256&FORMAT=image/png&TRANSPARENT=true';
  }

  function exportUrl(base, rasterFunction, format) {
    return base + '/exportImage?bbox={bbox-epsg-3857}&bboxSR=3857&imageSR=3857&size=256,256&format=' +
      (format || 'png') + '&f=image&renderingRule=' +
      encodeURIComponent(JSON.stringify({ rasterFunction: rasterFunction }));
  }

  // ---- Tile geometry shared with the tile store's template filling.

  const R = 20037508.342789244;

  function tileBBox3857(z, x, y) {
    const s = (2 * R) / Math.pow(2, z);
    const minX = x * s - R;
    const maxY = R - y * s;
    return [minX, maxY - s, minX + s, maxY].map(String).join(',');
  }

  function tileCentre(z, x, y) {
    const n = Math.pow(2, z);
    return [(x + 0.5) / n * 360 - 180, Math.atan(Math.sinh(Math.PI - 2 * Math.PI * (y + 0.5) / n)) * 180 / Math.PI];
  }

  function rowSouthEdge(z, y) {
    return 180 / Math.PI * Math.atan(Math.sinh(Math.PI * (1 - 2 * (y + 1) / Math.pow(2, z))));
  }

  // ---- The French split: Géoplateforme's shading of the far north (Nord, Pas-de-Calais,
  // the Ardennes border) comes through separate sources so that tiles crossing 49.75°
  // along the Belgian border are not cut in half by the main sources' area test.

  const NORTH = 49.75;
  function inNorthStrip(lon, lat) {
    return lat >= NORTH && lon >= 1.6 && lon <= 4.3;
  }
  function frMainInside(lon, lat) {
    return !inNorthStrip(lon, lat);
  }
  function frNordInside(lon, lat, z, x, y) {
    if (inNorthStrip(lon, lat)) return true;
    return Number.isFinite(z) && Number.isFinite(y) && rowSouthEdge(z, y) >= NORTH;
  }

  const FRANCE_BOX = [-5.2, 41.3, 9.6, 49.75];
  const NORD_BOX = [1.6, 49.75, 4.3, 51.1];

  function franceGrid(deps) {
    const g = deps && deps.LMFranceCoverage;
    if (!g || typeof g.intersects !== 'function') return undefined;
    return function (z, x, y) { return g.intersects(z, x, y); };
  }

  // National catalogue, bottom to top. `origins` maps service keys to origins
  // (serviceOrigins); `deps` holds the coverage globals (LMFranceCoverage).
  function buildNational(origins, deps) {
    const o = Object.assign({}, PRODUCTION_ORIGINS, origins || {});
    const coverage = franceGrid(deps === undefined ? root : deps);
    const ignBase = o.ign + '/wmts';
    const altiAttr = 'IGN RGE ALTI (Licence Ouverte 2.0) · Selection: IGN ADMIN EXPRESS COG 2026 (Licence Ouverte 2.0)';
    const hdAttr = 'IGN LiDAR HD (Licence Ouverte 2.0) · Selection: IGN ADMIN EXPRESS COG 2026 (Licence Ouverte 2.0)';
    const altiTpl = wmtsUrl(ignBase, 'IGNF_ELEVATION.ELEVATIONGRIDCOVERAGE.SHADOW', 'PM_6_17');
    const hdTpl = wmtsUrl(ignBase, 'IGNF_LIDAR-HD_MNT_ELEVATION.ELEVATIONGRIDCOVERAGE.SHADOW', 'PM_0_18');
    const french = (id, bounds, minzoom, maxzoom, inside, attribution, tpl, knock) => {
      const r = { id: id, name: 'France', bounds: bounds.slice(), minzoom: minzoom, maxzoom: maxzoom, inside: inside };
      if (coverage) r.coverage = coverage;
      r.availability = 'ign-wmts';
      if (knock) r.knock = 'paintedWhite';
      r.attribution = attribution;
      r.tiles = [tpl];
      return r;
    };
    return [
      {
        id: 'ea', name: 'England', bounds: [-6.42, 49.86, 1.77, 55.82], minzoom: 5, maxzoom: 19, blank: 16,
        attribution: '© Environment Agency copyright and/or database right 2022 (OGL v3)',
        tiles: [wmtsUrl(o.ea + '/spatialdata/lidar-composite-digital-terrain-model-dtm-1m/wmts',
          'Lidar_Composite_Hillshade_DTM_1m', 'WebMercatorQuad', 'hillshade')],
      },
      french('fr-alti', FRANCE_BOX, 6, 17, frMainInside, altiAttr, altiTpl, true),
      french('fr-hd', FRANCE_BOX, 10, 18, frMainInside, hdAttr, hdTpl, false),
      french('fr-alti-nord', NORD_BOX, 6, 17, frNordInside, altiAttr, altiTpl, true),
      french('fr-hd-nord', NORD_BOX, 10, 18, frNordInside, hdAttr, hdTpl, false),
      {
        id: 'wallonia', name: 'Wallonia', bounds: [2.84, 49.49, 6.41, 50.82], minzoom: 5, maxzoom: 19,
        attribution: 'SPW Relief de la Wallonie (CC BY 4.0)',
        tiles: [wmsUrl(o.wallonia + '/arcgis/services/RELIEF/WALLONIE_MNT_2021_2022_HILLSHADE/MapServer/WMSServer', '0')],
      },
      {
        id: 'austria', name: 'Austria', bounds: [9.53, 46.37, 17.16, 49.02], minzoom: 5, maxzoom: 17, clip: 'austria',
        attribution: AT_BASEMAP + ' (CC BY 4.0)',
        tiles: [o.vienna + '/basemap/bmapgelaende/grau/google3857/{z}/{y}/{x}.jpeg'],
      },
      {
        id: 'bavaria', name: 'Bavaria', bounds: [8.97, 47.27, 13.84, 50.57], minzoom: 7, maxzoom: 19,
        attribution: 'Bayerische Vermessungsverwaltung (CC BY 4.0)',
        tiles: [wmsUrl(o.bavaria + '/od/wms/dgm/v1/relief', 'by_relief_schraeglicht')],
      },
      {
        id: 'nrw', name: 'North Rhine-Westphalia', bounds: [5.86, 50.32, 9.46, 52.53], minzoom: 5, maxzoom: 19,
        attribution: 'Geobasis NRW (dl-de/zero-2.0)',
        tiles: [wmsUrl(o.nrw + '/geobasis/wms_nw_dgm-schummerung', 'nw_dgm-schummerung_pan')],
      },
      {
        id: 'saxony', name: 'Saxony', bounds: [11.87, 50.17, 15.04, 51.69], minzoom: 5, maxzoom: 19,
        attribution: 'GeoSN (dl-de/by-2.0)',
        tiles: [wmsUrl(o.saxony + '/wms_geosn_hoehe/guest', 'relief_standard')],
      },
      {
        id: 'swiss', name: 'Switzerland', bounds: [5.95, 45.81, 10.5, 47.81], minzoom: 5, maxzoom: 18,
        attribution: '© swisstopo',
        tiles: [o.swisstopo + '/1.0.0/ch.swisstopo.swissalti3d-reliefschattierung/default/current/3857/{z}/{x}/{y}.png'],
      },
      {
        id: 'czechia', name: 'Czechia', bounds: [12.09, 48.55, 18.86, 51.06], minzoom: 5, maxzoom: 19,
        attribution: '© ČÚZK',
        tiles: [exportUrl(o.cuzk + '/arcgis2/rest/services/dmr5g/ImageServer', 'GrayscaleHillshade', 'png')],
      },
      {
        id: 'norway', name: 'Norway', bounds: [4, 57.9, 31.2, 71.3], minzoom: 5, maxzoom: 19, offline: false,
        attribution: '© Kartverket (CC BY 4.0)',
        tiles: [wmsUrl(o.kartverket + '/skwms1/wms.hoyde-dtm-nhm-25833', 'NHM_DTM_25833:skyggerelieff')],
      },
      {
        id: 'canada', name: 'Canada', bounds: [-141, 41.7, -52.6, 83.1], minzoom: 5, maxzoom: 19,
        attribution: 'NRCan HRDEM (OGL – Canada)',
        tiles: [wmsUrl(o.nrcan + '/wrapper/ogc/elevation-hrdem-mosaic', 'dtm-hillshade')],
      },
      {
        id: 'usgs', name: 'United States', bounds: [-179.9, 17.5, -64.5, 71.5], minzoom: 5, maxzoom: 19,
        attribution: 'LiDAR: USGS 3DEP',
        tiles: [exportUrl(o.usgs + '/arcgis/rest/services/3DEPElevation/ImageServer', 'Hillshade Multidirectional', 'png32')],
      },
    ];
  }

  // ---- Enhanced views and their areas.

  const PRO_VIEWS = ['hillshade', 'detail', 'slrm', 'svf', 'combined'];

  // Each switch needs the one before it; a build that is not production turns the
  // first three on whatever the profile says, Austria always needs proAt.
  function areaSwitches(config) {
    const c = config || {};
    const prod = c.production === true;
    const nlnz = !prod || c.proNlNz === true;
    const ca = nlnz && (!prod || c.proCa === true);
    const dk = ca && (!prod || c.proDk === true);
    const at = dk && c.proAt === true;
    return { nlnz: nlnz, ca: ca, dk: dk, at: at };
  }

  function licences(fragment) {
    return WEBSITE_HOST + '/licences.html#' + fragment;
  }

  // The point tests are looked up when called, so a coverage module that is missing
  // leaves its area to its box instead of breaking the catalogue.
  function pointTest(tests, name, whenMissing) {
    return function (lon, lat) {
      const f = tests && tests[name];
      return typeof f === 'function' ? !!f(lon, lat) : whenMissing;
    };
  }

  function buildProAreas(config, tests) {
    const t = tests === undefined ? root : tests;
    const sw = areaSwitches(config);
    const inUS = pointTest(t, 'inUSLower48', true);
    const notUS = pointTest(t, 'inUSLower48', false);
    const inCA = pointTest(t, 'inCanadaHRDEM', true);
    const areas = [
      {
        sfx: '', bounds: [-6.42, 49.86, 1.77, 55.82],
        attribution: 'Enhanced views from EA 1m DTM (OGL v3)',
        credit: 'LiDAR © Environment Agency (OGL v3), enhanced by Lynmere',
        printCredit: 'LiDAR © Environment Agency (OGL v3).',
      },
      {
        sfx: '-us', bounds: [-125, 24, -66.9, 49.5], inside: inUS,
        attribution: 'Enhanced views from USGS 3DEP',
        credit: 'LiDAR: USGS 3DEP, enhanced by Lynmere',
        printCredit: 'Elevation: USGS 3D Elevation Program (3DEP), public domain.',
      },
    ];
    if (sw.nlnz) {
      areas.push({
        sfx: '-nl', bounds: [3, 50.6, 7.5, 53.8], inside: pointTest(t, 'inNetherlands', true),
        attribution: 'Enhanced views from AHN (CC0)',
        credit: 'Terrain: AHN (CC0), enhanced by Lynmere',
      }, {
        sfx: '-nz', bounds: [166, -47.5, 179, -34], inside: pointTest(t, 'inNewZealand', true),
        attribution: 'Enhanced views from LINZ 1m DEM (CC BY 4.0)',
        credit: 'Elevation: LINZ / Toitū Te Whenua and survey licensors (CC BY 4.0, ' + licences('nz') + '), enhanced by Lynmere',
      });
    }
    if (sw.ca) {
      areas.push({
        sfx: '-ca', bounds: [-141.5, 41, -52, 84],
        inside: function (lon, lat) { return !notUS(lon, lat) && inCA(lon, lat); },
        attribution: 'Enhanced views from NRCan HRDEM (OGL – Canada)',
        credit: 'Elevation: Natural Resources Canada (HRDEM). Contains information licensed under the Open Government Licence – Canada (' +
          licences('ca') + '), enhanced by Lynmere',
      });
    }
    if (sw.dk) {
      areas.push({
        sfx: '-dk', bounds: [7.5, 54.3, 15.8, 58], inside: pointTest(t, 'inDenmark', true),
        attribution: 'Enhanced views from DHM/Terræn (Klimadatastyrelsen, CC BY 4.0)',
        credit: 'Licens CC BY 4.0, Dataejer: Klimadatastyrelsen, Data: DHM/Terræn, Kilde: ' + DK_PORTAL +
          ' (' + licences('dk') + '), enhanced by Lynmere',
      });
    }
    if (sw.at) {
      areas.push({
        sfx: '-at', bounds: [9.3, 46.2, 17.4, 49.2], inside: pointTest(t, 'inAustria', true),
        attribution: 'Enhanced views from BEV ALS-DGM 1 m (CC BY 4.0)',
        credit: 'Geländemodell: BEV, ALS-DGM 1 m, CC BY 4.0, Daten verändert (' + licences('at') + '), enhanced by Lynmere',
      });
    }
    return areas;
  }

  function pointOf(p) {
    if (!p) return null;
    if (Array.isArray(p)) return [Number(p[0]), Number(p[1])];
    if (typeof p === 'object' && 'lat' in p) return [Number('lng' in p ? p.lng : p.lon), Number(p.lat)];
    return null;
  }

  // The first area whose box holds the point strictly and whose own test agrees.
  // Without a point the map centre is used.
  function proArea(point, areas) {
    let p = pointOf(point);
    if (!p && root.LM && root.LM.map && typeof root.LM.map.getCenter === 'function') p = pointOf(root.LM.map.getCenter());
    if (!p || !Number.isFinite(p[0]) || !Number.isFinite(p[1])) return null;
    const list = areas || root.PRO_AREAS || [];
    for (let i = 0; i < list.length; i++) {
      const a = list[i];
      const b = a.bounds;
      if (p[0] > b[0] && p[0] < b[2] && p[1] > b[1] && p[1] < b[3] && (!a.inside || a.inside(p[0], p[1]))) return a;
    }
    return null;
  }

  function proTriples(areas) {
    const out = [];
    PRO_VIEWS.forEach((view) => areas.forEach((area) => out.push({ view: view, area: area, id: 'pro-' + view + area.sfx })));
    return out;
  }

  function proTileUrl(api, view) {
    return api + '/pro/' + view + '/{z}/{x}/{y}.webp';
  }

  // ---- Map sources and layers.

  function passThrough(id, template) {
    return template;
  }

  function offlineWrap(deps) {
    const off = deps && deps.LMOffline;
    return off && typeof off.wrap === 'function' ? off.wrap.bind(off) : passThrough;
  }

  function nationalMinzoom(rec) {
    return Math.max(5, Number.isFinite(rec.minzoom) ? rec.minzoom : 5);
  }

  const TERRAIN_ATTRIBUTION = '<a href="https://mapterhorn.com/attribution/" target="_blank">Terrain: Mapterhorn</a>';

  // Terrain for 3D: fetched straight from Mapterhorn, never through the tile store.
  function demSource(origins) {
    const o = Object.assign({}, PRODUCTION_ORIGINS, origins || {});
    return {
      type: 'raster-dem', encoding: 'terrarium', tileSize: 512, maxzoom: 15,
      tiles: [o.mapterhorn + '/{z}/{x}/{y}.webp'], attribution: TERRAIN_ATTRIBUTION,
    };
  }

  // The LiDAR sources in the map's order: national, enhanced (by view, then area),
  // then "sm" (when given) and "dem-mt". opts: national, areas, api, origins, wrap, sm.
  function lidarSources(opts) {
    const wrap = opts.wrap || passThrough;
    const out = {};
    opts.national.forEach((rec) => {
      const minzoom = nationalMinzoom(rec);
      const options = { minzoom: minzoom };
      ['knock', 'clip', 'blank', 'coverage', 'availability'].forEach((k) => { if (rec[k] !== undefined) options[k] = rec[k]; });
      out[rec.id] = {
        type: 'raster', tiles: [wrap(rec.id, rec.tiles[0], true, rec.inside, false, options)], tileSize: 256,
        bounds: rec.bounds.slice(), minzoom: minzoom, maxzoom: rec.maxzoom || 19, attribution: rec.attribution,
      };
    });
    proTriples(opts.areas).forEach((t) => {
      out[t.id] = {
        type: 'raster', tiles: [wrap(t.id, proTileUrl(opts.api, t.view), true, t.area.inside, true)], tileSize: 256,
        minzoom: 14, maxzoom: 17, bounds: t.area.bounds.slice(), attribution: t.area.attribution,
      };
    });
    if (opts.sm) out.sm = opts.sm;
    out['dem-mt'] = demSource(opts.origins);
    return out;
  }

  const FADE = 150;

  function nationalLayers(national) {
    return national.map((rec) => ({
      id: rec.id, type: 'raster', source: rec.id, minzoom: nationalMinzoom(rec),
      layout: { visibility: 'visible' }, paint: { 'raster-opacity': 0.85, 'raster-fade-duration': FADE },
    }));
  }

  function proLayers(areas) {
    return proTriples(areas).map((t) => ({
      id: t.id, type: 'raster', source: t.id, minzoom: 13.5,
      layout: { visibility: 'none' }, paint: { 'raster-fade-duration': FADE },
    }));
  }

  // Everything the app core needs at start, from the configuration and the globals
  // loaded before it (coverage tests, LMFranceCoverage, LMOffline).
  function catalogue(config, deps) {
    const d = deps === undefined ? root : deps;
    const origins = serviceOrigins(config);
    const api = apiOrigin(config, d && d.location && d.location.origin);
    const national = buildNational(origins, d);
    const areas = buildProAreas(config, d);
    return {
      origins: origins, api: api, national: national, areas: areas, switches: areaSwitches(config),
      triples: proTriples(areas), wrap: offlineWrap(d),
    };
  }

  Object.assign(LMApp, {
    PRODUCTION_ORIGINS: PRODUCTION_ORIGINS, PRO_VIEWS: PRO_VIEWS, FRANCE_BOX: FRANCE_BOX, NORD_BOX: NORD_BOX,
    serviceOrigins: serviceOrigins, apiOrigin: apiOrigin,
    wmtsUrl: wmtsUrl, wmsUrl: wmsUrl, exportUrl: exportUrl,
    tileBBox3857: tileBBox3857, tileCentre: tileCentre, rowSouthEdge: rowSouthEdge,
    inNorthStrip: inNorthStrip, frMainInside: frMainInside, frNordInside: frNordInside,
    buildNational: buildNational, areaSwitches: areaSwitches, buildProAreas: buildProAreas,
    proArea: proArea, proTriples: proTriples, proTileUrl: proTileUrl,
    passThrough: passThrough, offlineWrap: offlineWrap, demSource: demSource,
    lidarSources: lidarSources, nationalLayers: nationalLayers, proLayers: proLayers, catalogue: catalogue,
  });

  if (typeof window !== 'undefined' && root === window) {
    const cat = catalogue(root.LYNMERE || {}, root);
    LMApp.lidar = cat;
    root.NATIONAL = cat.national;
    root.PRO_AREAS = cat.areas;
  }

  if (typeof module !== 'undefined' && module.exports) module.exports = LMApp;
}(typeof window !== 'undefined' ? window : globalThis));

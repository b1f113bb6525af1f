// The enhanced views computed on this computer: where no API area answers (outside every
// area, offline, or while the server's tile budget is spent), each enhanced view has a
// second source whose tiles the terrain library draws in workers from the open Terrarium
// elevation tiles. Those are read through the tile store, so a saved area works offline.
// The layers sit under the API areas' layers: where the server answers, its tiles win.
import { PRO_VIEWS, DEM_MAX_ZOOM, ELEVATION_SOURCE, TERRAIN_ATTRIBUTION, proArea } from '../lidar/catalogue.js';
import { PRO_ZOOM } from '../lidar/views.js';
import { latToRow, lonToColumn } from '../shared/tiles.js';
import { createTileQueue } from './queue.js';

const TILE_SIZE = 256;
// Enhanced tiles exist from zoom 14 to 17 and are enlarged beyond, as the API areas' are.
const MIN_ZOOM = 14;
const MAX_ZOOM = 17;
const WORKERS = 2;

export function deviceLayerId(view) {
  return 'pro-' + view + '-device';
}

// Whether this computer draws the enhanced tile whose centre is here.
export function computesHere({ online, budgetSpent, inArea }) {
  return !online || budgetSpent || !inArea;
}

/**
 * @param {object} o
 * @param {Window} o.win
 * @param {object} o.offline the tile store
 * @param {object} o.catalogue the LiDAR catalogue (areas, origins)
 * @param {object} o.hooks the app core's hooks
 * @param {object} o.LM the app core (map, views)
 */
export function attachDeviceViews({ win, offline, catalogue, hooks, LM }) {
  const map = LM.map;
  const layers = PRO_VIEWS.map((view) => ({ view, id: deviceLayerId(view) }));
  const queue = createTileQueue({ win, fetchTile: fetchElevation });
  const resolution = new Map();

  // Elevation tiles through the tile store: the stored copy first, then the network. A tile
  // that cannot be had is null, and the view thins out at that edge.
  async function fetchElevation(z, x, y, signal) {
    try {
      const got = await offline.loadTile({ url: `lmc://${ELEVATION_SOURCE}/${z}/${x}/${y}` }, signal ? { signal } : null);
      return got && got.data && got.data.byteLength ? got.data : null;
    } catch (err) {
      if (err && err.name === 'AbortError') throw err;
      return null;
    }
  }

  function gate(lon, lat) {
    return computesHere({
      online: win.navigator.onLine !== false,
      budgetSpent: Date.now() < offline.budgetUntil(),
      inArea: Boolean(proArea([lon, lat], catalogue.areas)),
    });
  }

  function register() {
    offline.wrap(ELEVATION_SOURCE, catalogue.origins.mapterhorn + '/{z}/{x}/{y}.webp', false);
    const sources = {};
    layers.forEach(({ view, id }) => {
      sources[id] = offline.wrap(id, 'computed:' + view, true, gate, false, {
        minzoom: MIN_ZOOM,
        compute: (z, x, y, signal) => queue.tile({ view, z, x, y, size: TILE_SIZE, maxZoom: DEM_MAX_ZOOM }, signal),
      });
    });
    return sources;
  }

  function addLayers(sources) {
    const before = catalogue.triples.map((t) => t.id).find((id) => map.getLayer(id));
    layers.forEach(({ id }) => {
      map.addSource(id, {
        type: 'raster', tiles: [sources[id]], tileSize: TILE_SIZE, minzoom: MIN_ZOOM, maxzoom: MAX_ZOOM,
        attribution: TERRAIN_ATTRIBUTION,
      });
      map.addLayer({
        id, type: 'raster', source: id, minzoom: PRO_ZOOM,
        layout: { visibility: 'none' }, paint: { 'raster-fade-duration': 150 },
      }, before);
    });
  }

  // The ground size of an elevation pixel at a place, as the library chooses the elevation
  // zoom (asked once per row of zoom-15 tiles); null until the worker has answered.
  function metresAt(lon, lat) {
    const y = latToRow(lat, 15);
    if (resolution.has(y)) return resolution.get(y);
    resolution.set(y, null);
    queue.source({ view: 'hillshade', z: 15, x: lonToColumn(lon, 15), y, size: TILE_SIZE, maxZoom: DEM_MAX_ZOOM })
      .then(({ metres }) => {
        resolution.set(y, metres);
        LM.views.updateNote();
      }, () => resolution.delete(y));
    return null;
  }

  // The elevation tiles an offline area needs for the views it keeps: those of every
  // enhanced tile of the box at the first zoom (deeper tiles need the same elevation
  // zoom and ground margin), as the library names them.
  async function elevationJobs(box, views) {
    const kept = (Array.isArray(views) ? views : []).filter((v) => PRO_VIEWS.includes(v));
    if (!kept.length) return [];
    const z = MIN_ZOOM;
    const [w, s, e, n] = box;
    const asks = [];
    for (const view of kept) {
      for (let x = lonToColumn(w, z); x <= lonToColumn(e, z); x++) {
        for (let y = latToRow(n, z); y <= latToRow(s, z); y++) {
          asks.push(queue.source({ view, z, x, y, size: TILE_SIZE, maxZoom: DEM_MAX_ZOOM }));
        }
      }
    }
    const jobs = new Map();
    for (const { tiles } of await Promise.all(asks)) {
      for (const t of tiles) jobs.set(`${t.z}/${t.x}/${t.y}`, { src: ELEVATION_SOURCE, z: t.z, x: t.x, y: t.y });
    }
    return [...jobs.values()];
  }

  const ready = queue.start(new URL('./terrain.wasm', import.meta.url), new URL('./worker.js', import.meta.url), WORKERS)
    .then(() => {
      const sources = register();
      const attach = () => {
        addLayers(sources);
        hooks.provide('deviceLayers', () => layers);
        hooks.provide('deviceAt', (lon, lat) => ({ metres: metresAt(lon, lat) }));
        hooks.provide('deviceElevationJobs', elevationJobs);
        LM.views.apply();
      };
      return LM.styleLoaded.then(attach).then(() => true);
    }, () => false);

  return { ready, layers, queue };
}

// The app core: creates the map and LM, the stored view, the map controls, the panel and
// the LiDAR views, in the order the page needs them. Features that come after it reach
// the map through LM and plug into the core through its hooks (core/hooks.js).
import { maplibregl } from './map-library.js';
import {
  MAX_PITCH, areaKey, inEnglandBox, shareFailure, startView, viewRecord,
} from './rules.js';
import { addNavigation, addScale, mapLocale, relabelMap, trackpadPinch } from './controls.js';
import { createPopups } from './popups.js';
import { addFullMap } from './full-map.js';
import { createPanel } from './panel.js';
import { createToast } from './toast.js';
import { catalogue as buildCatalogue, lidarSources, nationalLayers, proLayers } from '../lidar/catalogue.js';
import { buildStyle, satTemplate } from '../lidar/style.js';
import { attachBaseSelector } from '../lidar/base.js';
import { createViewState } from '../lidar/views.js';
import { create3D } from '../lidar/terrain.js';
import { attachFeatured, attachPeek } from '../lidar/featured.js';
import { addLocationControl } from '../lidar/location.js';
import { readSetting, writeSetting } from '../shared/storage.js';

/**
 * Starts the app core once and returns LM.
 * @param {object} o
 * @param {object} o.config the page configuration (LYNMERE)
 * @param {Window} o.win
 * @param {Document} o.doc
 * @param {object} o.i18n the string service
 * @param {object} o.api the API gateway
 * @param {object} o.offline the tile store (its `wrap` registers every tile source)
 * @param {object} o.coverage the coverage modules' point tests
 * @param {object} o.france the French coverage grid
 * @param {object} o.hooks the app core's hooks
 * @param {object} o.monuments the monument source and layers ({ source, layers: { fill, line,
 *   label } }), placed in the layer order at creation
 */
export function startApp({ config, win, doc, i18n, api, offline, coverage, france, hooks, monuments }) {
  const t = i18n.t;

  // 1. The source catalogue and the constants of the configuration.
  const catalogue = buildCatalogue(config, { api, coverage, france });
  const sat = satTemplate(config, catalogue.origins);
  const areaKeyOf = (key) => areaKey(key, catalogue.switches);

  // 2. The footer credit names the enhanced areas that are switched on.
  const credits = doc.querySelector('#sheet .foot [data-i18n="foot.sources"]');
  credits.setAttribute('data-i18n', areaKeyOf('foot.sources'));
  i18n.apply(credits);

  // 4, 5, 6. The hash as it came (the map rewrites it), the start view and the map.
  const pinHash = win.location.hash;
  const start = startView(Boolean(pinHash && pinHash.length > 1), readSetting(win, 'lm.view'));
  const map = new maplibregl.Map({
    container: doc.getElementById('map'),
    style: buildStyle({
      satTemplate: sat,
      sources: lidarSources({
        national: catalogue.national, areas: catalogue.areas, wrap: offline.wrap, api, origins: catalogue.origins, sm: monuments.source,
      }),
      national: nationalLayers(catalogue.national),
      pro: proLayers(catalogue.areas),
      sm: monuments.layers,
      pageHref: win.location.href,
    }),
    center: start.center,
    zoom: start.zoom,
    bearing: start.bearing,
    pitch: start.pitch,
    maxPitch: MAX_PITCH,
    hash: true,
    attributionControl: false,
    canvasContextAttributes: { preserveDrawingBuffer: true },
    locale: mapLocale(t),
  });

  // Settles at the map's first 'load'. What starts later waits on this, not on
  // map.isStyleLoaded(): that is false whenever a source is still loading tiles, and
  // waiting for a 'load' that has already fired waits for good.
  const styleLoaded = new Promise((resolve) => map.once('load', () => resolve()));

  // 7-9. Navigation control with its compass, trackpad pinch.
  addNavigation(map, { t, win });
  trackpadPinch(map, win);

  // 10. LM.
  const panel = createPanel({ doc, win, t, map });
  const popups = createPopups({ map, doc, t });
  const LM = {
    map,
    styleLoaded,
    nationalLayers: catalogue.national,
    catalogue,
    lastFix: null,
    lastPlace: '',
    pinHash,
    toast: createToast({ doc, win }),
    inEngland() {
      const c = map.getCenter();
      return inEnglandBox(c.lng, c.lat);
    },
    placePicked(name) {
      LM.lastPlace = name;
      views.requestReveal(true);
      hooks.count('search');
    },
    minimiseSheet: panel.minimiseSheet,
    showMapPopup: popups.showMapPopup,
    setFullMap: null,
    shareText(data, fallback) {
      if (!win.navigator.share) return typeof fallback === 'function' ? fallback() : undefined;
      return win.navigator.share(data).then(() => {
        hooks.count('share_ok');
      }, (err) => {
        if (shareFailure(err) === 'cancel') {
          hooks.count('share_cancel');
          return undefined;
        }
        hooks.count('share_fail');
        throw err;
      });
    },
  };

  // 11, 12. Location, full-map, scale and attribution controls; interface words.
  addLocationControl({ maplibregl, LM, doc, win, t, hooks });
  LM.setFullMap = addFullMap({ map, doc, win, t, measureFloating: panel.measureFloating, hooks });
  addScale(map);
  relabelMap(map, { t, win });

  // 13. The view state: view "national", LiDAR on, strength 0.85.
  const base = attachBaseSelector({ map, doc, win, hasSat: sat !== '', applyView: () => views.apply() });
  const terrain3d = create3D({ map, doc, win, i18n });
  const views = createViewState({
    map, doc, win, i18n, catalogue, hooks, applyBase: base.apply, terrain3d, areaKey: areaKeyOf,
  });
  LM.views = views;
  // The base shown now (topo when offline): shares and the credits name its credit.
  LM.baseShown = base.current;

  // 15. The first style load applies the view.
  map.once('load', () => views.apply());

  // 16. Attribution stacking.
  popups.stackAttribution();

  // 17. The end of every move.
  map.on('moveend', () => {
    const c = map.getCenter();
    hooks.mapAt(c.lng, c.lat, map.getZoom());
    const rec = viewRecord(c.lng, c.lat, map.getZoom(), map.getBearing(), map.getPitch());
    writeSetting(win, 'lm.view', JSON.stringify(rec));
  });

  // 19, 20. Panel controls, reveal tracking, featured sites and peek.
  views.attachPanel();
  terrain3d.attach(() => views.apply());
  win.addEventListener('online', () => views.apply());
  win.addEventListener('offline', () => views.apply());
  attachFeatured({ map, doc, viewState: views, hooks, minimiseSheet: panel.minimiseSheet });
  attachPeek({ map, doc, win, viewState: views, catalogue, hooks });

  // 21. Grab handle, fold button, floating-button widths.
  panel.attach();

  // 24. Production builds carry no prototype badge.
  if (config.production === true) doc.getElementById('badge').remove();

  return LM;
}

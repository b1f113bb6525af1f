// The entry module: assembles the app. Each subsystem is imported here and handed the
// collaborators it needs; the import graph is the load order, and a missing piece is an
// import error, never a silent skip.
//
//   config ─► i18n ─► platform ─► tile store ─► app core (map, LM, panel, LiDAR views)
//                                                   │
//                                                   ▼
//                                features: terrain status, outside links, search box and
//                                incoming links, ...
import { LYNMERE } from './config.js';
import { LMI18n } from './i18n/i18n.js';
import { createPlatform } from './core/platform.js';
import { maplibregl } from './core/map-library.js';
import { hooks } from './core/hooks.js';
import { startApp } from './core/app.js';
import { attachDesktopLinks } from './core/desktop-link.js';
import { attachHostNotices } from './core/host-notices.js';
import { createApi } from './shared/api.js';
import { createTileStore } from './offline/offline.js';
import { serviceOrigins } from './lidar/catalogue.js';
import { attachTerrainStatus } from './coverage/terrain-status.js';
import { createOfflineAreas } from './offline/areas.js';
import { attachOfflineAreas, attachOfflineBanner } from './offline/areas-ui.js';
import { LMHighDetailData } from './coverage/highdetail-data.js';
import { createHighDetail } from './coverage/highdetail.js';
import { attachOverlays } from './heritage/overlays.js';
import { attachDeviceViews } from './terrain/device.js';
import * as coverage from './coverage/index.js';
import { createEngagement } from './engagement/engagement.js';
import { createProtectedSites } from './heritage/protected-sites.js';
import { createSearch } from './search/search.js';
import { createLinks } from './search/links.js';
import { OSGrid } from './search/osgrid.js';
import { siteRoot } from './search/share-links.js';
import { createSearchBox } from './search/box.js';
import { attachPinParameter, createIncomingLinks, handOverStart } from './search/incoming.js';
import { saveFile } from './core/save-file.js';
import { createMeasure } from './field/measure.js';
import { createFinds } from './field/finds.js';
import { createPins } from './field/pins.js';
import { createBeacon } from './engagement/beacon.js';
import { createFeedback } from './engagement/feedback.js';
import { createShare } from './core/share.js';
import { createPrint } from './core/print.js';
import { attachCredits } from './core/credits.js';
import { SM_CREDIT } from './heritage/monument-layers.js';
import { ENGLAND_BOX } from './core/rules.js';

const win = window;
const doc = document;
const t = LMI18n.t;

const platform = createPlatform({ config: LYNMERE, win, doc });
const api = createApi({ config: LYNMERE, pageOrigin: win.location.origin });

// The tile store comes before the map: every tile source is registered with it. Its
// budget message goes to the app core's toast, which exists once the core has started.
let LM = null;
const offline = createTileStore({
  maplibregl,
  win,
  outlines: coverage.LM_OUTLINES,
  ofmTileJson: `${serviceOrigins(LYNMERE).openfreemap}/planet`,
  i18n: LMI18n,
  notify: (message) => LM.toast(message),
});

// The one-time notices and the visit record come before the app core: it asks them
// whether the map settled over the United States as soon as the document has loaded.
// Answers usAt, reveal, mapError, success and error.
const LMEngagement = createEngagement({ win, doc, t, inUSLower48: coverage.inUSLower48 });
hooks.provide('usAt', LMEngagement.usAt);
hooks.provide('reveal', LMEngagement.reveal);
hooks.provide('mapError', LMEngagement.error);
hooks.provide('success', LMEngagement.success);
hooks.provide('error', LMEngagement.error);
// The usage counts come next, before every feature that counts. Answers count.
const LMBeacon = createBeacon({ win, doc, config: LYNMERE, api, reportError: LMEngagement.error });
hooks.provide('count', LMBeacon.count);

// The monument layers are part of the map's style from its creation.
const protectedSites = createProtectedSites({ win, doc, i18n: LMI18n, hooks, coverage, config: LYNMERE });

LM = startApp({
  config: LYNMERE, win, doc, i18n: LMI18n, api, offline, coverage, france: coverage.LMFranceCoverage, hooks,
  monuments: protectedSites.style,
});

// The features, in the order they start. Each names what it answers in core/hooks.js.
attachTerrainStatus({ LM, offline, doc, win, t });
// Protected sites, area notes, the demonstration and the rules and data panel (LM.monumentNear,
// LM.showRules, LM.showData). Answers fix, mapAt and prefetchMonuments.
protectedSites.attach(LM, maplibregl);
attachDesktopLinks({ platform, doc, win });
attachHostNotices({ win, toast: LM.toast, t });
// The website's root: share and pin links are written on it and read back from it.
const site = siteRoot(LYNMERE.website);

// Field tools: measuring lends its geodesics and formatting to the pins and finds; the
// finds log answers the pin's "save as site"; the pin asks hooks.monumentNear.
LM.measure = createMeasure({ map: LM.map, doc, win, i18n: LMI18n, inUs: coverage.inUSLower48 });
LM.finds = createFinds({
  LM, doc, win, i18n: LMI18n, hooks, osgrid: OSGrid, saveFile: (file) => saveFile({ win, doc, ...file }),
});
LM.pins = createPins({
  LM, doc, win, i18n: LMI18n, hooks, osgrid: OSGrid, siteRoot: site, mapsOrigin: LYNMERE.outsideMaps,
});
// The pin and the finds form name the monument they stand on; the monument popup waits
// while a measurement takes the map's clicks.
hooks.provide('monumentNear', LM.monumentNear);
hooks.provide('measuring', LM.measure.active);
// Offline areas and the offline banner. They answer no hook; they call the protected
// sites (prefetchMonuments), the history pack (history*), high-detail terrain (hd*), the
// usage counts and the engagement prompts through theirs.
attachOfflineBanner({ doc, win });
const offlineAreas = createOfflineAreas({ offline, catalogue: LM.catalogue, hooks, win });
attachOfflineAreas({ LM, areas: offlineAreas, doc, win, i18n: LMI18n, hooks });

// Search: the engine reads the gazetteers from the page's origin and asks the API server
// through the gateway; links on the website are the app's own. A pin handed to the app
// (a pin link, the pin parameter) is dropped by the pins; the search marker shares the
// pin link.
const links = createLinks({ site });
const LMSearch = createSearch({ api, links });
LM.search = createSearchBox({
  doc, win, LM, maplibregl, engine: LMSearch, configured: api.configured, site, t, hooks, toLonLat: OSGrid.toLonLat,
});
hooks.provide('dismissSearch', LM.search.dismiss);
hooks.provide('dropPin', LM.pins.drop);
hooks.provide('pinLink', LM.pins.link);
hooks.provide('findsList', LM.finds.list);
hooks.provide('showFind', LM.finds.show);
LM.incomingLinks = createIncomingLinks({ map: LM.map, search: LM.search, links, site, hooks });
attachPinParameter({ map: LM.map, win, pinHash: LM.pinHash, hooks });
handOverStart({ win, site, search: LM.search });

// High-detail terrain: the "Optional terrain" selector; the view state, peek, offline
// areas, shares and prints ask it through the hd* hooks.
const highDetail = createHighDetail({ data: LMHighDetailData });
const hd = highDetail.attach({
  map: LM.map, styleLoaded: LM.styleLoaded, config: LYNMERE, wrap: offline.wrap, paths: api.paths, apply: () => LM.views.apply(), doc, win, i18n: LMI18n,
});
hooks.provide('hdActive', () => hd.active);
hooks.provide('hdSync', (lidarOn, strength) => hd.sync(lidarOn, strength));
hooks.provide('hdReset', () => hd.reset());
hooks.provide('hdLayerIds', () => highDetail.layerIds);
hooks.provide('hdOfflineViews', () => highDetail.offlineViews());
hooks.provide('hdOfflineSpecs', (views) => highDetail.offlineSpecs(views));
hooks.provide('hdProvenance', (box) => highDetail.provenance(box));
hooks.provide('hdLabel', (id) => highDetail.label(id));
hooks.provide('hdAvailable', () => highDetail.available());
LM.highDetail = highDetail;

// Overlay layers and the history pack: LM.layers answers the national packs' share of
// the LiDAR switch and the monuments' popup; LM.history answers the offline areas.
const overlays = attachOverlays({
  LM, win, doc, i18n: LMI18n, hooks, config: LYNMERE, origins: serviceOrigins(LYNMERE), offline,
  saveFile: (file) => saveFile({ win, doc, ...file }),
});
LM.layers = overlays.layers;
LM.history = overlays.history;
hooks.provide('applyNational', (state) => LM.layers.applyNational(state));
hooks.provide('overlayPopup', (ev, content) => LM.layers.showPopup(ev, content));
hooks.provide('overlayPopupOpen', () => LM.layers.hasPopup());
hooks.provide('layerPacks', () => LM.layers.registry);
hooks.provide('packExportButton', (id) => LM.layers.exportButton(id));
hooks.provide('historyAvailable', () => LM.history.available);
hooks.provide('historyId', () => LM.history.id);
hooks.provide('historyReady', () => LM.history.ready);
hooks.provide('historySelected', (ids) => LM.history.selected(ids));
hooks.provide('historyJobs', (box, snapshots) => LM.history.jobs(box, snapshots));
hooks.provide('historyTileBytes', (job) => LM.history.tileBytes(job));
hooks.provide('historyCheck', (snapshots) => LM.history.check(snapshots));

// Enhanced views computed on this computer where no API area answers (deviceLayers, deviceAt).
attachDeviceViews({ win, offline, catalogue: LM.catalogue, hooks, LM });

// The finds density pack reads the finds log.
hooks.provide('findsPoints', LM.finds.densityPoints);

// Share and print: the captioned picture of the view and the server's A3 print, both
// saved through the downloads. The credits on screen name what the map shows.
const save = (file) => saveFile({ win, doc, ...file });
LM.share = createShare({ LM, doc, win, i18n: LMI18n, hooks, site, layers: LM.layers, highDetail: hd, saveFile: save });
LM.print = createPrint({ LM, doc, win, i18n: LMI18n, hooks, api, config: LYNMERE, saveFile: save });
attachCredits({
  LM, doc, win, t, hooks, layers: LM.layers, highDetail: hd,
  monuments: { layer: 'sm-fill', credit: SM_CREDIT, box: ENGLAND_BOX },
});

// Feedback: the footer's dialog, the quiet prompt and the queue of messages.
LM.feedback = createFeedback({ LM, win, doc, i18n: LMI18n, config: LYNMERE, api, count: LMBeacon.count, site });

// The one name the page publishes: the host hands links to the page through LM, and
// the browser tests reach the map through it.
win.LM = LM;

'use strict';
// The app core: creates the map and LM, the toast, the stored view and the start-up
// sequence. Pieces of the app core in their own files (app-rules, app-panel,
// app-controls, and the base map, source, view and field pieces) attach to the internal
// namespace LMApp before this script runs; a piece that is absent is skipped.
//
// Optional pieces, each called with the start context `ctx` when present:
//   LMApp.buildStyle(ctx)          the map style (base map and LiDAR sources)
//   LMApp.addLocationControl(ctx)  the location control
//   LMApp.viewState                { apply() }: view, LiDAR switch and strength
//   LMApp.setupBase(ctx)           base selector and imagery credit
//   LMApp.setupPanel(ctx)          view, strength, 3D rows and reveal tracking
//   LMApp.setupFeatured(ctx)       featured sites, protected-site demonstration, peek
//   LMApp.setupShare(ctx)          share and print
//   LMApp.loadMonuments(ctx)       the Scheduled Monuments of the view
//   LMApp.onMapClick(ev, ctx)      map clicks (monument and overlay popups)
//   LMApp.requestReveal(own)       reveal after a search pick
(function () {
  var App = window.LMApp = window.LMApp || {};
  var R = App.rules;
  var CONFIG = window.LYNMERE && typeof window.LYNMERE === 'object' ? window.LYNMERE : {};
  var mapEl = document.getElementById('map');
  if (!R || !window.maplibregl || !mapEl) {
    console.error('Lynmere Maps: the map library or the app core rules did not load');
    return;
  }

  function i18n() {
    var s = window.LMI18n;
    return s && typeof s.t === 'function' ? s : null;
  }

  // A text from the catalogue; before the catalogue is there, the English fallback.
  function t(key, params, fallback) {
    var s = i18n();
    var text = s ? s.t(key, params) : key;
    return text === key && fallback !== undefined ? fallback : text;
  }
  App.t = t;
  App.config = CONFIG;

  function has(obj, name) {
    return Boolean(obj) && typeof obj[name] === 'function';
  }

  // 1. Constants from the configuration.
  var apiOrigin = window.LMApi ? window.LMApi.origin
    : (typeof CONFIG.api === 'string' && CONFIG.api ? CONFIG.api.replace(/\/+$/, '') : window.location.origin);
  var ctx = { config: CONFIG, apiOrigin: apiOrigin, t: t };
  ctx.wrap = has(window.LMOffline, 'wrap') ? function () { return window.LMOffline.wrap.apply(window.LMOffline, arguments); }
    : function (id, def) { return def; };
  ctx.applyView = function () {
    if (App.viewState && typeof App.viewState.apply === 'function') App.viewState.apply();
  };

  // 2. Footer credits naming the enhanced areas that are switched on.
  var switches = R.areaSwitches(CONFIG);
  ctx.areas = switches;
  if (switches.nlnz) {
    var credits = document.querySelector('#sheet .foot [data-i18n="foot.sources"]');
    if (credits) {
      credits.setAttribute('data-i18n', R.areaKey('foot.sources', switches));
      if (has(i18n(), 'apply')) window.LMI18n.apply(credits);
    }
  }

  // 3. Scheduled Monuments switch as stored.
  var smBox = document.getElementById('smOn');
  if (smBox) smBox.checked = window.localStorage.getItem('smOn') !== '0';

  // 4. The hash as it came, before the map rewrites it.
  window.LMPinHash = window.location.hash;

  // 5, 6. Start view and the map.
  var storedView;
  try { storedView = window.localStorage.getItem('lm.view'); } catch (e) { storedView = null; }
  var start = R.startView(Boolean(window.location.hash && window.location.hash.length > 1), storedView);
  var style = composeStyle();
  var map = new window.maplibregl.Map({
    container: mapEl,
    style: style,
    center: start.center,
    zoom: start.zoom,
    bearing: start.bearing,
    pitch: start.pitch,
    maxPitch: R.MAX_PITCH,
    hash: true,
    attributionControl: false,
    canvasContextAttributes: { preserveDrawingBuffer: true },
    locale: App.mapLocale ? App.mapLocale(t) : undefined,
  });
  ctx.map = map;

  // 7-9. Navigation control, trackpad pinch, compass.
  if (has(App, 'addNavigation')) App.addNavigation(map, ctx);
  if (has(App, 'trackpadPinch')) App.trackpadPinch(map);

  // 10. LM.
  var toast = makeToast();
  var LM = window.LM = {
    map: map,
    nationalLayers: App.lidar && Array.isArray(App.lidar.national) ? App.lidar.national : [],
    lastFix: null,
    toast: toast,
    inEngland: function () {
      var c = map.getCenter();
      return R.inEnglandBox(c.lng, c.lat);
    },
    placePicked: function (name) {
      window.lastPlace = name;
      if (has(App, 'requestReveal')) App.requestReveal(true);
      count('search');
    },
    minimiseSheet: function () { if (has(App, 'minimiseSheet')) App.minimiseSheet(); },
    showMapPopup: function (ev, el) { return App.showMapPopup ? App.showMapPopup(map, ev, el) : null; },
    setFullMap: function (on) { if (has(App, 'setFullMap')) App.setFullMap(map, on); },
    shareText: shareText,
  };
  ctx.LM = LM;
  if (typeof window.lastPlace === 'undefined') window.lastPlace = '';

  // 11, 12. Location, full-map, scale and attribution controls; interface words.
  if (has(App, 'addLocationControl')) App.addLocationControl(ctx);
  if (has(App, 'addChrome')) App.addChrome(map, ctx);
  if (has(App, 'relabelMap')) App.relabelMap(map);

  // 13, 14. Start state and map clicks.
  map.on('click', function (ev) {
    if (has(App, 'onMapClick')) App.onMapClick(ev, ctx);
  });

  // 15. First style load.
  map.once('load', function () {
    if (has(App, 'loadMonuments')) App.loadMonuments(ctx);
    ctx.applyView();
  });

  // 16. Attribution stacking.
  if (has(App, 'stackAttribution')) App.stackAttribution(map);

  // 17. The end of every move.
  map.on('moveend', function () {
    if (has(App, 'loadMonuments')) App.loadMonuments(ctx);
    var c = map.getCenter();
    if (has(window.LMSafety, 'mapAt')) window.LMSafety.mapAt(c.lng, c.lat, map.getZoom());
    var rec = R.viewRecord(c.lng, c.lat, map.getZoom(), map.getBearing(), map.getPitch());
    window.localStorage.setItem('lm.view', JSON.stringify(rec));
  });

  // 18-20. Base maps, panel controls, language selector, featured sites.
  if (has(App, 'setupBase')) App.setupBase(ctx);
  if (has(App, 'setupPanel')) App.setupPanel(ctx);
  window.addEventListener('online', ctx.applyView);
  window.addEventListener('offline', ctx.applyView);
  if (has(App, 'setupFeatured')) App.setupFeatured(ctx);

  // 21. Grab handle, fold button, floating-button widths.
  if (has(App, 'setupSheet')) App.setupSheet(ctx);

  // 22. Share and print.
  if (has(App, 'setupShare')) App.setupShare(ctx);

  // 23. High-detail terrain.
  if (has(window.LMHighDetail, 'attach')) App.highDetail = window.LMHighDetail.attach({
    map: map, config: CONFIG, wrap: ctx.wrap, origin: apiOrigin, apply: ctx.applyView,
  });

  // 24. Production builds carry no prototype badge.
  if (CONFIG.production === true) {
    var badge = document.getElementById('badge');
    if (badge) badge.remove();
  }

  // The base map and LiDAR sources when their pieces are loaded; else a plain
  // background, so the page and its controls still work.
  function composeStyle() {
    var cat = App.lidar;
    if (cat && has(App, 'buildStyle') && has(App, 'lidarSources')) {
      var sm = has(App, 'smStyle') ? App.smStyle(ctx) : null;
      return App.buildStyle({
        hasStore: has(window.LMOffline, 'wrap'),
        origins: cat.origins,
        satTemplate: typeof window.SAT === 'string' ? window.SAT : '',
        sources: App.lidarSources({
          national: cat.national, areas: cat.areas, wrap: ctx.wrap, api: apiOrigin, origins: cat.origins, sm: sm && sm.source,
        }),
        national: has(App, 'nationalLayers') ? App.nationalLayers(cat.national) : [],
        pro: has(App, 'proLayers') ? App.proLayers(cat.areas) : [],
        sm: sm,
        pageHref: window.location.href,
      });
    }
    return { version: 8, sources: {}, layers: [{ id: 'background', type: 'background', paint: { 'background-color': '#e9e5dc' } }] };
  }

  function count(name) {
    if (has(window.LMBeacon, 'count')) window.LMBeacon.count(name);
  }

  function shareText(data, fallback) {
    if (!navigator.share) return typeof fallback === 'function' ? fallback() : undefined;
    return navigator.share(data).then(function () {
      count('share_ok');
    }, function (err) {
      if (R.shareFailure(err) === 'cancel') {
        count('share_cancel');
        return undefined;
      }
      count('share_fail');
      throw err;
    });
  }

  // One message line. A recipe (a function giving the text) follows language and
  // platform changes while shown; a plain text stays as it was.
  function makeToast() {
    var el = null;
    var timer = 0;
    var recipe = null;
    function redraw() {
      if (!el || !recipe || !el.classList.contains('show')) return;
      var text = String(recipe());
      if (el.textContent !== text) el.textContent = text;
    }
    window.addEventListener('lm-languagechange', redraw);
    window.addEventListener('lm-platform', redraw);
    return function (message) {
      if (!el) {
        el = document.createElement('div');
        el.id = 'toast';
        el.setAttribute('role', 'status');
        el.setAttribute('aria-live', 'polite');
        document.body.appendChild(el);
      }
      recipe = typeof message === 'function' ? message : null;
      el.textContent = recipe ? String(recipe()) : String(message);
      el.classList.add('show');
      clearTimeout(timer);
      timer = setTimeout(function () {
        el.classList.remove('show');
        recipe = null;
      }, 5000);
    };
  }
})();

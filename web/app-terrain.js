'use strict';
// 3D terrain, peek, the featured sites and the location control. The terrain source
// "dem-mt" is part of the style (app-sources); this file raises it with the slider,
// hides the shading while #peek is held, flies to the featured sites and picks the
// location control the web view can offer. Rules first (tested in node), page after.
(function (root) {
  const LMApp = root.LMApp = root.LMApp || {};

  const EX_MAX = 4;
  const TILT_BELOW = 30;
  const TILT_TO = 60;
  const TILT_MS = 600;
  const FLIGHT_MS = 2500;

  // In panel order: the enhanced-view sites, then the sites abroad with national shading.
  const FEATURED = Object.freeze([
    { key: 'maiden', center: [-2.4694, 50.6948], zoom: 15.2, view: 'combined' },
    { key: 'caesars', center: [-0.24098, 51.42554], zoom: 16.3, view: 'combined' },
    { key: 'hambledon', center: [-2.2224, 50.91299], zoom: 15, view: 'combined' },
    { key: 'oldsarum', center: [-1.80431, 51.09318], zoom: 15.7, view: 'combined' },
    { key: 'avebury', center: [-1.85418, 51.42852], zoom: 15.7, view: 'combined' },
    { key: 'hod', center: [-2.20548, 50.89531], zoom: 15.6, view: 'combined' },
    { key: 'danebury', center: [-1.53798, 51.13729], zoom: 15.9, view: 'combined' },
    { key: 'cissbury', center: [-0.38197, 50.85977], zoom: 15.7, view: 'combined' },
    { key: 'grimes', center: [0.6738, 52.47619], zoom: 16, view: 'combined' },
    { key: 'wharram', center: [-0.6905, 54.0697], zoom: 16.3, view: 'detail' },
    { key: 'savernake', center: [-1.6745, 51.3925], zoom: 15.3, view: 'detail' },
    { key: 'serpent', center: [-83.4302, 39.0253], zoom: 16, view: 'combined' },
    { key: 'newark', center: [-82.4465, 40.0527], zoom: 15.6, view: 'combined' },
    { key: 'mesa', center: [-108.4637, 37.168], zoom: 14.2, view: 'national' },
    { key: 'gergovie', center: [3.1236, 45.7106], zoom: 14.5, view: 'national' },
  ].map((s) => Object.freeze(Object.assign(s, { pitch: 0, bearing: 0, abroad: s.view === 'national' }))));

  // Maiden Castle, inside the monument (list entry 1015775).
  const DEMO_ALERT = Object.freeze({ center: [-2.4675, 50.6942], zoom: 15.8, duration: 2000, dotMs: 15000 });

  function featuredSite(key) {
    for (let i = 0; i < FEATURED.length; i++) if (FEATURED[i].key === key) return FEATURED[i];
    return null;
  }

  // The exaggeration from the slider's value: 0 to 4, anything unreadable is off.
  function exaggerationOf(value) {
    const n = typeof value === 'number' ? value : parseFloat(value);
    if (!Number.isFinite(n) || n <= 0) return 0;
    return Math.min(EX_MAX, n);
  }

  // The shown value: { key, n } where n is the number to format (absent when off).
  function exaggerationLabel(e) {
    return e > 0 ? { key: 'panel.exaggeration', n: e } : { key: 'panel.off' };
  }

  // What the 3D step does to the map. terrain: the map's terrain ({ exaggeration }) or
  // null; moving: the camera is moving (a featured-site flight, a search flight), which
  // a tilt would cut short; a featured flight's own end applies again and tilts then.
  function terrainPlan(e, terrain, pitch, moving) {
    const on = e > 0;
    return {
      set: on && (!terrain || terrain.exaggeration !== e),
      remove: !on && Boolean(terrain),
      tilt: on && pitch < TILT_BELOW && !moving,
    };
  }

  // Which location control the web view can carry.
  function locationKind(secure, hasGeolocation) {
    return secure && hasGeolocation ? 'geolocate' : 'hint';
  }

  // What a held or released peek button does: the opacity for every LiDAR layer and
  // the record for the overlay layers' national packs.
  function peekPlan(held, lidarOn, hd, strength) {
    const opacity = held ? 0 : strength;
    return { opacity: opacity, national: { lidarOn: Boolean(lidarOn) && !hd, opacity: opacity } };
  }

  // The LiDAR layer ids peek hides: national, enhanced and high-detail.
  function lidarLayerIds(national, triples, hdIds) {
    const ids = (national || []).slice();
    (triples || []).forEach((t) => ids.push(t.id));
    (hdIds || []).forEach((id) => ids.push(id));
    return ids;
  }

  // ---- The page's side.

  function has(obj, name) {
    return Boolean(obj) && typeof obj[name] === 'function';
  }

  function text(key, params, fallback) {
    return typeof LMApp.t === 'function' ? LMApp.t(key, params, fallback) : (fallback === undefined ? key : fallback);
  }

  function formatNumber(n) {
    const i = root.LMI18n;
    return i && typeof i.number === 'function' ? i.number(n) : String(n);
  }

  function doc() {
    return root.document;
  }

  function currentExaggeration() {
    const ex = doc() && doc().getElementById('ex');
    return ex ? exaggerationOf(ex.value) : 0;
  }

  // #exv follows the slider. It carries the "off" key in the markup so the page fill
  // labels it before the app runs; while 3D is on the key is dropped so that a
  // language change does not overwrite the number (the change event redraws it).
  function refreshExaggeration() {
    const el = doc() && doc().getElementById('exv');
    if (!el) return;
    const label = exaggerationLabel(currentExaggeration());
    const t = label.n === undefined ? text(label.key, null, 'off')
      : text(label.key, { n: formatNumber(label.n) }, formatNumber(label.n) + '\u00d7');
    if (label.n === undefined) el.setAttribute('data-i18n', label.key);
    else el.removeAttribute('data-i18n');
    if (el.textContent !== t) el.textContent = t;
  }

  function terrainStep(map) {
    refreshExaggeration();
    const e = currentExaggeration();
    const terrain = typeof map.getTerrain === 'function' ? map.getTerrain() : null;
    const plan = terrainPlan(e, terrain, map.getPitch(), map.isMoving());
    if (plan.set && map.getSource('dem-mt')) map.setTerrain({ source: 'dem-mt', exaggeration: e });
    if (plan.remove) map.setTerrain(null);
    if (plan.tilt) map.easeTo({ pitch: TILT_TO, duration: TILT_MS });
  }

  function apply(ctx) {
    if (ctx && typeof ctx.applyView === 'function') ctx.applyView();
    else if (LMApp.viewState && has(LMApp.viewState, 'apply')) LMApp.viewState.apply();
  }

  function setup3D(ctx) {
    const ex = doc() && doc().getElementById('ex');
    if (!ex) return;
    ex.value = '0';
    const follow = () => apply(ctx);
    ex.addEventListener('input', follow);
    ex.addEventListener('change', follow);
    root.addEventListener('lm-languagechange', refreshExaggeration);
    refreshExaggeration();
  }

  function hdLayerIds() {
    const hd = root.LMHighDetail;
    if (!hd) return [];
    const ids = typeof hd.layerIds === 'function' ? hd.layerIds() : hd.layerIds;
    return Array.isArray(ids) ? ids : [];
  }

  function setupPeek(map) {
    const btn = doc().getElementById('peek');
    if (!btn) return;
    let held = false;
    const hold = (on) => {
      if (on === held) return;
      held = on;
      btn.classList.toggle('held', on);
      const vs = LMApp.viewState || {};
      const hdOn = typeof LMApp.hdActive === 'function' ? LMApp.hdActive(LMApp.highDetail) : false;
      const plan = peekPlan(on, vs.lidarOn !== false, hdOn, typeof vs.strength === 'number' ? vs.strength : 0.85);
      const triples = LMApp.lidar && LMApp.lidar.triples;
      const national = Array.isArray(root.NATIONAL) ? root.NATIONAL.map((r) => r.id) : [];
      lidarLayerIds(national, triples, hdLayerIds()).forEach((id) => {
        if (map.getLayer(id)) map.setPaintProperty(id, 'raster-opacity', plan.opacity);
      });
      const layers = root.LM && root.LM.layers;
      if (has(layers, 'applyNational')) layers.applyNational(plan.national);
    };
    btn.addEventListener('pointerdown', (ev) => { ev.preventDefault(); hold(true); });
    ['pointerup', 'pointercancel', 'pointerleave'].forEach((name) => btn.addEventListener(name, () => hold(false)));
  }

  function minimise() {
    if (root.LM && has(root.LM, 'minimiseSheet')) root.LM.minimiseSheet();
  }

  function flyToSite(ctx, map, site) {
    const hd = LMApp.highDetail;
    if (has(hd, 'reset')) hd.reset();
    if (has(LMApp, 'requestReveal')) LMApp.requestReveal(false);
    const vs = LMApp.viewState;
    if (vs && has(vs, 'setView')) vs.setView(site.view);
    if (vs && has(vs, 'markView')) vs.markView(site.view);
    map.flyTo({ center: site.center, zoom: site.zoom, pitch: site.pitch, bearing: site.bearing, duration: FLIGHT_MS });
    map.once('moveend', () => apply(ctx));
    apply(ctx);
    minimise();
  }

  // The protected-site alert shown at Maiden Castle as a demonstration: the alert
  // itself belongs to the safety script, which is called when present.
  function demoAlert(map) {
    minimise();
    const d = DEMO_ALERT;
    map.flyTo({ center: d.center, zoom: d.zoom, duration: d.duration });
    let marker = null;
    if (root.maplibregl && typeof root.maplibregl.Marker === 'function') {
      const dot = doc().createElement('div');
      dot.className = 'me-dot demo';
      dot.title = text('demo.position', null, 'Demo position');
      Object.assign(dot.style, {
        width: '16px', height: '16px', borderRadius: '50%', background: 'var(--accent, #e8743b)',
        border: '2px solid #fff', boxShadow: '0 0 0 1px rgba(0,0,0,0.3)',
      });
      marker = new root.maplibregl.Marker({ element: dot }).setLngLat(d.center).addTo(map);
      setTimeout(() => marker.remove(), d.dotMs);
    }
    map.once('moveend', () => {
      const safety = root.LMSafety;
      if (!has(safety, 'checkProtected')) return;
      Promise.resolve(safety.checkProtected(d.center[0], d.center[1])).then(() => {
        if (has(safety, 'demo')) safety.demo();
      }).catch(() => {});
    });
  }

  function setupFeatured(ctx) {
    const map = ctx && ctx.map;
    const d = doc();
    if (!map || !d) return;
    d.querySelectorAll('#sheet [data-go]').forEach((b) => {
      const site = featuredSite(b.getAttribute('data-go'));
      if (site) b.addEventListener('click', () => flyToSite(ctx, map, site));
    });
    const alertBtn = d.getElementById('demoAlert');
    if (alertBtn) alertBtn.addEventListener('click', () => demoAlert(map));
    setupPeek(map);
  }

  // Location: the library's geolocate control where the web view can locate; else a
  // button that says why it cannot.
  function addLocationControl(ctx) {
    const map = ctx && ctx.map;
    const gl = root.maplibregl;
    if (!map || !gl) return;
    const nav = root.navigator;
    const kind = locationKind(Boolean(root.isSecureContext), Boolean(nav && 'geolocation' in nav) && typeof gl.GeolocateControl === 'function');
    if (kind === 'geolocate') {
      const control = new gl.GeolocateControl({
        positionOptions: { enableHighAccuracy: true },
        trackUserLocation: true,
        showUserHeading: true,
        fitBoundsOptions: { maxZoom: 16 },
      });
      control.on('geolocate', (pos) => {
        const c = pos && pos.coords;
        if (!c) return;
        const safety = root.LMSafety;
        if (has(safety, 'checkProtected')) safety.checkProtected(c.longitude, c.latitude);
        if (root.LM) root.LM.lastFix = { lon: c.longitude, lat: c.latitude, accuracy: c.accuracy, t: Date.now() };
      });
      map.addControl(control, 'top-right');
      LMApp.geolocate = control;
      return;
    }
    const box = doc().createElement('div');
    box.className = 'maplibregl-ctrl maplibregl-ctrl-group';
    const btn = doc().createElement('button');
    btn.type = 'button';
    btn.className = 'maplibregl-ctrl-geolocate';
    btn.setAttribute('data-lm-own', '');
    const icon = doc().createElement('span');
    icon.className = 'maplibregl-ctrl-icon';
    icon.setAttribute('aria-hidden', 'true');
    btn.appendChild(icon);
    const label = () => {
      const t = text('loc.show', null, 'Show your location');
      btn.title = t;
      btn.setAttribute('aria-label', t);
    };
    label();
    root.addEventListener('lm-languagechange', label);
    btn.addEventListener('click', () => {
      const toast = root.LM && root.LM.toast;
      if (typeof toast === 'function') toast(() => text('loc.https'));
    });
    box.appendChild(btn);
    map.addControl({ onAdd: () => box, onRemove: () => box.remove() }, 'top-right');
  }

  Object.assign(LMApp, {
    FEATURED: FEATURED, DEMO_ALERT: DEMO_ALERT, TILT_TO: TILT_TO, TILT_BELOW: TILT_BELOW,
    featuredSite: featuredSite, exaggerationOf: exaggerationOf, exaggerationLabel: exaggerationLabel,
    terrainPlan: terrainPlan, locationKind: locationKind, peekPlan: peekPlan, lidarLayerIds: lidarLayerIds,
    refreshExaggeration: refreshExaggeration, terrainStep: terrainStep, setup3D: setup3D,
    setupFeatured: setupFeatured, addLocationControl: addLocationControl,
  });

  if (typeof module !== 'undefined' && module.exports) module.exports = LMApp;
}(typeof window !== 'undefined' ? window : globalThis));

'use strict';
// LiDAR view switching: the view, the LiDAR switch and the strength, the one apply step
// that brings every LiDAR layer in line with them, the note under the view buttons and
// the reveal signals for the engagement prompts. The rules are pure functions at the
// top (tested in node); the page side below only reads the map and the panel and
// writes what the rules decide.
(function (root) {
  const LMApp = root.LMApp = root.LMApp || {};

  const VIEWS = Object.freeze(['national', 'hillshade', 'detail', 'slrm', 'svf', 'combined']);
  // The enhanced layers start at this zoom (their layers' minzoom); below it only the
  // national shading shows, which is what the zoom hint says.
  const PRO_ZOOM = 13.5;
  const START = Object.freeze({ view: 'national', lidarOn: true, strength: 0.85 });

  function isView(v) {
    return VIEWS.indexOf(v) >= 0;
  }

  // Visibility and opacity of every LiDAR layer that exists. National layers stay on
  // under the enhanced ones, so the national shading fills in below the enhanced zoom
  // and outside the enhanced areas.
  // o: lidarOn, hd (a high-detail terrain selected), view, strength, national (ids),
  //    triples ({ view, id }), exists (id -> boolean)
  function layerPlan(o) {
    const shown = Boolean(o.lidarOn) && !o.hd;
    const exists = typeof o.exists === 'function' ? o.exists : () => true;
    const out = [];
    (o.national || []).forEach((id) => {
      if (exists(id)) out.push({ id: id, visible: shown, opacity: o.strength });
    });
    (o.triples || []).forEach((t) => {
      if (exists(t.id)) out.push({ id: t.id, visible: shown && t.view === o.view, opacity: o.strength });
    });
    return out;
  }

  // The keys of the view note, in order; the page joins their texts with a space.
  // o: hd, view, online, inArea (an enhanced area at the map centre), zoom, areaKey
  //    (key -> the version naming the areas switched on)
  function noteKeys(o) {
    if (o.hd) return ['hd.note'];
    const view = isView(o.view) ? o.view : START.view;
    const keys = ['note.' + view];
    if (view === 'national') return keys;
    if (o.online === false) keys.push('note.proOffline');
    else if (o.inArea) keys.push(o.zoom < PRO_ZOOM ? 'note.proZoom' : 'note.proFirst');
    else keys.push(typeof o.areaKey === 'function' ? o.areaKey('note.proOutside') : 'note.proOutside');
    return keys;
  }

  // The strength from the slider's value (0 to 100); anything unreadable keeps `fallback`.
  function strengthFrom(value, fallback) {
    const n = typeof value === 'number' ? value : parseFloat(value);
    if (!Number.isFinite(n)) return fallback;
    return Math.min(1, Math.max(0, n / 100));
  }

  // The layers whose tiles count as the chosen view having appeared.
  function revealCandidates(view, national, triples) {
    if (view === 'national') return (national || []).slice();
    return (triples || []).filter((t) => t.view === view).map((t) => t.id);
  }

  // Whether the map's idle moment is the reveal the user asked for.
  // o: usShown (the US notice took this moment), pending, lidarOn, zoom, candidates,
  //    loaded (Set of source ids that loaded a tile since the movement began),
  //    sourceExists (id -> boolean), sourceLoaded (id -> boolean)
  function revealNow(o) {
    if (o.usShown || !o.pending || !o.lidarOn || !(o.zoom >= PRO_ZOOM)) return false;
    return (o.candidates || []).some((id) => o.loaded.has(id) && o.sourceExists(id) && o.sourceLoaded(id));
  }

  // The high-detail control's "selected" answer, whether it is given as a flag or an operation.
  function hdActive(hd) {
    if (!hd) return false;
    return typeof hd.active === 'function' ? Boolean(hd.active()) : Boolean(hd.active);
  }

  // ---- The page's side.

  function has(obj, name) {
    return Boolean(obj) && typeof obj[name] === 'function';
  }

  function text(key, params, fallback) {
    return typeof LMApp.t === 'function' ? LMApp.t(key, params, fallback) : (fallback === undefined ? key : fallback);
  }

  function percent(strength) {
    const i = root.LMI18n;
    if (i && typeof i.number === 'function') return i.number(strength, { style: 'percent', maximumFractionDigits: 0 });
    return Math.round(strength * 100) + '%';
  }

  function map() {
    return root.LM && root.LM.map ? root.LM.map : null;
  }

  function nationalIds() {
    const list = Array.isArray(root.NATIONAL) ? root.NATIONAL : [];
    return list.map((rec) => rec.id);
  }

  function triples() {
    return LMApp.lidar && Array.isArray(LMApp.lidar.triples) ? LMApp.lidar.triples : [];
  }

  function online() {
    return !(root.navigator && root.navigator.onLine === false);
  }

  function areaKeyOf(key) {
    const R = LMApp.rules;
    if (!R || typeof R.areaKey !== 'function') return key;
    const sw = typeof R.areaSwitches === 'function' ? R.areaSwitches(LMApp.config || root.LYNMERE || {}) : null;
    return R.areaKey(key, sw);
  }

  const state = { view: START.view, lidarOn: START.lidarOn, strength: START.strength };

  function hdControl() {
    return LMApp.highDetail || null;
  }

  function noteText(m) {
    const c = m.getCenter();
    const area = typeof LMApp.proArea === 'function' ? LMApp.proArea([c.lng, c.lat]) : null;
    const keys = noteKeys({
      hd: hdActive(hdControl()), view: state.view, online: online(), inArea: Boolean(area), zoom: m.getZoom(), areaKey: areaKeyOf,
    });
    return keys.map((k) => text(k)).join(' ');
  }

  function updateNote() {
    const m = map();
    const el = root.document && root.document.getElementById('viewNote');
    if (!m || !el) return;
    const t = noteText(m);
    if (el.textContent !== t) el.textContent = t;
  }

  function refreshValues() {
    const opv = root.document && root.document.getElementById('opv');
    if (opv) opv.textContent = percent(state.strength);
    if (has(LMApp, 'refreshExaggeration')) LMApp.refreshExaggeration();
  }

  function apply() {
    const m = map();
    if (!m) return;
    // 1. The base map first: offline it falls back to topo.
    if (has(LMApp, 'applyBase')) LMApp.applyBase();
    // 2. The high-detail terrain, when one is selected, replaces the default shading.
    const hd = hdControl();
    if (has(hd, 'sync')) hd.sync(state.lidarOn, state.strength);
    const H = hdActive(hd);
    // 3, 4. National and enhanced layers.
    layerPlan({
      lidarOn: state.lidarOn, hd: H, view: state.view, strength: state.strength,
      national: nationalIds(), triples: triples(), exists: (id) => Boolean(m.getLayer(id)),
    }).forEach((p) => {
      const vis = p.visible ? 'visible' : 'none';
      if (m.getLayoutProperty(p.id, 'visibility') !== vis) m.setLayoutProperty(p.id, 'visibility', vis);
      m.setPaintProperty(p.id, 'raster-opacity', p.opacity);
    });
    // 5. The overlay layers' national packs follow the same switch and strength.
    const layers = root.LM && root.LM.layers;
    if (has(layers, 'applyNational')) layers.applyNational({ lidarOn: state.lidarOn && !H, opacity: state.strength });
    // 6, 7. Note and shown values.
    updateNote();
    refreshValues();
    // 8. 3D.
    if (has(LMApp, 'terrainStep')) LMApp.terrainStep(m);
  }

  function markView(v) {
    const seg = root.document && root.document.getElementById('view');
    if (!seg) return;
    seg.querySelectorAll('button[data-v]').forEach((b) => b.classList.toggle('on', b.getAttribute('data-v') === v));
  }

  function setView(v) {
    if (isView(v)) state.view = v;
  }

  // Reveal signals to the engagement prompts.
  const reveal = { pending: false, own: false, loaded: new Set() };

  function requestReveal(own) {
    reveal.pending = true;
    reveal.own = own !== false;
  }

  function engagement() {
    return root.LMEngagement || null;
  }

  function usAt(m) {
    const e = engagement();
    if (!has(e, 'usAt')) return false;
    const c = m.getCenter();
    return Boolean(e.usAt(c.lng, c.lat));
  }

  function trackReveals(m) {
    m.on('movestart', () => { reveal.loaded = new Set(); });
    m.on('sourcedata', (ev) => { if (ev && ev.tile && ev.sourceId) reveal.loaded.add(ev.sourceId); });
    m.on('dragend', () => requestReveal(true));
    m.on('idle', () => {
      const usShown = usAt(m);
      const ok = revealNow({
        usShown: usShown, pending: reveal.pending, lidarOn: state.lidarOn, zoom: m.getZoom(),
        candidates: revealCandidates(state.view, nationalIds(), triples()), loaded: reveal.loaded,
        sourceExists: (id) => Boolean(m.getSource(id)), sourceLoaded: (id) => m.isSourceLoaded(id),
      });
      if (!ok) return;
      reveal.pending = false;
      const e = engagement();
      if (has(e, 'reveal')) e.reveal(reveal.own);
    });
    m.on('moveend', () => usAt(m));
    m.on('error', (ev) => {
      const err = ev && ev.error;
      if (err && err.name === 'AbortError') return;
      const e = engagement();
      if (has(e, 'error')) e.error();
    });
    const atLoad = () => usAt(m);
    if (root.document.readyState === 'complete') atLoad();
    else root.addEventListener('load', atLoad, { once: true });
  }

  // The panel rows of the view state, the note's own redraws and reveal tracking.
  function setupPanel(ctx) {
    const m = ctx && ctx.map;
    const doc = root.document;
    if (!m || !doc) return;
    const seg = doc.getElementById('view');
    if (seg) {
      seg.querySelectorAll('button[data-v]').forEach((b) => b.addEventListener('click', () => {
        const v = b.getAttribute('data-v');
        if (!isView(v)) return;
        markView(v);
        const hd = hdControl();
        if (has(hd, 'reset')) hd.reset();
        setView(v);
        requestReveal(true);
        apply();
      }));
    }
    const lidar = doc.getElementById('lidarOn');
    if (lidar) {
      lidar.checked = state.lidarOn;
      lidar.addEventListener('change', () => { state.lidarOn = lidar.checked; apply(); });
    }
    const op = doc.getElementById('op');
    if (op) {
      op.value = String(Math.round(state.strength * 100));
      const follow = () => { state.strength = strengthFrom(op.value, state.strength); apply(); };
      op.addEventListener('input', follow);
      op.addEventListener('change', follow);
    }
    if (has(LMApp, 'setup3D')) LMApp.setup3D(ctx);
    m.on('moveend', updateNote);
    root.addEventListener('lm-languagechange', () => { updateNote(); refreshValues(); });
    trackReveals(m);
    refreshValues();
  }

  LMApp.viewState = {
    apply: apply,
    setView: setView,
    markView: markView,
    get view() { return state.view; },
    get lidarOn() { return state.lidarOn; },
    get strength() { return state.strength; },
  };

  Object.assign(LMApp, {
    VIEWS: VIEWS, PRO_ZOOM: PRO_ZOOM, VIEW_START: START,
    layerPlan: layerPlan, noteKeys: noteKeys, strengthFrom: strengthFrom,
    revealCandidates: revealCandidates, revealNow: revealNow, hdActive: hdActive,
    setupPanel: setupPanel, requestReveal: requestReveal,
    nationalIds: nationalIds, lidarTriples: triples,
  });

  if (typeof module !== 'undefined' && module.exports) module.exports = LMApp;
}(typeof window !== 'undefined' ? window : globalThis));

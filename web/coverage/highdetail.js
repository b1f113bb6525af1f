// LMHighDetail: the optional high-detail terrain. The built-in catalogue's survey
// footprints are refreshed from the API server's catalogue (kept in local storage for
// the next start without a connection); the "Optional terrain" selector in the panel
// offers the available groups, and the selected group's layers replace the default
// shading while LiDAR is shown. A note and a map status line describe the surveys under
// the map centre. Offline areas, shares, prints and the rules panel ask the same object.
import {
  CATALOGUE_KEY, availableLayers, groups, groupOf, applyCatalogue, unionBounds, footprintsAt, noteAndStatus,
  provenance as provenanceOf, enabled, layerId,
} from './highdetail-rules.js';
import { overlayAnchor } from '../lidar/style.js';
import { esc } from '../i18n/service.js';
import { BODY_LIMITS, bodyTooLarge, readCapped } from '../shared/body.js';

const FETCH_MS = 5000;

// The map source's credit: each credit followed by a link to its licence.
function attributionHtml(entry) {
  return entry.attributions.map((a) => esc(a.credit) +
    (a.licence ? ` <a href="${esc(a.licence)}" target="_blank" rel="noopener noreferrer">Licence</a>` : '')).join(' ');
}

/**
 * @param {object} o
 * @param {object} o.data the built-in catalogue (LMHighDetailData)
 */
export function createHighDetail({ data }) {
  let catalogue = { ...data };
  let selected = '';
  let view = null;
  let map = null;
  let config = {};

  const available = (cfg) => availableLayers(cfg || config, catalogue);
  const selectedLayers = () => (selected ? available().filter(([id]) => groupOf(id) === selected) : []);
  const viewBox = () => {
    if (!map) return null;
    const b = map.getBounds();
    return [b.getWest(), b.getSouth(), b.getEast(), b.getNorth()];
  };

  const api = {
    enabled,
    available,
    sources: () => selectedLayers(),
    provenance: (box) => provenanceOf(selectedLayers(), box === undefined ? viewBox() : box),
    get selected() { return selected; },
    get layerIds() { return available().map(([id]) => layerId(id)); },
    offlineViews: () => selectedLayers().map(([id]) => `hd:${id}`),
    offlineSpecs: (views) => available().filter(([id]) => Array.isArray(views) && views.includes(`hd:${id}`))
      .map(([id, e]) => ({ id: layerId(id), maxzoom: e.maxzoom, rasters: e.rasters.map((r) => ({ ...r })) })),
    label: (id) => (catalogue[id] ? catalogue[id].label : ''),
    attach,
    // Completes once the attached control has its catalogue and its map layers.
    ready: null,
  };

  async function fetchCatalogue(win, url) {
    const ctrl = new win.AbortController();
    const timer = win.setTimeout(() => ctrl.abort(), FETCH_MS);
    try {
      const res = await win.fetch(url, { signal: ctrl.signal, credentials: 'omit' });
      if (!res.ok) throw new Error(`catalogue ${res.status}`);
      const { bytes, over } = await readCapped(res, BODY_LIMITS.json);
      if (over) throw bodyTooLarge(BODY_LIMITS.json);
      const text = new TextDecoder().decode(bytes);
      const json = JSON.parse(text);
      try { win.localStorage.setItem(CATALOGUE_KEY, text); } catch { /* the copy is only for the next start */ }
      return json;
    } catch {
      try { return JSON.parse(win.localStorage.getItem(CATALOGUE_KEY)); } catch { return null; }
    } finally {
      win.clearTimeout(timer);
    }
  }

  /**
   * Builds the selector and the status line; the layers follow once the style and the
   * catalogue are in.
   * @param {object} o
   * @param {object} o.map
   * @param {Promise} o.styleLoaded settles at the map's first load
   * @param {object} o.config the page configuration (its switches)
   * @param {Function} o.wrap the tile store's wrap
   * @param {object} o.paths the API gateway's paths (highDetail, highDetailCatalogue)
   * @param {Function} o.apply the app core's apply
   * @param {Document} o.doc
   * @param {Window} o.win
   * @param {object} o.i18n the string service (t, number, date)
   */
  function attach(o) {
    map = o.map;
    config = o.config || {};
    const { doc, win, i18n, wrap, paths } = o;
    const t = i18n.t;
    let lidarOn = true;

    const row = doc.createElement('div');
    row.className = 'row hd-row';
    row.hidden = true;
    const label = doc.createElement('label');
    label.htmlFor = 'highDetail';
    label.className = 'lbl';
    const select = doc.createElement('select');
    select.id = 'highDetail';
    const note = doc.createElement('p');
    note.id = 'highDetailNote';
    note.className = 'note';
    note.setAttribute('aria-live', 'polite');
    note.hidden = true;
    row.append(label, select, note);
    doc.getElementById('viewNote').after(row);

    const box = doc.createElement('div');
    box.id = 'highDetailStatus';
    box.className = 'maplibregl-ctrl hd-status';
    box.setAttribute('aria-live', 'polite');
    box.hidden = true;
    map.addControl({ onAdd: () => box, onRemove: () => box.remove() }, 'bottom-right');

    function fillOptions() {
      const list = groups(available());
      if (selected && !list.some((g) => g.id === selected)) selected = '';
      select.textContent = '';
      const none = doc.createElement('option');
      none.value = '';
      none.textContent = t('hd.default');
      select.appendChild(none);
      for (const g of list) {
        const opt = doc.createElement('option');
        opt.value = g.id;
        opt.textContent = g.label;
        select.appendChild(opt);
      }
      select.value = selected;
      row.hidden = list.length === 0;
    }

    function words() {
      label.textContent = t('hd.label');
      select.setAttribute('aria-label', t('hd.aria'));
      if (select.options[0]) select.options[0].textContent = t('hd.default');
    }

    function redraw() {
      const layers = selectedLayers();
      note.hidden = !selected;
      box.hidden = !(selected && lidarOn);
      if (!selected) return;
      const c = map.getCenter();
      const texts = noteAndStatus(layers, footprintsAt(layers, c.lng, c.lat), t, i18n);
      note.textContent = texts.note;
      box.textContent = texts.status;
    }

    const control = {
      reset() {
        selected = '';
        select.value = '';
        redraw();
      },
      get active() { return selected !== ''; },
      sources: api.sources,
      provenance: api.provenance,
      sync(on, strength) {
        lidarOn = Boolean(on);
        const shown = new Set(selectedLayers().map(([id]) => layerId(id)));
        for (const id of Object.keys(catalogue).map(layerId)) {
          if (!map.getLayer(id)) continue;
          const vis = lidarOn && shown.has(id) ? 'visible' : 'none';
          if (map.getLayoutProperty(id, 'visibility') !== vis) map.setLayoutProperty(id, 'visibility', vis);
          if (Number.isFinite(strength)) map.setPaintProperty(id, 'raster-opacity', strength);
        }
        redraw();
      },
    };

    select.addEventListener('change', () => {
      selected = select.value;
      o.apply();
    });
    win.addEventListener('lm-languagechange', () => { words(); redraw(); });
    // Only the note and the status follow the map centre. Applying the whole view here would
    // also run its 3D step and tilt back a map the user has just flattened.
    map.on('moveend', redraw);
    fillOptions();
    words();

    const styleLoaded = o.styleLoaded;
    api.ready = Promise.all([styleLoaded, fetchCatalogue(win, paths.highDetailCatalogue())]).then(([, json]) => {
      const refreshed = applyCatalogue(data, config, json);
      if (refreshed) catalogue = refreshed;
      fillOptions();
      words();
      for (const [id, entry] of available()) {
        const lid = layerId(id);
        if (map.getSource(lid)) continue;
        map.addSource(lid, {
          type: 'raster', tileSize: 256, minzoom: 14, maxzoom: entry.maxzoom, bounds: unionBounds(entry.rasters),
          attribution: attributionHtml(entry), tiles: [wrap(lid, paths.highDetail(id), true, null, true)],
        });
        map.addLayer({
          id: lid, type: 'raster', source: lid, minzoom: 13.5,
          layout: { visibility: 'none' }, paint: { 'raster-fade-duration': 0 },
        }, overlayAnchor((l) => Boolean(map.getLayer(l))));
      }
      o.apply();
      return true;
    });
    view = control;
    return control;
  }

  api.control = () => view;
  return api;
}

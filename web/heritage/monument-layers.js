// The red monument layers: their style (placed in the map's layer order at creation),
// the panel switch, the loading of the monuments in view and the popup of a monument.
import { inEnglandBox } from './geometry.js';
import { isHistoricEnglandLink } from './links.js';

export const SM_COLOUR = '#d93025';
export const SM_CREDIT = 'Scheduled Monuments © Historic England (OGL v3)';
export const SM_LAYERS = Object.freeze(['sm-fill', 'sm-line', 'sm-label']);
export const SM_STORE_KEY = 'smOn';
export const SM_MIN_ZOOM = 11;
const LOAD_DELAY_MS = 250;

// "smOn" as stored: "0" is off; absent, "1" or anything else shows the monuments.
export function smOnFrom(stored) {
  return stored !== '0';
}

const visibility = (on) => (on ? 'visible' : 'none');

/** The source `sm` (empty until the first load) and its three layers. */
export function monumentStyle(on) {
  const vis = visibility(on);
  return {
    source: { type: 'geojson', data: { type: 'FeatureCollection', features: [] }, attribution: SM_CREDIT },
    layers: {
      fill: {
        id: 'sm-fill', type: 'fill', source: 'sm', minzoom: SM_MIN_ZOOM, layout: { visibility: vis },
        paint: { 'fill-color': SM_COLOUR, 'fill-opacity': 0.18 },
      },
      line: {
        id: 'sm-line', type: 'line', source: 'sm', minzoom: SM_MIN_ZOOM, layout: { visibility: vis },
        paint: { 'line-color': SM_COLOUR, 'line-width': 2 },
      },
      label: {
        id: 'sm-label', type: 'symbol', source: 'sm', minzoom: 14.5,
        layout: {
          visibility: vis, 'text-field': ['get', 'Name'], 'text-size': 11, 'text-max-width': 12, 'text-font': ['NotoSans-Regular'],
        },
        paint: { 'text-color': '#ffffff', 'text-halo-color': SM_COLOUR, 'text-halo-width': 1.5 },
      },
    },
  };
}

// The map bounds as the loader compares them: west, south, east, north to 3 decimals.
export function boundsText(b) {
  return [b.getWest(), b.getSouth(), b.getEast(), b.getNorth()].map((v) => v.toFixed(3)).join(',');
}

// Whether the view wants monuments loaded.
export function wantsMonuments(on, zoom, lon, lat) {
  return on && zoom >= SM_MIN_ZOOM && inEnglandBox(lon, lat);
}

/**
 * The popup content of a monument feature: title, name, the legal text and, only for a
 * secure link to Historic England, the list entry.
 */
export function monumentPopup(doc, t, props) {
  const el = doc.createElement('div');
  el.className = 'sm-popup';
  const title = doc.createElement('strong');
  title.textContent = t('sm.popupTitle');
  const name = doc.createElement('p');
  name.textContent = props.Name || t('sm.listEntry', { entry: String(props.ListEntry) });
  const text = doc.createElement('p');
  text.textContent = t('sm.popupText');
  el.append(title, name, text);
  if (isHistoricEnglandLink(props.hyperlink)) {
    const p = doc.createElement('p');
    const a = doc.createElement('a');
    a.href = new URL(props.hyperlink).href;
    a.target = '_blank';
    a.rel = 'noopener';
    a.textContent = t('sm.listEntry', { entry: String(props.ListEntry) });
    p.appendChild(a);
    el.appendChild(p);
  }
  return el;
}

/**
 * @param {object} o
 * @param {object} o.LM the app core object (map, showMapPopup)
 * @param {Document} o.doc
 * @param {Window} o.win
 * @param {Function} o.t
 * @param {object} o.data the monument data (cachedMonuments)
 * @param {object} o.hooks measuring, overlayPopup, overlayPopupOpen
 * @param {boolean} o.on the switch as it started
 */
export function attachMonumentLayers({ LM, doc, win, t, data, hooks, on }) {
  const map = LM.map;
  let shown = on;
  let lastLoaded = '';
  let timer = null;
  let generation = 0;

  async function load() {
    const c = map.getCenter();
    if (!wantsMonuments(shown, map.getZoom(), c.lng, c.lat) || !map.getSource('sm')) return;
    const bounds = map.getBounds();
    const text = boundsText(bounds);
    if (text === lastLoaded) return;
    const gen = ++generation;
    const fc = await data.cachedMonuments([bounds.getWest(), bounds.getSouth(), bounds.getEast(), bounds.getNorth()]);
    if (!fc || gen !== generation) return;
    map.getSource('sm').setData(fc);
    lastLoaded = text;
  }

  function schedule() {
    win.clearTimeout(timer);
    timer = win.setTimeout(load, LOAD_DELAY_MS);
  }

  LM.styleLoaded.then(schedule);
  map.on('moveend', schedule);

  // The switch: the map layers only; the alert and the notes work either way.
  const row = doc.getElementById('smRow');
  const box = doc.getElementById('smOn');
  const smNote = doc.getElementById('smNote');
  box.checked = shown;
  smNote.hidden = shown;
  row.hidden = false;
  box.addEventListener('change', () => {
    shown = box.checked;
    try { win.localStorage.setItem(SM_STORE_KEY, shown ? '1' : '0'); } catch { /* storage refused: holds for this page */ }
    for (const id of SM_LAYERS) if (map.getLayer(id)) map.setLayoutProperty(id, 'visibility', visibility(shown));
    smNote.hidden = shown;
    if (shown) {
      lastLoaded = '';
      win.clearTimeout(timer);
      load();
    }
  });

  // The popup of a monument under a click.
  let popup = null;
  let last = null;
  function show(ev, props) {
    if (popup) popup.remove();
    popup = null;
    const content = monumentPopup(doc, t, props);
    if (hooks.overlayPopup(ev, content)) return;
    popup = LM.showMapPopup(ev, content);
  }
  map.on('click', (ev) => {
    if (hooks.measuring() || !map.getLayer('sm-fill')) return;
    const hit = map.queryRenderedFeatures(ev.point, { layers: ['sm-fill'] })[0];
    last = hit ? { ev, props: { ...hit.properties } } : null;
    if (last) show(ev, last.props);
  });
  win.addEventListener('lm-languagechange', () => {
    if (last && ((popup && popup.isOpen()) || hooks.overlayPopupOpen())) show(last.ev, last.props);
  });
}

// The list `#offList` of saved areas (size, date, completeness, Retry, Show, Delete and
// the history notes), the note `#offNote` when there are none, and the areas' outlines on
// the map. Drawn at start, after every save, retry and delete, and on language change.
import * as Plan from './areas-plan.js';
import { sizeText } from './areas-picker.js';

const OUTLINES = 'offline-areas';
const CONFIRM_MS = 3000;

// The areas as GeoJSON rectangles, for the outline layer.
export function outlineData(list) {
  return {
    type: 'FeatureCollection',
    features: list.map((a) => {
      const [w, s, e, n] = a.bbox;
      return {
        type: 'Feature',
        properties: { name: a.name },
        geometry: { type: 'Polygon', coordinates: [[[w, s], [e, s], [e, n], [w, n], [w, s]]] },
      };
    }),
  };
}

/**
 * @param {object} o
 * @param {object} o.LM the app core (map, minimiseSheet)
 * @param {object} o.areas the offline areas
 * @param {Document} o.doc
 * @param {Window} o.win
 * @param {object} o.i18n the string service
 * @param {object} o.hooks the app core's hooks
 * @param {Function} o.onRetry called with an area record when its Retry is pressed
 */
export function createAreaList({ LM, areas, doc, win, i18n, hooks, onRetry }) {
  const t = i18n.t;
  const listEl = doc.getElementById('offList');
  const noteEl = doc.getElementById('offNote');
  const map = LM.map;
  // Delete buttons pressed once, by area id: until when a second press deletes.
  const confirming = new Map();
  let shown = [];
  let seq = 0;

  // ---- outlines -------------------------------------------------------------------

  // The outline layer is added once the style has loaded; until then draws only remember.
  let styleReady = false;
  function drawOutlines() {
    if (!styleReady) return;
    const data = outlineData(shown);
    const source = map.getSource(OUTLINES);
    if (source) {
      source.setData(data);
      return;
    }
    map.addSource(OUTLINES, { type: 'geojson', data });
    map.addLayer({
      id: OUTLINES, type: 'line', source: OUTLINES, minzoom: 8,
      paint: { 'line-color': '#e8a33d', 'line-width': 1.5, 'line-dasharray': [3, 2], 'line-opacity': 0.8 },
    });
  }
  LM.styleLoaded.then(() => { styleReady = true; drawOutlines(); });

  // ---- rows -----------------------------------------------------------------------

  function actionButton(act, text) {
    const b = doc.createElement('button');
    b.type = 'button';
    b.dataset.act = act;
    b.textContent = text;
    return b;
  }

  function deleteLabel(button, area) {
    const on = (confirming.get(area.id) || 0) > Date.now();
    button.textContent = on ? t('off.deleteConfirm') : t('off.delete');
    button.classList.toggle('on', on);
    button.setAttribute('aria-label', t('off.deleteAria', { name: area.name }));
  }

  async function pressDelete(button, area) {
    if ((confirming.get(area.id) || 0) > Date.now()) {
      confirming.delete(area.id);
      button.disabled = true;
      try {
        await areas.deleteArea(area.id);
      } catch (err) {
        console.error('Offline area not deleted', err);
      }
      draw();
      return;
    }
    confirming.set(area.id, Date.now() + CONFIRM_MS);
    deleteLabel(button, area);
    win.setTimeout(() => {
      if ((confirming.get(area.id) || 0) <= Date.now()) confirming.delete(area.id);
      if (button.isConnected) deleteLabel(button, area);
    }, CONFIRM_MS);
  }

  function show(area, status) {
    const [w, s, e, n] = area.bbox;
    map.fitBounds([[w, s], [e, n]], { padding: 30, duration: 1200 });
    LM.minimiseSheet();
    map.once('idle', () => { if (status.complete) hooks.success('offline_reopened'); });
  }

  function note(text) {
    const p = doc.createElement('p');
    p.className = 'note';
    p.textContent = text;
    return p;
  }

  function row(area) {
    const status = Plan.areaStatus(area, areas.running());
    const el = doc.createElement('div');
    el.className = 'off-area';
    el.dataset.id = area.id;
    const name = doc.createElement('b');
    name.textContent = area.name;
    const parts = [sizeText(i18n, area.bytes), i18n.date(area.created)];
    if (status.missing) parts.push(t('off.missing', { count: status.missing }));
    else if (status.incomplete) parts.push(t('off.incomplete'));
    const small = doc.createElement('div');
    small.className = 'small';
    small.textContent = parts.join(' · ');

    const acts = doc.createElement('div');
    acts.className = 'acts';
    if (status.retry) {
      const retry = actionButton('retry', t('off.retry'));
      retry.addEventListener('click', () => onRetry(area, retry));
      acts.append(retry);
    }
    const go = actionButton('go', t('off.show'));
    go.addEventListener('click', () => show(area, status));
    const del = actionButton('del', t('off.delete'));
    deleteLabel(del, area);
    del.addEventListener('click', () => pressDelete(del, area));
    acts.append(go, del);

    el.append(name, small, acts);
    if (status.damaged) el.append(note(t('off.repairRequired')));
    for (const snap of area.sourceSnapshot) {
      el.append(note(Plan.snapshotLine(snap, t('history.imprint')) || t('off.repairRequired')));
    }
    return el;
  }

  function render() {
    listEl.replaceChildren(...shown.map(row));
    noteEl.hidden = shown.length > 0;
    noteEl.textContent = shown.length ? '' : t('off.empty');
  }

  // Reads the areas again and redraws; a draw overtaken by a later one is dropped.
  async function draw() {
    const mine = ++seq;
    let list;
    try {
      list = await areas.checkedAreas();
    } catch (err) {
      console.error('Offline areas unreadable', err);
      list = [];
    }
    if (mine !== seq) return;
    shown = list;
    render();
    drawOutlines();
  }

  win.addEventListener('lm-languagechange', render);

  return { draw, render };
}

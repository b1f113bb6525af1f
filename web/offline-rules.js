'use strict';
// Pure decisions of the tile store: tile geometry, URL filling, IGN's no-data answer,
// the tile budget, record content equality, pixel rules. No DOM, storage or timers here,
// so every rule runs in node as well as in the page.
/* exported LMOfflineRules */
var LMOfflineRules = (function () {
  const R = 20037508.342789244;
  const LOG_LIMIT = 512;
  const IGN_BODY_LIMIT = 512;
  // IGN answers a tile it has no data for with exactly this report (and status 404).
  const IGN_NO_DATA_XML = '<ExceptionReport xmlns="http://www.opengis.net/ows/1.1">' +
    '<Exception exceptionCode="Not Found" >No data found</Exception></ExceptionReport>';
  const QUOTA_CODES = ['quota_minute', 'quota_day', 'quota_unavailable'];
  const WAIT_MIN_S = 1;
  const WAIT_MAX_S = 86400;
  const WAIT_DEFAULT_S = 60;
  const TOAST_GAP_MS = 60000;

  function tileKey(source, z, x, y) {
    return source + '/' + z + '/' + x + '/' + y;
  }

  // Latitude in degrees of the northern edge of tile row t at n = 2^z rows.
  function rowLat(t, n) {
    return Math.atan(Math.sinh(Math.PI * (1 - 2 * t / n))) * 180 / Math.PI;
  }

  function tileBounds(z, x, y) {
    const n = Math.pow(2, z);
    return [x / n * 360 - 180, rowLat(y + 1, n), (x + 1) / n * 360 - 180, rowLat(y, n)];
  }

  function tileCentre(z, x, y) {
    const n = Math.pow(2, z);
    return [(x + 0.5) / n * 360 - 180,
      Math.atan(Math.sinh(Math.PI - 2 * Math.PI * (y + 0.5) / n)) * 180 / Math.PI];
  }

  // Web Mercator extent in metres as "minX,minY,maxX,maxY"; String() gives the
  // shortest decimal that reads back to the same number.
  function bbox3857(z, x, y) {
    const s = 2 * R / Math.pow(2, z);
    const minX = x * s - R;
    const maxY = R - y * s;
    return [minX, maxY - s, minX + s, maxY].map(String).join(',');
  }

  function fillTemplate(tpl, z, x, y) {
    return String(tpl).replace('{z}', String(z)).replace('{x}', String(x))
      .replace('{y}', String(y)).replace('{bbox-epsg-3857}', bbox3857(z, x, y));
  }

  // Strict overlap of two [west, south, east, north] boxes.
  function boxesOverlap(a, b) {
    return a[0] < b[2] && a[2] > b[0] && a[1] < b[3] && a[3] > b[1];
  }

  function ringsBox(rings) {
    const box = [Infinity, Infinity, -Infinity, -Infinity];
    for (const ring of rings) {
      for (let i = 0; i + 1 < ring.length; i += 2) {
        if (ring[i] < box[0]) box[0] = ring[i];
        if (ring[i] > box[2]) box[2] = ring[i];
        if (ring[i + 1] < box[1]) box[1] = ring[i + 1];
        if (ring[i + 1] > box[3]) box[3] = ring[i + 1];
      }
    }
    return box;
  }

  // Fraction of the world's height from the top edge to latitude lat (Web Mercator).
  function mercatorRow(lat) {
    const phi = lat * Math.PI / 180;
    return (1 - Math.log(Math.tan(phi) + 1 / Math.cos(phi)) / Math.PI) / 2;
  }

  // Pixel coordinates of a [lon, lat, ...] ring inside tile (z, x, y) drawn w × h.
  function ringPixels(ring, z, x, y, w, h) {
    const n = Math.pow(2, z);
    const out = new Array(ring.length);
    for (let i = 0; i + 1 < ring.length; i += 2) {
      out[i] = ((ring[i] + 180) / 360 * n - x) * w;
      out[i + 1] = (mercatorRow(ring[i + 1]) * n - y) * h;
    }
    return out;
  }

  function isXmlType(contentType) {
    const type = String(contentType || '').split(';')[0].trim().toLowerCase();
    return type === 'application/xml' || type === 'text/xml';
  }

  // Whether a response may be IGN's no-data answer before its body is read.
  function mayBeIgnNoData(status, contentType) {
    return status === 404 && isXmlType(contentType);
  }

  function isIgnNoData(status, contentType, bodyText, byteLength) {
    if (!mayBeIgnNoData(status, contentType)) return false;
    if (!(byteLength <= IGN_BODY_LIMIT)) return false;
    return String(bodyText).trim() === IGN_NO_DATA_XML;
  }

  function isBudgetAnswer(status, body) {
    return (status === 429 || status === 503) && !!body && typeof body === 'object' &&
      QUOTA_CODES.indexOf(body.code) >= 0;
  }

  const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
  const IMF_DATE = /^(?:Mon|Tue|Wed|Thu|Fri|Sat|Sun), (\d{2}) ([A-Z][a-z]{2}) (\d{4}) (\d{2}):(\d{2}):(\d{2}) GMT$/;
  const RFC850_DATE = /^(?:Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday), (\d{2})-([A-Z][a-z]{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2}) GMT$/;
  const ASCTIME_DATE = /^(?:Mon|Tue|Wed|Thu|Fri|Sat|Sun) ([A-Z][a-z]{2}) ([ \d]\d) (\d{2}):(\d{2}):(\d{2}) (\d{4})$/;

  // An HTTP date (the preferred form and the two obsolete ones) in ms, else null.
  function httpDate(text) {
    let m = IMF_DATE.exec(text);
    let day, mon, year, hh, mm, ss;
    if (m) {
      [day, mon, year, hh, mm, ss] = m.slice(1);
    } else if ((m = RFC850_DATE.exec(text))) {
      [day, mon, year, hh, mm, ss] = m.slice(1);
      year = Number(year) + (Number(year) < 70 ? 2000 : 1900);
    } else if ((m = ASCTIME_DATE.exec(text))) {
      [mon, day, hh, mm, ss, year] = m.slice(1);
    } else {
      return null;
    }
    const month = MONTHS.indexOf(mon);
    if (month < 0) return null;
    const ms = Date.UTC(Number(year), month, Number(day), Number(hh), Number(mm), Number(ss));
    return Number.isFinite(ms) ? ms : null;
  }

  // Seconds to wait from a Retry-After value: whole seconds, or an HTTP date.
  function retryAfterSeconds(value, now) {
    const text = value == null ? '' : String(value).trim();
    let wait = WAIT_DEFAULT_S;
    if (/^[0-9]+$/.test(text)) {
      wait = Number(text);
    } else {
      const at = httpDate(text);
      if (at !== null) wait = Math.ceil((at - now) / 1000);
    }
    return Math.min(WAIT_MAX_S, Math.max(WAIT_MIN_S, wait));
  }

  function budgetAfter(current, now, retryAfter) {
    return Math.max(current, now + retryAfterSeconds(retryAfter, now) * 1000);
  }

  function toastDue(lastToast, now) {
    return now - lastToast >= TOAST_GAP_MS;
  }

  function revisionFrom(words) {
    return Array.prototype.slice.call(words, 0, 4).map((n) => String(n >>> 0)).join('-');
  }

  function bytesOf(d) {
    if (d instanceof ArrayBuffer) return new Uint8Array(d);
    if (ArrayBuffer.isView(d)) return new Uint8Array(d.buffer, d.byteOffset, d.byteLength);
    return null;
  }

  function sameBytes(a, b) {
    if (a === b) return true;
    const x = bytesOf(a);
    const y = bytesOf(b);
    if (!x || !y || x.length !== y.length) return false;
    for (let i = 0; i < x.length; i++) if (x[i] !== y[i]) return false;
    return true;
  }

  // Whether two stored tile records hold the same content (see the store's writers).
  function sameContent(a, b) {
    if (!a || !b) return false;
    const ra = a.revision != null;
    const rb = b.revision != null;
    if (ra || rb) return ra && rb && a.revision === b.revision;
    return sameBytes(a.d, b.d);
  }

  function withOwner(owners, id) {
    const list = Array.isArray(owners) ? owners.slice() : [];
    if (id != null && list.indexOf(id) < 0) list.push(id);
    return list;
  }

  // Uniform, opaque and dark (each channel at most 16): an empty national tile.
  function isDarkBlank(px) {
    if (px.length < 4) return false;
    const r = px[0], g = px[1], b = px[2], a = px[3];
    if (a !== 255 || r > 16 || g > 16 || b > 16) return false;
    for (let i = 4; i < px.length; i += 4) {
      if (px[i] !== r || px[i + 1] !== g || px[i + 2] !== b || px[i + 3] !== a) return false;
    }
    return true;
  }

  // Makes near-white opaque pixels transparent; answers how many changed.
  function knockPaintedWhite(px) {
    let changed = 0;
    for (let i = 0; i < px.length; i += 4) {
      if (px[i + 3] >= 240 && px[i] >= 245 && px[i + 1] >= 245 && px[i + 2] >= 245) {
        px[i] = 0; px[i + 1] = 0; px[i + 2] = 0; px[i + 3] = 0;
        changed++;
      }
    }
    return changed;
  }

  function blankApplies(blank, z) {
    return blank != null && z >= blank;
  }

  // The square of ancestor (z - i, x >> i, y >> i) that covers tile (z, x, y).
  function ancestorCut(z, x, y, i, width) {
    const f = Math.pow(2, i);
    const side = width / f;
    return { z: z - i, x: x >> i, y: y >> i, sx: (x % f) * side, sy: (y % f) * side, side };
  }

  // Ordered map of the tiles whose last state was "no-data" or "error".
  function createAvailabilityLog(limit) {
    const cap = limit || LOG_LIMIT;
    const entries = new Map();
    return {
      mark(source, z, x, y, state) {
        const key = tileKey(source, z, x, y);
        if (state === 'available') return entries.delete(key);
        entries.delete(key);
        entries.set(key, { source, z, x, y, state, bounds: tileBounds(z, x, y) });
        while (entries.size > cap) entries.delete(entries.keys().next().value);
        return true;
      },
      list() {
        return Array.from(entries.values(), (e) => Object.assign({}, e, { bounds: e.bounds.slice() }));
      },
      get size() { return entries.size; },
    };
  }

  return {
    LOG_LIMIT, IGN_BODY_LIMIT, IGN_NO_DATA_XML, QUOTA_CODES,
    tileKey, tileBounds, tileCentre, bbox3857, fillTemplate, boxesOverlap, ringsBox,
    mercatorRow, ringPixels, isXmlType, mayBeIgnNoData, isIgnNoData, isBudgetAnswer,
    retryAfterSeconds, budgetAfter, toastDue, revisionFrom, sameBytes, sameContent,
    withOwner, isDarkBlank, knockPaintedWhite, blankApplies, ancestorCut,
    createAvailabilityLog,
  };
})();

if (typeof module !== 'undefined') module.exports = LMOfflineRules;

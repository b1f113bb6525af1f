'use strict';
// Pieces shared by the place and heritage gazetteer builds: the search-key normalisation
// (the search engine's), number encoding, record strings, shard filing and the writing of
// a gazetteer folder.
const fs = require('node:fs');
const path = require('node:path');

// The search engine's own normalisation, so the keys written here are the keys it looks up,
// and its search tables (pre-normalised keys and sorted word starts of each shard).
const { norm, compact } = require('../../../web/search/match.js').LMSearchMatch;
const { buildTable } = require('../../../web/search/table.js');

// The folder of the shards' search tables, named in the index for the engine.
const TABLES = 't/';

const b36 = (n) => Math.round(n).toString(36);
const coord = (deg) => b36(deg * 10000);

// Names never carry the field separator; runs of white space collapse so that the
// display text stays tidy.
function cleanName(name) {
  return String(name || '').replace(/\|/g, '/').replace(/\s+/g, ' ').trim();
}

// name|kind|lon|lat|area|size|alt...; trailing empty fields are left off and the size
// is written only when it is not zero or alternative names follow.
function recordString(r) {
  const fields = [cleanName(r.name), b36(r.kind), coord(r.lon), coord(r.lat), b36(r.area)];
  const alts = (r.alts || []).map(cleanName).filter(Boolean);
  if (r.size > 0 || alts.length) fields.push(b36(r.size || 0));
  return fields.concat(alts).join('|');
}

// Words that say what a thing is rather than which one it is: a record is not filed
// under them as a later word, or shards such as "ca" (camp, castle) would fill up with
// every camp and castle in the land.
const GENERIC = new Set((
  'the of and on upon in at by de del della di da des du la le les los las el den der die het van von aan ' +
  'y yr ar am an na nan a al st saint north south east west upper lower great little new old nether over under ' +
  'camp castle hill hillfort fort barrow barrows cairn cairns stone stones circle church chapel abbey priory ' +
  'farm house wood enclosure enclosures earthwork earthworks dyke mound mounds tumulus settlement villa roman ' +
  'site ring bank ditch cross well bridge mill moat motte bailey remains field system tower hall city town ' +
  'village park bay lake river round bowl bell long chambered standing henge cemetery pair group two three'
).split(' '));

// The compact keys under which a record is filed: every name whole, and each later
// word of a name (with the rest of the name after it) unless that word is generic.
function fileKeys(names, laterWords) {
  const keys = new Set();
  for (const name of names) {
    const words = norm(name).split(' ').filter(Boolean);
    if (!words.length) continue;
    keys.add(words.join(''));
    if (!laterWords) continue;
    for (let i = 1; i < words.length; i++) {
      const w = words[i];
      if (w.length < 3 || GENERIC.has(w) || /^\d/.test(w)) continue;
      keys.add(words.slice(i).join(''));
    }
  }
  const shards = new Set();
  for (const k of keys) if (k.length >= 2) shards.add(k.slice(0, 2));
  return shards;
}

function haversineKm(lon1, lat1, lon2, lat2) {
  const r = Math.PI / 180;
  const h = Math.sin(((lat2 - lat1) * r) / 2) ** 2 +
    Math.cos(lat1 * r) * Math.cos(lat2 * r) * Math.sin(((lon2 - lon1) * r) / 2) ** 2;
  return 12742 * Math.asin(Math.min(1, Math.sqrt(h)));
}

// A coarse grid of points for "is there one of these near here" questions.
class PointGrid {
  constructor(cellDeg = 0.1) {
    this.cell = cellDeg;
    this.cells = new Map();
  }
  key(lon, lat) {
    return Math.floor(lon / this.cell) + ':' + Math.floor(lat / this.cell);
  }
  add(lon, lat, value) {
    const k = this.key(lon, lat);
    let list = this.cells.get(k);
    if (!list) this.cells.set(k, (list = []));
    list.push({ lon, lat, value });
  }
  // Every stored point within km of (lon, lat), nearest first.
  near(lon, lat, km) {
    const out = [];
    const dLat = km / 111 / this.cell;
    const dLon = km / (111 * Math.max(0.05, Math.cos((lat * Math.PI) / 180))) / this.cell;
    const cx = Math.floor(lon / this.cell);
    const cy = Math.floor(lat / this.cell);
    const rx = Math.min(60, Math.ceil(dLon));
    const ry = Math.ceil(dLat);
    for (let x = cx - rx; x <= cx + rx; x++) {
      for (let y = cy - ry; y <= cy + ry; y++) {
        const list = this.cells.get(x + ':' + y);
        if (!list) continue;
        for (const p of list) {
          const d = haversineKm(lon, lat, p.lon, p.lat);
          if (d <= km) out.push({ d, value: p.value, lon: p.lon, lat: p.lat });
        }
      }
    }
    return out.sort((a, b) => a.d - b.d);
  }
}

// Interns area labels and their area words; index 0.. in order of first use.
class AreaTable {
  constructor() {
    this.labels = [];
    this.words = [];
    this.byKey = new Map();
  }
  id(label, words) {
    const key = label + '\u0000' + (words || '');
    let i = this.byKey.get(key);
    if (i === undefined) {
      i = this.labels.length;
      this.labels.push(label);
      this.words.push(words || '');
      this.byKey.set(key, i);
    }
    return i;
  }
}

// JSON with every character beyond ASCII written as a \u escape: the same values, but a
// pure-ASCII file decodes into one-byte strings, which the page's first search of a shard
// reads and parses faster than a file with a few accented names among its thousands.
function jsonText(value) {
  return JSON.stringify(value).replace(/[\u007f-\uffff]/g, (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`);
}

function writeJson(file, value) {
  const text = jsonText(value);
  fs.writeFileSync(file, text);
  return Buffer.byteLength(text);
}

// Writes <dir>/n/<key>.json for every shard, its search table <dir>/t/<key>.json and
// <dir>/index.json with the given head fields; `extraBytes` is the byte count of files
// written beside (postcodes).
function writeGazetteer(dir, records, head, options = {}) {
  fs.mkdirSync(path.join(dir, 'n'), { recursive: true });
  fs.mkdirSync(path.join(dir, TABLES), { recursive: true });
  const shards = new Map();
  let entries = 0;
  let filed = 0;
  for (const r of records) {
    const text = recordString(r);
    // A name whose compact key is shorter than two characters has no shard to live in.
    const keys = fileKeys([r.name].concat(r.alts || []), options.laterWords !== false);
    if (keys.size) filed++;
    for (const key of keys) {
      let list = shards.get(key);
      if (!list) shards.set(key, (list = []));
      list.push(text);
      entries++;
    }
  }
  const table = {};
  let bytes = options.extraBytes || 0;
  for (const key of [...shards.keys()].sort()) {
    const size = writeJson(path.join(dir, 'n', key + '.json'), shards.get(key));
    table[key] = [shards.get(key).length, size];
    bytes += size + writeJson(path.join(dir, TABLES, key + '.json'), buildTable(shards.get(key)));
  }
  const counts = Object.assign({}, head.counts, {
    records: filed,
    unfiled_short_names: records.length - filed,
    search_terms: entries,
    name_shards: shards.size,
  });
  const sorted = {};
  for (const k of Object.keys(counts).sort()) sorted[k] = counts[k];
  const index = {
    format: 1,
    built: head.built,
    sources: head.sources,
    attribution: [...new Set(head.sources.flatMap((s) => s.attribution))],
    counts: sorted,
    bytes: 0,
    records: head.records,
    kinds: head.kinds,
    areas: head.areas.labels,
    area_words: head.areas.words,
    shards: table,
    tables: TABLES,
  };
  if (head.postcodes) index.postcodes = head.postcodes;
  // The total includes the index itself, whose size depends on the total's digits.
  let indexBytes = Buffer.byteLength(jsonText(index));
  for (let i = 0; i < 3; i++) {
    index.bytes = bytes + indexBytes;
    indexBytes = Buffer.byteLength(jsonText(index));
  }
  writeJson(path.join(dir, 'index.json'), index);
  return index;
}

module.exports = {
  norm, compact, b36, coord, cleanName, recordString, fileKeys, haversineKm, PointGrid, AreaTable,
  jsonText, writeJson, writeGazetteer, GENERIC,
};

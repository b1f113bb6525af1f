'use strict';
// Postcode districts and sectors: centroids of the Code-Point Open units, labelled with
// the places the GeoNames postal file gives for each outward code.
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { coord, haversineKm, writeJson } = require('./common');
const { findFiles } = require('./read');

// Code-Point rows begin postcode, quality, easting, northing, both in the 2014 file
// (with a header) and in the official per-area CSVs (without one). Quality 90 units
// have no coordinates.
function aggregateUnits(texts) {
  const districts = new Map();
  const sectors = new Map();
  let units = 0;
  let skipped = 0;
  const add = (map, key, e, n) => {
    const a = map.get(key);
    if (a) { a.e += e; a.n += n; a.count++; } else map.set(key, { e, n, count: 1 });
  };
  for (const text of texts) {
    let start = 0;
    while (start < text.length) {
      let end = text.indexOf('\n', start);
      if (end < 0) end = text.length;
      const line = text.slice(start, end);
      start = end + 1;
      const f = line.replace(/"/g, '').split(',');
      if (f.length < 4) continue;
      const pc = f[0].replace(/\s+/g, '').toUpperCase();
      if (!/^[A-Z]{1,2}[0-9][A-Z0-9]?[0-9][A-Z]{2}$/.test(pc)) continue;
      const e = Number(f[2]);
      const n = Number(f[3]);
      if (Number(f[1]) === 90 || !(e > 0) || !(n > 0)) { skipped++; continue; }
      const outward = pc.slice(0, -3);
      add(districts, outward, e, n);
      add(sectors, outward + ' ' + pc[pc.length - 3], e, n);
      units++;
    }
  }
  return { districts, sectors, units, skipped };
}

function readUnitTexts(dir) {
  const files = findFiles(dir, /\.csv(\.gz)?$/i);
  return {
    files,
    texts: files.map((f) => (f.endsWith('.gz') ? zlib.gunzipSync(fs.readFileSync(f)) : fs.readFileSync(f)).toString('latin1')),
  };
}

// "Cwmbwrla / Landore, Swansea": the places of the outward code nearest the centroid,
// then the county when it is not one of them.
function label(rows, lon, lat, many) {
  if (!rows || !rows.length) return '';
  const byName = new Map();
  for (const r of rows) {
    // Rows placed only roughly (accuracy below 4) share one point; prefer the precise ones.
    const d = haversineKm(lon, lat, r.lon, r.lat) + (r.accuracy >= 4 ? 0 : 2);
    const cur = byName.get(r.name);
    if (cur === undefined || d < cur) byName.set(r.name, d);
  }
  const county = rows[0].county || rows[0].district;
  let names = [...byName.entries()].sort((a, b) => a[1] - b[1]).map(([n]) => n);
  const local = names.filter((n) => n !== county);
  names = (local.length ? local : names).slice(0, many ? 2 : 1);
  return county && !names.includes(county) ? `${names.join(' / ')}, ${county}` : names.join(' / ');
}

function buildPostcodes(dir, units, postalRows, osgrid) {
  fs.mkdirSync(dir, { recursive: true });
  const rowsByOutward = new Map();
  for (const r of postalRows) {
    let list = rowsByOutward.get(r.outward);
    if (!list) rowsByOutward.set(r.outward, (list = []));
    list.push(r);
  }
  const files = new Map();
  const fileFor = (code) => {
    const area = /^[A-Z]+/.exec(code)[0].toLowerCase();
    let f = files.get(area);
    if (!f) files.set(area, (f = { d: [], s: [] }));
    return f;
  };
  const entry = (code, a, many) => {
    const [lon, lat] = osgrid.toLonLat(a.e / a.count, a.n / a.count);
    const outward = code.split(' ')[0];
    return [code, coord(lon), coord(lat), label(rowsByOutward.get(outward), lon, lat, many)].join('|');
  };
  const collator = new Intl.Collator('en', { numeric: true });
  for (const code of [...units.districts.keys()].sort(collator.compare)) fileFor(code).d.push(entry(code, units.districts.get(code), true));
  for (const code of [...units.sectors.keys()].sort(collator.compare)) fileFor(code).s.push(entry(code, units.sectors.get(code), false));
  const table = {};
  let bytes = 0;
  for (const area of [...files.keys()].sort()) {
    const f = files.get(area);
    const size = writeJson(path.join(dir, area + '.json'), f);
    table[area] = [f.d.length, f.s.length, size];
    bytes += size;
  }
  return { table, bytes, districts: units.districts.size, sectors: units.sectors.size, files: files.size };
}

module.exports = { aggregateUnits, readUnitTexts, buildPostcodes, label };

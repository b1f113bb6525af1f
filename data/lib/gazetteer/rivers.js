'use strict';
// OS Open Rivers (the official ESRI Shapefile download, WatercourseLink.shp/.dbf) when it
// has been placed in the data folder: named watercourses joined link to link through
// their nodes, one record per connected river, placed at the middle of its course.
const fs = require('node:fs');
const path = require('node:path');

// dBase III table: header, 32-byte field descriptors up to 0x0D, fixed-width records.
function readDbf(buf) {
  const count = buf.readUInt32LE(4);
  const headerLength = buf.readUInt16LE(8);
  const recordLength = buf.readUInt16LE(10);
  const fields = [];
  for (let at = 32; at < headerLength - 1 && buf[at] !== 0x0d; at += 32) {
    const name = buf.toString('latin1', at, at + 11).replace(/\0.*$/, '');
    fields.push({ name, length: buf[at + 16] });
  }
  const rows = [];
  for (let i = 0; i < count; i++) {
    let at = headerLength + i * recordLength;
    if (at + recordLength > buf.length) break;
    const deleted = buf[at] === 0x2a;
    at += 1;
    const row = {};
    for (const f of fields) {
      row[f.name] = buf.toString('utf8', at, at + f.length).trim();
      at += f.length;
    }
    rows.push(deleted ? null : row);
  }
  return rows;
}

// Polyline shapes (types 3, 13 and 23): the points of each record, in order; null for
// a null shape.
function readShpLines(buf) {
  const out = [];
  let at = 100;
  while (at + 8 <= buf.length) {
    const words = buf.readInt32BE(at + 4);
    const start = at + 8;
    at = start + words * 2;
    const type = buf.readInt32LE(start);
    if (type !== 3 && type !== 13 && type !== 23) { out.push(null); continue; }
    const numParts = buf.readInt32LE(start + 36);
    const numPoints = buf.readInt32LE(start + 40);
    const pts = start + 44 + numParts * 4;
    const points = [];
    for (let i = 0; i < numPoints; i++) points.push([buf.readDoubleLE(pts + i * 16), buf.readDoubleLE(pts + i * 16 + 8)]);
    out.push(points);
  }
  return out;
}

function lineLength(points) {
  let m = 0;
  for (let i = 1; i < points.length; i++) m += Math.hypot(points[i][0] - points[i - 1][0], points[i][1] - points[i - 1][1]);
  return m;
}

function pick(row, names) {
  for (const n of names) {
    const key = Object.keys(row).find((k) => k.toLowerCase() === n);
    if (key && row[key]) return row[key];
  }
  return '';
}

// Joins the named links into rivers: {name, alt, form, metres, e, n} in grid metres.
function riversFromLinks(rows, lines) {
  const parent = new Map();
  const find = (x) => {
    while (parent.get(x) !== x) {
      parent.set(x, parent.get(parent.get(x)));
      x = parent.get(x);
    }
    return x;
  };
  const union = (a, b) => {
    const ra = find(a);
    const rb = find(b);
    if (ra !== rb) parent.set(ra, rb);
  };
  const links = [];
  rows.forEach((row, i) => {
    if (!row || !lines[i] || lines[i].length < 2) return;
    const name = pick(row, ['name1', 'watercours', 'watercourse_name']);
    if (!name) return;
    const id = `${name}\u0000${i}`;
    parent.set(id, id);
    links.push({ id, name, alt: pick(row, ['name2', 'watercou_1']), form: pick(row, ['form']), points: lines[i], start: pick(row, ['startnode', 'start_node']), end: pick(row, ['endnode', 'end_node']) });
  });
  // Links of one name that share a node belong to one river.
  const byNode = new Map();
  for (const l of links) {
    for (const node of [l.start, l.end]) {
      if (!node) continue;
      const key = `${l.name}\u0000${node}`;
      if (byNode.has(key)) union(l.id, byNode.get(key));
      else byNode.set(key, l.id);
    }
  }
  const groups = new Map();
  for (const l of links) {
    const root = find(l.id);
    if (!groups.has(root)) groups.set(root, []);
    groups.get(root).push(l);
  }
  const rivers = [];
  for (const list of groups.values()) {
    const metres = list.reduce((s, l) => s + lineLength(l.points), 0);
    // The point half way along the river's links, taken in file order.
    let left = metres / 2;
    let e = list[0].points[0][0];
    let n = list[0].points[0][1];
    outer: for (const l of list) {
      for (let i = 1; i < l.points.length; i++) {
        const d = Math.hypot(l.points[i][0] - l.points[i - 1][0], l.points[i][1] - l.points[i - 1][1]);
        if (d >= left) {
          const f = d ? left / d : 0;
          e = l.points[i - 1][0] + f * (l.points[i][0] - l.points[i - 1][0]);
          n = l.points[i - 1][1] + f * (l.points[i][1] - l.points[i - 1][1]);
          break outer;
        }
        left -= d;
      }
    }
    const alt = list.map((l) => l.alt).find(Boolean) || '';
    rivers.push({ name: list[0].name, alt, form: list[0].form, metres, e, n });
  }
  return rivers;
}

function readOpenRivers(dir) {
  const found = [];
  const walk = (d) => {
    if (!fs.existsSync(d)) return;
    for (const entry of fs.readdirSync(d, { withFileTypes: true })) {
      const p = path.join(d, entry.name);
      if (entry.isDirectory()) walk(p);
      else if (/^watercourselink\.shp$/i.test(entry.name)) found.push(p);
    }
  };
  walk(dir);
  const rivers = [];
  for (const shp of found.sort()) {
    const dbf = shp.replace(/\.shp$/i, (m) => (m === '.SHP' ? '.DBF' : '.dbf'));
    if (!fs.existsSync(dbf)) continue;
    rivers.push(...riversFromLinks(readDbf(fs.readFileSync(dbf)), readShpLines(fs.readFileSync(shp))));
  }
  return { rivers, files: found };
}

module.exports = { readDbf, readShpLines, riversFromLinks, readOpenRivers };

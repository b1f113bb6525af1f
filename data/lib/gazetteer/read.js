'use strict';
// Small readers for the source formats: CSV with quoted fields, tab-separated text,
// and the search for optional downloads placed in the data folder.
const fs = require('node:fs');
const path = require('node:path');

// One CSV line into fields; doubled quotes inside quoted fields stand for one quote.
function csvFields(line) {
  const out = [];
  let i = 0;
  const n = line.length;
  while (i <= n) {
    if (line[i] === '"') {
      let s = '';
      i++;
      for (;;) {
        const q = line.indexOf('"', i);
        if (q < 0) { s += line.slice(i); i = n; break; }
        s += line.slice(i, q);
        if (line[q + 1] === '"') { s += '"'; i = q + 2; continue; }
        i = q + 1;
        break;
      }
      out.push(s);
      const c = line.indexOf(',', i);
      i = c < 0 ? n + 1 : c + 1;
    } else {
      const c = line.indexOf(',', i);
      if (c < 0) { out.push(line.slice(i)); break; }
      out.push(line.slice(i, c));
      i = c + 1;
    }
  }
  return out;
}

// Splits CSV text into records, keeping line breaks that sit inside quoted fields.
function* csvRecords(text) {
  let start = 0;
  let quotes = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c === 34) quotes++;
    else if (c === 10 && quotes % 2 === 0) {
      const line = text.slice(start, text[i - 1] === '\r' ? i - 1 : i);
      start = i + 1;
      quotes = 0;
      if (line) yield csvFields(line);
    }
  }
  const tail = text.slice(start).replace(/\r$/, '');
  if (tail) yield csvFields(tail);
}

// Rows of a CSV file with a header line, as objects keyed by the trimmed header names.
function* csvObjects(file) {
  let header = null;
  for (const f of csvRecords(fs.readFileSync(file, 'utf8').replace(/^\ufeff/, ''))) {
    if (!header) { header = f.map((h) => h.trim()); continue; }
    const row = {};
    header.forEach((h, i) => { row[h] = f[i] === undefined ? '' : f[i]; });
    yield row;
  }
}

// Every file below dir (recursively) whose path matches re; none when dir is absent.
function findFiles(dir, re) {
  const out = [];
  if (!fs.existsSync(dir)) return out;
  const walk = (d) => {
    for (const e of fs.readdirSync(d, { withFileTypes: true })) {
      const p = path.join(d, e.name);
      if (e.isDirectory()) walk(p);
      else if (re.test(p)) out.push(p);
    }
  };
  walk(dir);
  return out.sort();
}

module.exports = { csvFields, csvRecords, csvObjects, findFiles };

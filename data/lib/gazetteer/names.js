'use strict';
// Picks the alternative names worth searching for from GeoNames' untagged list of
// alternates. The list mixes genuine other names (Abertawe for Swansea, Caerdydd for
// Cardiff) with dozens of transliterations of the main name into other languages
// (Suonsi, Svonsi, Svonsio ...). Without language tags the two are told apart by
// shape: a genuine other name differs clearly from the main name, and it has no close
// siblings in the list, while transliterations come in families of near-spellings.
const { compact } = require('./common');

// Optimal-string-alignment distance, capped so long strings stay cheap.
function osa(a, b) {
  const m = a.length;
  const n = b.length;
  if (!m) return n;
  if (!n) return m;
  let prev2 = new Array(n + 1).fill(0);
  let prev = new Array(n + 1);
  let cur = new Array(n + 1);
  for (let j = 0; j <= n; j++) prev[j] = j;
  for (let i = 1; i <= m; i++) {
    cur[0] = i;
    for (let j = 1; j <= n; j++) {
      const cost = a[i - 1] === b[j - 1] ? 0 : 1;
      let v = Math.min(prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost);
      if (i > 1 && j > 1 && a[i - 1] === b[j - 2] && a[i - 2] === b[j - 1]) v = Math.min(v, prev2[j - 2] + 1);
      cur[j] = v;
    }
    [prev2, prev, cur] = [prev, cur, prev2];
  }
  return prev[n];
}

const ratio = (a, b) => osa(a, b) / Math.max(a.length, b.length, 1);

// Administrative wrappers ("City of ...", "Lungsod ng ...") are not names people type.
const WRAPPER = /^(lungsod ng|kota|citt[aà] di|city of|ciudad de|ville de|stadt|comune di|municipio de|municipality of|gmina|powiat|borough of|county of|district of|town of)\b/i;

const LATIN = /^[A-Za-z\u00c0-\u024f][A-Za-z\u00c0-\u024f' .\-\u2019]*$/;

function usefulAlternates(name, alternates, max = 3) {
  const own = compact(name);
  if (!own) return [];
  const latin = [];
  const seen = new Set([own]);
  for (const raw of alternates) {
    const alt = raw.trim();
    if (!LATIN.test(alt) || alt.length < 3 || alt.length > 40) continue;
    const key = compact(alt);
    if (!key || seen.has(key)) continue;
    seen.add(key);
    latin.push({ alt, key });
  }
  const picked = [];
  for (const c of latin) {
    if (picked.length >= max) break;
    const first = c.alt[0];
    if (first !== first.toUpperCase() || c.alt === c.alt.toUpperCase()) continue;
    if (c.key.includes(own) || own.includes(c.key)) continue;
    if (WRAPPER.test(c.alt) || ratio(c.key, own) < 0.5) continue;
    if (c.alt.split(/[ -]+/).some((w) => w.length >= 4 && ratio(compact(w), own) < 0.34)) continue;
    if (latin.some((o) => o !== c && ratio(o.key, c.key) < 0.34)) continue;
    picked.push(c.alt);
  }
  return picked;
}

module.exports = { osa, usefulAlternates };

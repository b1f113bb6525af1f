'use strict';
// Coverage point tests: calls per second of each built module on random points in its
// box, against a straightforward baseline on the same rings (@turf/boolean-point-in-polygon
// on every ring, combined even-odd), alternating rounds; plus the tile tests and the
// module sizes. Usage: node bench/coverage.bench.js (builds the modules when needed).
// Prints a table and writes bench/out/coverage.json.
const fs = require('node:fs');
const path = require('node:path');
const { booleanPointInPolygon } = require('@turf/boolean-point-in-polygon');
const { ensureBuilt, SCRIPTS, dist } = require('../data/test/coverage-load');
const { randomPoints } = require('./lib/random-points');

const POINTS = Number(process.env.LM_BENCH_POINTS) || 20000;
const ROUNDS = Number(process.env.LM_BENCH_ROUNDS) || 5;

const MODULES = [
  ['us-lower48', 'US_LOWER48', 'inUSLower48'],
  ['nl-ahn', 'NL_AHN', 'inNetherlands'],
  ['nl-abroad', 'NL_ABROAD', 'nearAbroadNL'],
  ['nz-linz', 'NZ_LINZ', 'inNewZealand'],
  ['ca-hrdem', 'CA_HRDEM', 'inCanadaHRDEM'],
  ['ca-land', 'CA_LAND', 'inCanadaLand'],
  ['dk-dhm', 'DK_DHM', 'inDenmark'],
  ['dk-abroad', 'DK_ABROAD', 'nearAbroadDK'],
  ['at-als', 'AT_ALS', 'inAustria'],
  ['at-abroad', 'AT_ABROAD', 'nearAbroadAT'],
  ['wales-outline', 'WALES_OUTLINE', 'inWales'],
];

function baseline(rings) {
  const polys = rings.map((r) => {
    const coords = [];
    for (let i = 0; i < r.length; i += 2) coords.push([r[i], r[i + 1]]);
    if (coords[0][0] !== coords[coords.length - 1][0] || coords[0][1] !== coords[coords.length - 1][1]) coords.push(coords[0]);
    return { type: 'Polygon', coordinates: [coords] };
  });
  return (lon, lat) => {
    const pt = [lon, lat];
    let inside = false;
    for (const poly of polys) if (booleanPointInPolygon(pt, poly)) inside = !inside;
    return inside;
  };
}

function rate(fn, pts) {
  let hits = 0;
  const t0 = process.hrtime.bigint();
  for (let i = 0; i < pts.length; i += 2) if (fn(pts[i], pts[i + 1], 12, 0, 0)) hits++;
  const s = Number(process.hrtime.bigint() - t0) / 1e9;
  return { perSecond: pts.length / 2 / s, hits };
}

const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function main() {
  await ensureBuilt();
  // Loaded as Node modules, not in a vm context: a contextified global makes every
  // global look-up (Math, Number) slow, which a page does not pay.
  const page = Object.assign({}, ...SCRIPTS.map((name) => require(path.join(dist, `${name}.js`))));
  const rows = [];
  for (const [script, global, test] of MODULES) {
    const data = page[global];
    const pts = randomPoints(data.bbox, POINTS, 12345);
    const ours = page[test];
    const base = baseline(data.rings);
    const a = [];
    const b = [];
    let disagree = 0;
    for (let i = 0; i < pts.length; i += 2) if (ours(pts[i], pts[i + 1]) !== base(pts[i], pts[i + 1])) disagree++;
    for (let r = 0; r < ROUNDS; r++) {
      a.push(rate(ours, pts).perSecond);
      b.push(rate(base, pts).perSecond);
    }
    const points = data.rings.reduce((n, ring) => n + ring.length / 2, 0);
    rows.push({
      script,
      bytes: fs.statSync(path.join(dist, `${script}.js`)).size,
      rings: data.rings.length,
      points,
      perSecond: Math.round(median(a)),
      baselinePerSecond: Math.round(median(b)),
      ratio: Number((median(a) / median(b)).toFixed(1)),
      disagree,
    });
  }

  // Tile tests over the tiles around France at zooms 8, 10 and 14, and around Wales at 14.
  const fr = page.LMFranceCoverage;
  const frTimes = [];
  for (let r = 0; r < ROUNDS + 2; r++) {
    let calls = 0;
    const t0 = process.hrtime.bigint();
    for (let k = 0; k < 10; k++) {
      for (let x = 480; x < 560; x++) for (let y = 330; y < 400; y++) {
        fr.intersects(10, x, y);
        fr.intersects(8, x >> 2, y >> 2);
        fr.intersects(14, x * 16 + k, y * 16 + 7);
        calls += 3;
      }
    }
    if (r >= 2) frTimes.push(calls / (Number(process.hrtime.bigint() - t0) / 1e9));
  }
  const wales = [];
  for (let r = 0; r < ROUNDS + 2; r++) {
    const t0 = process.hrtime.bigint();
    for (let x = 7950; x < 8010; x++) for (let y = 5300; y < 5350; y++) page.walesTileIntersects(14, x, y);
    if (r >= 2) wales.push(3000 / (Number(process.hrtime.bigint() - t0) / 1e9));
  }
  const extra = {
    franceIntersectsPerSecond: Math.round(median(frTimes)),
    walesTileIntersectsPerSecond: Math.round(median(wales)),
    franceBytes: fs.statSync(path.join(dist, 'france-coverage.js')).size,
    outlinesBytes: fs.statSync(path.join(dist, 'outlines.js')).size,
  };

  console.log(`coverage point tests, ${POINTS} random points in each box, median of ${ROUNDS} rounds`);
  console.log('script          bytes   rings  points   tests/s   turf/s   ratio  disagree');
  for (const r of rows) {
    console.log(`${r.script.padEnd(14)} ${String(r.bytes).padStart(7)} ${String(r.rings).padStart(6)} ${String(r.points)
      .padStart(7)} ${String(r.perSecond).padStart(9)} ${String(r.baselinePerSecond).padStart(8)} ${String(r.ratio)
      .padStart(6)}x ${String(r.disagree).padStart(6)}`);
  }
  console.log(`France intersects: ${extra.franceIntersectsPerSecond} tiles/s (${extra.franceBytes} bytes);`
    + ` walesTileIntersects at zoom 14: ${extra.walesTileIntersectsPerSecond} tiles/s;`
    + ` outlines.js ${extra.outlinesBytes} bytes`);
  const out = path.join(__dirname, 'out');
  fs.mkdirSync(out, { recursive: true });
  fs.writeFileSync(path.join(out, 'coverage.json'), `${JSON.stringify({ points: POINTS, rounds: ROUNDS, rows, ...extra }, null, 1)}\n`);
}

main().catch((err) => {
  console.error(err);
  process.exit(1);
});

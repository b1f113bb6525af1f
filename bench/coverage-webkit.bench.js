'use strict';
// Coverage point tests in JavaScriptCore, the engine the app runs them in: the built
// modules of dist/coverage are loaded by a page in the real WebKitGTK web view (the bench
// host under Xvfb, over loopback HTTP) and timed on the same random points as
// bench/coverage.bench.js, which measures them in V8 against the turf baseline. Here the
// baseline in the same run is the same test in V8 (this process).
// Needs `scripts/build.sh local` first. Usage: node bench/coverage-webkit.bench.js
// Prints a table and writes bench/out/coverage-webkit.json.
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const readline = require('node:readline');
const { pathToFileURL } = require('node:url');
const { randomPoints } = require('./lib/random-points');

const root = path.resolve(__dirname, '..');
const dist = path.join(root, 'dist');
const benchHost = path.join(root, 'build', 'host-local', 'host', 'tests', 'lynmere-maps-bench');
process.env.LM_TEST_HOST = benchHost;
const { Session } = require(path.join(root, 'host', 'tests', 'window', 'harness.js'));

const POINTS = Number(process.env.LM_BENCH_POINTS) || 200000;
const ROUNDS = Number(process.env.LM_BENCH_ROUNDS) || 5;
const MODULES = [
  ['US_LOWER48', 'inUSLower48'], ['NL_AHN', 'inNetherlands'], ['NZ_LINZ', 'inNewZealand'],
  ['CA_HRDEM', 'inCanadaHRDEM'], ['CA_LAND', 'inCanadaLand'], ['DK_DHM', 'inDenmark'], ['AT_ALS', 'inAustria'],
];

// Runs in both engines: the page gets its source (and randomPoints'), this process calls
// it directly.
function measure(page, modules, points, rounds, randomPoints) {
  const rows = [];
  for (const [name, test] of modules) {
    const pts = randomPoints(page[name].bbox, points, 12345);
    const fn = page[test];
    const rates = [];
    let hits = 0;
    for (let r = 0; r < rounds; r++) {
      hits = 0;
      const t0 = performance.now();
      for (let i = 0; i < pts.length; i += 2) if (fn(pts[i], pts[i + 1])) hits++;
      rates.push(points / ((performance.now() - t0) / 1000));
    }
    rates.sort((a, b) => a - b);
    rows.push({ test, perSecond: Math.round(rates[Math.floor(rounds / 2)]), hits });
  }
  return rows;
}

const PAGE = `<!doctype html><meta charset="utf-8"><title>coverage bench</title>
<script type="module">
import * as page from './coverage/index.js';
const measure = ${measure.toString()};
const randomPoints = ${randomPoints.toString()};
// Let the load event pass first, so the title the host reports is the result.
setTimeout(() => { document.title = 'coverage ' + JSON.stringify(measure(page, ${JSON.stringify(MODULES)}, ${POINTS}, ${ROUNDS}, randomPoints)); }, 200);
</script>`;

function serve() {
  const server = http.createServer((req, res) => {
    const rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (rel === '/coverage-bench.html') {
      res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
      res.end(PAGE);
      return;
    }
    const file = path.join(dist, rel);
    if (!file.startsWith(dist + path.sep) || !file.endsWith('.js')) { res.writeHead(404); res.end(); return; }
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': 'text/javascript; charset=utf-8' });
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function inWebKit(session, url) {
  return new Promise((resolve, reject) => {
    const proc = spawn(benchHost, [], { env: { ...session.env(), LM_BENCH_START_URL: url }, stdio: ['ignore', 'pipe', 'ignore'] });
    const timer = setTimeout(() => { proc.kill('SIGKILL'); reject(new Error('no result from the page in 180 s')); }, 180000);
    readline.createInterface({ input: proc.stdout }).on('line', (line) => {
      if (!line.startsWith('title coverage {') && !line.startsWith('title coverage [')) return;
      clearTimeout(timer);
      proc.kill('SIGKILL');
      resolve(JSON.parse(line.slice('title coverage '.length)));
    });
  });
}

async function main() {
  if (!fs.existsSync(benchHost)) throw new Error(`${benchHost} missing: run scripts/build.sh local first`);
  const page = await import(pathToFileURL(path.join(dist, 'coverage', 'index.js')).href);
  const v8 = measure(page, MODULES, POINTS, ROUNDS, randomPoints);
  const session = await Session.start('coverage-webkit');
  const server = await serve();
  let jsc;
  try {
    jsc = await inWebKit(session, `http://127.0.0.1:${server.address().port}/coverage-bench.html`);
  } finally {
    server.close();
    await session.end();
  }
  const rows = jsc.map((r, i) => ({
    test: r.test, jscPerSecond: r.perSecond, v8PerSecond: v8[i].perSecond,
    jscVsV8: Number((r.perSecond / v8[i].perSecond).toFixed(2)), sameHits: r.hits === v8[i].hits,
  }));
  console.log(`coverage point tests in JavaScriptCore (WebKitGTK) and V8 (node), ${POINTS} random points in each box, median of ${ROUNDS} rounds`);
  console.log('test                 JSC tests/s    V8 tests/s   JSC/V8  same hits');
  for (const r of rows) {
    console.log(`${r.test.padEnd(18)} ${String(r.jscPerSecond).padStart(13)} ${String(r.v8PerSecond).padStart(13)} ${String(r.jscVsV8).padStart(8)}  ${r.sameHits}`);
  }
  fs.mkdirSync(path.join(root, 'bench', 'out'), { recursive: true });
  fs.writeFileSync(path.join(root, 'bench', 'out', 'coverage-webkit.json'), `${JSON.stringify({ points: POINTS, rounds: ROUNDS, rows }, null, 2)}\n`);
}

main().catch((err) => { console.error(`bench/coverage-webkit.bench.js: ${err.stack || err}`); process.exit(1); });

'use strict';
// Host benchmarks, each against a baseline measured in the same run:
//  - process start to the page's load event, embedded assets vs the same dist/ files
//    served by a loopback HTTP server to the same web view (medians of 5);
//  - brotli decode throughput of the asset table vs copying the decoded bytes;
//  - executable size vs the packed asset blob and the raw dist/ folder.
// Needs `scripts/build.sh local` first. Usage: node bench/host-start.bench.js
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const readline = require('node:readline');

const root = path.resolve(__dirname, '..');
const build = path.join(root, 'build', 'host-local');
const benchHost = path.join(build, 'host', 'tests', 'lynmere-maps-bench');
const decodeBench = path.join(build, 'host', 'tests', 'asset_decode_bench');
const blob = path.join(build, 'assets', 'lm_assets_dist.bin');
const exe = path.join(build, 'lynmere-maps');
const dist = path.join(root, 'dist');
process.env.LM_TEST_HOST = benchHost;
const { Session } = require(path.join(root, 'host', 'tests', 'window', 'harness.js'));
const { buildCsp, loadProfile } = require(path.join(root, 'config', 'generate.js'));

const RUNS = 5;
const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.json': 'application/json', '.geojson': 'application/geo+json',
  '.pbf': 'application/x-protobuf', '.png': 'image/png', '.jpg': 'image/jpeg', '.webp': 'image/webp',
  '.svg': 'image/svg+xml', '.txt': 'text/plain; charset=utf-8', '.wasm': 'application/wasm',
};

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

function serveDist() {
  const csp = buildCsp(loadProfile('local'));
  const server = http.createServer((req, res) => {
    const rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(dist, rel);
    if (!file.startsWith(dist + path.sep)) { res.writeHead(404); res.end(); return; }
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream', 'Content-Security-Policy': csp });
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function startToLoad(session, startUrl) {
  return new Promise((resolve, reject) => {
    const env = { ...session.env() };
    if (startUrl) env.LM_BENCH_START_URL = startUrl;
    const t0 = process.hrtime.bigint();
    const proc = spawn(benchHost, [], { env, stdio: ['ignore', 'pipe', 'ignore'] });
    const timer = setTimeout(() => { proc.kill('SIGKILL'); reject(new Error('no load event in 60 s')); }, 60000);
    readline.createInterface({ input: proc.stdout }).on('line', (line) => {
      if (line === 'load-finished') {
        const ms = Number(process.hrtime.bigint() - t0) / 1e6;
        clearTimeout(timer);
        proc.kill('SIGKILL');
        proc.on('exit', () => resolve(ms));
      }
    });
  });
}

async function main() {
  for (const f of [benchHost, decodeBench, blob, exe]) {
    if (!fs.existsSync(f)) throw new Error(`${f} missing: run scripts/build.sh local first`);
  }
  const results = {};

  const session = await Session.start('bench');
  const server = await serveDist();
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
  try {
    await startToLoad(session, null);  // warm-up: fonts, shader and disk caches
    await startToLoad(session, url);
    const embedded = [];
    const served = [];
    for (let i = 0; i < RUNS; i++) {
      embedded.push(await startToLoad(session, null));
      served.push(await startToLoad(session, url));
    }
    results.startToLoad = {
      embeddedMs: median(embedded), loopbackHttpMs: median(served),
      ratio: median(embedded) / median(served), runs: { embedded, served },
    };
  } finally {
    server.close();
    await session.end();
  }

  const decode = JSON.parse(execFileSync(decodeBench, [blob, '3'], { encoding: 'utf8' }));
  results.decode = {
    entries: decode.entries,
    rawMB: decode.rawBytes / 1e6,
    compressedMB: decode.compressedBytes / 1e6,
    decodeMBps: decode.rawBytes / 1e6 / decode.decodeSeconds,
    copyMBps: decode.rawBytes / 1e6 / decode.copySeconds,
    decodeVsCopy: decode.decodeSeconds / decode.copySeconds,
  };

  const distBytes = Number(execFileSync('du', ['-sb', dist], { encoding: 'utf8' }).split('\t')[0]);
  results.size = {
    executableMB: fs.statSync(exe).size / 1e6,
    blobMB: fs.statSync(blob).size / 1e6,
    distMB: distBytes / 1e6,
    executableVsDist: fs.statSync(exe).size / distBytes,
  };

  const f = (x) => (typeof x === 'number' ? Number(x.toFixed(3)) : x);
  console.log(`host start to load event: embedded ${f(results.startToLoad.embeddedMs)} ms, loopback HTTP ${f(results.startToLoad.loopbackHttpMs)} ms, ratio ${f(results.startToLoad.ratio)} (medians of ${RUNS})`);
  console.log(`asset table decode: ${f(results.decode.decodeMBps)} MB/s over ${results.decode.entries} entries (${f(results.decode.rawMB)} MB raw, ${f(results.decode.compressedMB)} MB brotli); copy baseline ${f(results.decode.copyMBps)} MB/s, decode/copy time ${f(results.decode.decodeVsCopy)}`);
  console.log(`executable: ${f(results.size.executableMB)} MB (blob ${f(results.size.blobMB)} MB, dist ${f(results.size.distMB)} MB, executable/dist ${f(results.size.executableVsDist)})`);
  fs.mkdirSync(path.join(root, 'bench', 'out'), { recursive: true });
  fs.writeFileSync(path.join(root, 'bench', 'out', 'host.json'), `${JSON.stringify(results, null, 2)}\n`);
}

main().catch((err) => { console.error(`bench/host-start.bench.js: ${err.stack || err}`); process.exit(1); });

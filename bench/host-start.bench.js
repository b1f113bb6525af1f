'use strict';
// Host benchmarks, each against a baseline measured in the same run:
//  - process start to the page's load event, embedded assets vs the same dist/ files
//    served by a loopback HTTP server to the same web view (medians of 5);
//  - the start-up set (the page's code, stored as it stands) ready to serve, vs the same
//    files as brotli streams decoded as before; the data's brotli decode vs a plain copy;
//  - executable size vs the packed asset blob and the raw dist/ folder;
//  - the shipping program (the real page) from process start to the window's first dark
//    frame (the page's background, which the host now paints before the page does), against
//    the page's own first paint, which is when the window first turned dark before
//    (medians of 3; cold with a fresh profile and caches, warm with the last start's), and
//    to the map settled (the screen still for 3 s) against the local world;
//  - memory of the program and WebKit's processes after it has idled (resident, and
//    proportional: shared library pages counted once).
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
const pixelWatch = path.join(build, 'host', 'tests', 'pixel_watch');
const blob = path.join(build, 'assets', 'lm_assets_dist.bin');
const exe = path.join(build, 'lynmere-maps');
const dist = path.join(root, 'dist');
process.env.LM_TEST_HOST = benchHost;
const { Session, sleep } = require(path.join(root, 'host', 'tests', 'window', 'harness.js'));
const { buildCsp, loadProfile } = require(path.join(root, 'config', 'generate.js'));

const RUNS = 5;
// More environment for the program, to compare renderer and memory settings side by side:
// LM_BENCH_ENV='{"GSK_RENDERER":"cairo"}'.
const EXTRA_ENV = JSON.parse(process.env.LM_BENCH_ENV || '{}');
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

const PAGE = [0x14, 0x17, 0x1a];

const PAGE_HEX = PAGE.map((v) => v.toString(16).padStart(2, '0')).join('');

// Watches the square at (x, y) of the display: resolves once it is ready, then calls
// change(ms since t0, 'rrggbb' or 'mixed') on every change of colour.
function watchSquare(session, [x, y, w, h], seconds, change) {
  const proc = spawn(pixelWatch, [x, y, w, h, seconds].map(String), {
    env: { ...process.env, DISPLAY: session.display }, stdio: ['ignore', 'pipe', 'inherit'],
  });
  return new Promise((resolve, reject) => {
    proc.on('error', reject);
    let t0 = null;
    readline.createInterface({ input: proc.stdout }).on('line', (line) => {
      const [first, colour] = line.split(' ');
      if (first === 'ready') { resolve({ proc, start: (ns) => { t0 = ns; } }); return; }
      // Both clocks are CLOCK_MONOTONIC: the watcher's microseconds, node's nanoseconds.
      if (t0 !== null) change(Number(BigInt(first) * 1000n - t0) / 1e6, colour);
    });
  });
}

// The display's whole top-left 1280 x 800, where the window opens.
const SCREEN = [0, 0, 1280, 800];
// The map has settled when nothing on the screen has changed for this long.
const SETTLE_QUIET_MS = 3000;

// From spawning the shipping program: ms to the first frame of the page's colour, to the
// first frame that is something else (the page's own paint) and to the last change of the
// screen before it stays still (the map settled: tiles drawn, nothing moving), then the
// resident memory of the program's process tree after `idleMs`.
async function startFrames(session, idleMs, cold) {
  // Cold: a fresh profile and caches (WebKit's helpers may still be finishing writes).
  for (const d of cold ? [session.configHome, session.dataHome, session.cacheHome] : []) {
    fs.rmSync(d, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
    fs.mkdirSync(d, { recursive: true });
  }
  let dark = null;
  let painted = null;
  // Without a window manager the window opens at the display's top left.
  const watcher = await watchSquare(session, [300, 300, 4, 4], 60, (ms, colour) => {
    if (colour === PAGE_HEX && dark === null) dark = ms;
    if (colour !== PAGE_HEX && colour !== '000000' && painted === null) painted = ms;
  });
  let lastChange = 0;
  const screen = await watchSquare(session, SCREEN, 60, (ms) => { lastChange = ms; });
  const t0 = process.hrtime.bigint();
  watcher.start(t0);
  screen.start(t0);
  const proc = spawn(exe, [], { env: { ...session.env(), ...EXTRA_ENV }, stdio: 'ignore' });
  const since = () => Number(process.hrtime.bigint() - t0) / 1e6;
  let settledMs = null;
  try {
    while (painted === null && since() < 30000) await sleep(20);
    while (settledMs === null && since() < 40000) {
      await sleep(50);
      if (painted !== null && since() - Math.max(lastChange, painted) >= SETTLE_QUIET_MS) settledMs = Math.max(lastChange, painted);
    }
    let memory = null;
    if (idleMs) {
      await sleep(idleMs);
      memory = residentMB(proc.pid);
    }
    return { darkMs: dark, pagePaintMs: painted, settledMs, memory };
  } finally {
    watcher.proc.kill('SIGKILL');
    screen.proc.kill('SIGKILL');
    // WebKit's helper processes outlive a killed program for a while and go on writing to
    // the profile, which the next cold start removes: end the whole tree and wait for it.
    const tree = descendants(proc.pid);
    proc.kill('SIGKILL');
    for (const pid of tree) { try { process.kill(pid, 'SIGKILL'); } catch { /* gone already */ } }
    await new Promise((resolve) => (proc.exitCode !== null || proc.signalCode ? resolve() : proc.on('exit', resolve)));
    for (let i = 0; i < 100 && tree.some(alive); i++) await sleep(50);
  }
}

// The local world on its fixed ports, which the program built with the local profile uses
// for its maps; resolves once it answers.
async function startWorld() {
  const world = spawn(process.execPath, [path.join(root, 'tools', 'world', 'server.js')], { stdio: 'ignore' });
  const answers = () => new Promise((resolve) => {
    http.get('http://127.0.0.1:47800/index.html', (res) => { res.resume(); resolve(res.statusCode === 200); })
      .on('error', () => resolve(false));
  });
  for (let i = 0; i < 100; i++) {
    if (world.exitCode !== null) throw new Error('the world did not start (are its ports in use?)');
    if (await answers()) return world;
    await sleep(100);
  }
  world.kill();
  throw new Error('the world did not answer');
}

function alive(pid) {
  try { process.kill(pid, 0); return true; } catch { return false; }
}

// Every process below `pid`.
function descendants(pid) {
  const rows = execFileSync('ps', ['-e', '-o', 'pid=,ppid='], { encoding: 'utf8' }).trim().split('\n')
    .map((l) => l.trim().split(/\s+/).map(Number));
  const out = [];
  for (let grew = true; grew;) {
    grew = false;
    for (const [p, pp] of rows) {
      if ((pp === pid || out.includes(pp)) && !out.includes(p)) { out.push(p); grew = true; }
    }
  }
  return out;
}

// The kB fields of a process's /proc/<pid>/smaps_rollup (Rss, Pss, Pss_Anon, Pss_File, ...).
function rollup(pid) {
  const out = {};
  try {
    for (const line of fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8').split('\n')) {
      const m = /^(\w+):\s+(\d+) kB/.exec(line);
      if (m) out[m[1]] = Number(m[2]);
    }
  } catch { /* ended meanwhile */ }
  return out;
}

// Memory in MB of a process and its descendants. `rss` sums each process's resident set, so
// the pages of the libraries every process maps (WebKit, JavaScriptCore, Mesa, GTK) count
// once per process; `pss` shares each such page among the processes that map it, so its
// total is what the tree holds. By command name: resident, proportional, and the
// proportional part that is the process's own data (anonymous) rather than mapped files.
function residentMB(pid) {
  const rows = execFileSync('ps', ['-e', '-o', 'pid=,ppid=,rss=,comm='], { encoding: 'utf8' }).trim().split('\n')
    .map((l) => l.trim().split(/\s+/)).map(([p, pp, rss, ...comm]) => ({ pid: +p, ppid: +pp, rss: +rss, comm: comm.join(' ') }));
  const inTree = (row) => {
    for (let r = row; r; r = rows.find((x) => x.pid === r.ppid)) if (r.pid === pid) return true;
    return false;
  };
  const mb = (kb) => +(kb / 1024).toFixed(1);
  const out = { rssTotal: 0, pssTotal: 0, byProcess: {} };
  for (const row of rows.filter(inTree)) {
    const r = rollup(row.pid);
    const was = out.byProcess[row.comm] || { rss: 0, pss: 0, pssAnon: 0, pssFile: 0 };
    out.byProcess[row.comm] = {
      rss: mb(was.rss * 1024 + row.rss), pss: mb(was.pss * 1024 + (r.Pss || 0)),
      pssAnon: mb(was.pssAnon * 1024 + (r.Pss_Anon || 0)), pssFile: mb(was.pssFile * 1024 + (r.Pss_File || 0)),
    };
    out.rssTotal += row.rss;
    out.pssTotal += r.Pss || 0;
  }
  out.rssTotal = mb(out.rssTotal);
  out.pssTotal = mb(out.pssTotal);
  return out;
}

async function main() {
  for (const f of [benchHost, decodeBench, pixelWatch, blob, exe]) {
    if (!fs.existsSync(f)) throw new Error(`${f} missing: run scripts/build.sh local first`);
  }
  const results = {};
  // --frames-only: the first frames and memory alone.
  const framesOnly = process.argv.includes('--frames-only');

  if (!framesOnly) {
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
  }

  const frames = await Session.start('bench-frames');
  const world = await startWorld();
  try {
    const summary = (runs) => ({
      darkMs: median(runs.map((r) => r.darkMs)), pagePaintMs: median(runs.map((r) => r.pagePaintMs)),
      settledMs: median(runs.map((r) => r.settledMs)),
      ratio: median(runs.map((r) => r.darkMs)) / median(runs.map((r) => r.pagePaintMs)),
      runs: runs.map(({ darkMs, pagePaintMs, settledMs }) => ({ darkMs, pagePaintMs, settledMs })),
    });
    const cold = [];
    const warm = [];
    for (let i = 0; i < 3; i++) {
      cold.push(await startFrames(frames, 0, true));
      warm.push(await startFrames(frames, i === 2 ? 15000 : 0, false));
    }
    results.firstFrames = { cold: summary(cold), warm: summary(warm) };
    results.memoryAfterIdleMB = warm[2].memory;
  } finally {
    world.kill();
    await frames.end();
  }

  if (framesOnly) {
    console.log(JSON.stringify(results, null, 2));
    return;
  }
  const decode = JSON.parse(execFileSync(decodeBench, [blob, '3'], { encoding: 'utf8' }));
  results.startupSet = {
    entries: decode.startup.entries,
    MB: decode.startup.bytes / 1e6,
    readyMs: decode.startup.readySeconds * 1e3,
    brotliDecodeMs: decode.startup.brotliSeconds * 1e3,
  };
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
  console.log(`start-up set (${results.startupSet.entries} files, ${f(results.startupSet.MB)} MB stored): ready in ${f(results.startupSet.readyMs)} ms; as brotli streams (before) ${f(results.startupSet.brotliDecodeMs)} ms of decode`);
  console.log(`data decode: ${f(results.decode.decodeMBps)} MB/s over ${results.decode.entries} entries (${f(results.decode.rawMB)} MB raw, ${f(results.decode.compressedMB)} MB brotli); copy baseline ${f(results.decode.copyMBps)} MB/s, decode/copy time ${f(results.decode.decodeVsCopy)}`);
  for (const kind of ['cold', 'warm']) {
    const r = results.firstFrames[kind];
    console.log(`start to the first dark frame (${kind}): ${f(r.darkMs)} ms; to the page's own first paint (the first dark frame before) ${f(r.pagePaintMs)} ms; ratio ${f(r.ratio)}; map settled ${f(r.settledMs)} ms (medians of 3)`);
  }
  console.log(`resident memory after 15 s idle (MB): ${JSON.stringify(results.memoryAfterIdleMB)}`);
  console.log(`executable: ${f(results.size.executableMB)} MB (blob ${f(results.size.blobMB)} MB, dist ${f(results.size.distMB)} MB, executable/dist ${f(results.size.executableVsDist)})`);
  fs.mkdirSync(path.join(root, 'bench', 'out'), { recursive: true });
  fs.writeFileSync(path.join(root, 'bench', 'out', 'host.json'), `${JSON.stringify(results, null, 2)}\n`);
}

main().catch((err) => { console.error(`bench/host-start.bench.js: ${err.stack || err}`); process.exit(1); });

'use strict';
// Build-time inputs of the local world: OpenMapTiles-schema vector tiles made with
// Debian's tilemaker from the OpenStreetMap extracts in the shared data folder. The
// output is a directory of gzip-compressed z/x/y.pbf files under build/world/vector/,
// keyed by a hash of every input, so an unchanged build reuses it at once.
//
// Usage: node tools/world/build.js   (LM_SHARED names the shared folder; default ../shared)
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { execFileSync } = require('node:child_process');

const ROOT = path.resolve(__dirname, '..', '..');
const OUT = path.join(ROOT, 'build', 'world');
const EXAMPLES = '/usr/share/doc/tilemaker/examples';
const EXTRACTS = ['oxford.osm.pbf', 'rutland.osm.pbf'];
// Layers that read coastline and Natural Earth shapefiles, which are not part of the
// shared data; the rest of the schema comes from OpenStreetMap alone.
const SHAPEFILE_LAYERS = ['ocean', 'urban_areas', 'ice_shelf', 'glacier'];

function sharedDir() {
  return process.env.LM_SHARED || path.resolve(ROOT, '..', 'shared');
}

function readVarint(buf, pos) {
  let result = 0n;
  let shift = 0n;
  for (;;) {
    const b = buf[pos.i++];
    if (b === undefined) throw new Error('truncated varint');
    result |= BigInt(b & 0x7f) << shift;
    if (!(b & 0x80)) return result;
    shift += 7n;
  }
}

// Fields of one protobuf message: number -> list of values (varints as BigInt,
// length-delimited as Buffers). Enough for the OSM PBF header.
function fields(buf) {
  const out = new Map();
  const pos = { i: 0 };
  while (pos.i < buf.length) {
    const key = Number(readVarint(buf, pos));
    const field = key >> 3;
    let value;
    switch (key & 7) {
      case 0: value = readVarint(buf, pos); break;
      case 2: { const len = Number(readVarint(buf, pos)); value = buf.subarray(pos.i, pos.i + len); pos.i += len; break; }
      case 1: pos.i += 8; continue;
      case 5: pos.i += 4; continue;
      default: throw new Error(`unsupported wire type ${key & 7}`);
    }
    if (!out.has(field)) out.set(field, []);
    out.get(field).push(value);
  }
  return out;
}

const unzigzag = (v) => ((v & 1n) ? -((v + 1n) >> 1n) : v >> 1n);

// The bounding box written in an .osm.pbf header: [west, south, east, north] or null.
function pbfBounds(file) {
  const fd = fs.openSync(file, 'r');
  try {
    const len = Buffer.alloc(4);
    fs.readSync(fd, len, 0, 4, 0);
    const headerLen = len.readUInt32BE(0);
    if (headerLen > 64 * 1024) throw new Error(`${file}: not an OSM PBF file`);
    const header = Buffer.alloc(headerLen);
    fs.readSync(fd, header, 0, headerLen, 4);
    const h = fields(header);
    if (String(h.get(1)[0]) !== 'OSMHeader') throw new Error(`${file}: no OSMHeader`);
    const blobLen = Number(h.get(3)[0]);
    const blobBuf = Buffer.alloc(blobLen);
    fs.readSync(fd, blobBuf, 0, blobLen, 4 + headerLen);
    const blob = fields(blobBuf);
    const data = blob.has(1) ? blob.get(1)[0] : zlib.inflateSync(blob.get(3)[0]);
    const block = fields(data);
    if (!block.has(1)) return null;
    const box = fields(block.get(1)[0]);
    const deg = (n) => Number(unzigzag(box.get(n)[0])) / 1e9;
    return [deg(1), deg(4), deg(2), deg(3)];
  } finally {
    fs.closeSync(fd);
  }
}

function unionBounds(boxes) {
  const b = boxes.filter(Boolean);
  return [Math.min(...b.map((x) => x[0])), Math.min(...b.map((x) => x[1])),
    Math.max(...b.map((x) => x[2])), Math.max(...b.map((x) => x[3]))];
}

function tilemakerConfig(bounds) {
  const config = JSON.parse(fs.readFileSync(path.join(EXAMPLES, 'config-openmaptiles.json'), 'utf8'));
  for (const layer of SHAPEFILE_LAYERS) delete config.layers[layer];
  for (const [name, layer] of Object.entries(config.layers)) {
    if (layer.source) throw new Error(`layer ${name} still reads ${layer.source}`);
  }
  // Without a box tilemaker clips to the first extract's header and drops the others.
  config.settings.bounding_box = bounds;
  config.settings.name = 'Lynmere local world base map';
  config.settings.description = 'OpenMapTiles schema from the shared OpenStreetMap extracts';
  config.settings.filemetadata = { tilejson: '3.0.0', scheme: 'xyz', type: 'baselayer', format: 'pbf' };
  return config;
}

function tilemakerProcess() {
  let lua = fs.readFileSync(path.join(EXAMPLES, 'process-openmaptiles.lua'), 'utf8');
  const patch = (from, to, why) => {
    if (!lua.includes(from)) throw new Error(`process-openmaptiles.lua changed: ${why} not found`);
    lua = lua.replace(from, to);
  };
  // Bays are checked against the ocean polygons, which are not loaded.
  patch('way:AreaIntersecting("ocean")/way:Area() > 0.98', 'false', 'ocean check');
  // The schema's own name fields: `name` as tagged, `name_en` where OSM has an English name.
  patch('preferred_language_attribute = "name:latin"', 'preferred_language_attribute = "name"', 'name attribute');
  patch('\tlocal name = obj:Find("name"), iname\n',
    '\tlocal name = obj:Find("name"), iname\n\tif obj:Holds("name:en") then obj:Attribute("name_en", obj:Find("name:en")) end\n',
    'SetNameAttributes');
  return lua;
}

function tilemakerVersion() {
  try {
    return execFileSync('tilemaker', ['--help'], { encoding: 'utf8' }).split('\n')[0].trim();
  } catch (err) {
    throw new Error(`tilemaker is not installed (scripts/setup.sh installs it): ${err.message}`, { cause: err });
  }
}

function inputs() {
  const files = EXTRACTS.map((f) => path.join(sharedDir(), 'data', 'osm', f));
  for (const f of files) if (!fs.existsSync(f)) throw new Error(`missing ${f}`);
  const bounds = unionBounds(files.map(pbfBounds));
  const config = JSON.stringify(tilemakerConfig(bounds), null, 1);
  const lua = tilemakerProcess();
  const hash = crypto.createHash('sha256');
  for (const f of files) hash.update(fs.readFileSync(f));
  hash.update(config).update(lua).update(tilemakerVersion()).update(fs.readFileSync(__filename));
  return { files, bounds, config, lua, hash: hash.digest('hex').slice(0, 16) };
}

function manifestPath() {
  return path.join(OUT, 'vector.json');
}

// Reads what the last build made, or null.
function readManifest() {
  try {
    const m = JSON.parse(fs.readFileSync(manifestPath(), 'utf8'));
    return fs.existsSync(path.join(OUT, m.dir, 'metadata.json')) ? m : null;
  } catch {
    return null;
  }
}

function sleep(ms) {
  Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, ms);
}

// One build at a time (test files run in parallel and may each find no tiles): the
// lock is a file created exclusively; one left by a crashed build goes stale.
function withLock(fn) {
  fs.mkdirSync(OUT, { recursive: true });
  const lock = path.join(OUT, 'vector.lock');
  const deadline = Date.now() + 180000;
  for (;;) {
    try {
      fs.closeSync(fs.openSync(lock, 'wx'));
      break;
    } catch (err) {
      if (err.code !== 'EEXIST') throw err;
      let age;
      try { age = Date.now() - fs.statSync(lock).mtimeMs; } catch { continue; }
      if (age > 300000) { fs.rmSync(lock, { force: true }); continue; }
      if (Date.now() > deadline) throw new Error(`another world build holds ${lock}`, { cause: err });
      sleep(250);
    }
  }
  try {
    return fn();
  } finally {
    fs.rmSync(lock, { force: true });
  }
}

function buildVector(log = console.log) {
  const input = inputs();
  const current = readManifest();
  if (current && current.hash === input.hash) {
    log(`world: vector tiles up to date (${current.dir})`);
    return current;
  }
  return withLock(() => {
    const again = readManifest();
    if (again && again.hash === input.hash) {
      log(`world: vector tiles up to date (${again.dir})`);
      return again;
    }
    return runTilemaker(input, log);
  });
}

function runTilemaker(input, log) {
  fs.mkdirSync(path.join(OUT, 'vector'), { recursive: true });
  const work = fs.mkdtempSync(path.join(OUT, 'vector', 'tmp-'));
  const started = Date.now();
  try {
    fs.writeFileSync(path.join(work, 'config.json'), input.config);
    fs.writeFileSync(path.join(work, 'process.lua'), input.lua);
    const args = [];
    for (const f of input.files) args.push('--input', f);
    args.push('--output', path.join(work, 'tiles'), '--config', path.join(work, 'config.json'),
      '--process', path.join(work, 'process.lua'), '--threads', String(Math.max(1, os.cpus().length)));
    execFileSync('tilemaker', args, { stdio: ['ignore', 'ignore', 'pipe'], maxBuffer: 64 * 1024 * 1024 });
    const dir = path.join('vector', input.hash);
    fs.rmSync(path.join(OUT, dir), { recursive: true, force: true });
    fs.renameSync(path.join(work, 'tiles'), path.join(OUT, dir));
    const meta = JSON.parse(fs.readFileSync(path.join(OUT, dir, 'metadata.json'), 'utf8'));
    const manifest = {
      hash: input.hash,
      dir,
      bounds: input.bounds,
      minzoom: meta.minzoom,
      maxzoom: meta.maxzoom,
      vector_layers: meta.vector_layers || (meta.json && JSON.parse(meta.json).vector_layers) || [],
      compressed: 'gzip',
      built: new Date().toISOString(),
    };
    fs.writeFileSync(manifestPath(), JSON.stringify(manifest, null, 1));
    for (const old of fs.readdirSync(path.join(OUT, 'vector'))) {
      if (old !== input.hash) fs.rmSync(path.join(OUT, 'vector', old), { recursive: true, force: true });
    }
    log(`world: vector tiles built in ${((Date.now() - started) / 1000).toFixed(1)} s (${dir})`);
    return manifest;
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

module.exports = { buildVector, readManifest, pbfBounds, OUT };

if (require.main === module) {
  try {
    buildVector();
  } catch (err) {
    console.error(`world build: ${err.message}`);
    process.exit(1);
  }
}

'use strict';
// Coverage modules, the France grid and the country outlines as page scripts in dist/.
// The derivation takes several seconds (distance fields), so its output is kept under
// build/data/coverage and reused while the inputs and the build code are unchanged.
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');

const LIB = path.join(__dirname, '..', 'lib', 'coverage');

function inputKey(shared) {
  const { inputFiles } = require(path.join(LIB, 'sources'));
  const hash = crypto.createHash('sha256');
  const code = [__filename, ...fs.readdirSync(LIB).sort().map((f) => path.join(LIB, f))];
  for (const file of [...code, ...inputFiles(shared)]) {
    hash.update(path.basename(file));
    hash.update(fs.readFileSync(file));
  }
  return hash.digest('hex');
}

function readManifest(file) {
  try {
    return JSON.parse(fs.readFileSync(file, 'utf8'));
  } catch {
    return null;
  }
}

async function build(ctx) {
  const dir = path.join(ctx.cache, 'coverage');
  const manifestFile = path.join(dir, 'manifest.json');
  const key = inputKey(ctx.shared);
  let manifest = readManifest(manifestFile);
  const cached = manifest && manifest.key === key
    && manifest.report.every((m) => fs.existsSync(path.join(dir, `${m.script}.js`)));
  if (!cached) {
    const { buildAll } = require(path.join(LIB, 'modules'));
    const { files, report } = buildAll(ctx.shared);
    fs.rmSync(dir, { recursive: true, force: true });
    fs.mkdirSync(dir, { recursive: true });
    for (const [name, text] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), text);
    manifest = { key, report };
    fs.writeFileSync(manifestFile, `${JSON.stringify(manifest, null, 1)}\n`);
  }
  for (const { script } of manifest.report) {
    const from = path.join(dir, `${script}.js`);
    const to = path.join(ctx.dist, `${script}.js`);
    if (!fs.existsSync(to) || !fs.readFileSync(to).equals(fs.readFileSync(from))) fs.copyFileSync(from, to);
  }
  return manifest;
}

module.exports = { build };

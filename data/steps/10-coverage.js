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
  const { keyedFolder, install } = require(path.join(LIB, 'cache'));
  const key = inputKey(ctx.shared);
  const complete = (dir) => (readManifest(path.join(dir, 'manifest.json')) || {}).key === key;
  const dir = keyedFolder(path.join(ctx.cache, 'coverage'), key, complete, (tmp) => {
    const { buildAll } = require(path.join(LIB, 'modules'));
    const { files, report } = buildAll(ctx.shared);
    for (const [name, text] of Object.entries(files)) fs.writeFileSync(path.join(tmp, name), text);
    fs.writeFileSync(path.join(tmp, 'manifest.json'), `${JSON.stringify({ key, report }, null, 1)}\n`);
  });
  const manifest = readManifest(path.join(dir, 'manifest.json'));
  for (const { script } of manifest.report) install(path.join(dir, `${script}.js`), path.join(ctx.dist, `${script}.js`));
  return manifest;
}

module.exports = { build };

'use strict';
// Runs every data step in data/steps/ in name order. Each step module exports
// `build(ctx)` and writes only into ctx.dist (the front-end folder) or ctx.cache.
const fs = require('node:fs');
const path = require('node:path');

const root = path.resolve(__dirname, '..');
const ctx = {
  root,
  dist: path.join(root, 'dist'),
  cache: path.join(root, 'build', 'data'),
  shared: process.env.LM_SHARED || path.resolve(root, '..', 'shared'),
};

async function main() {
  fs.mkdirSync(ctx.dist, { recursive: true });
  fs.mkdirSync(ctx.cache, { recursive: true });
  const dir = path.join(__dirname, 'steps');
  const steps = fs.readdirSync(dir).filter((f) => f.endsWith('.js')).sort();
  for (const file of steps) {
    const started = Date.now();
    await require(path.join(dir, file)).build(ctx);
    console.log(`data: ${file} ${((Date.now() - started) / 1000).toFixed(1)} s`);
  }
}

main().catch((err) => {
  console.error(`data build failed: ${err.stack || err}`);
  process.exit(1);
});

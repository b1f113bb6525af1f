'use strict';
// Loads the built coverage scripts from dist/ into one fresh context, as the page's
// script tags would, running the data step first so the scripts are current.
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const root = path.resolve(__dirname, '..', '..');
const dist = path.join(root, 'dist');

const SCRIPTS = [
  'us-lower48', 'nl-ahn', 'nl-abroad', 'nz-linz', 'ca-hrdem', 'ca-land', 'dk-dhm', 'dk-abroad',
  'at-als', 'at-abroad', 'outlines', 'france-coverage', 'wales-outline',
];

let built = null;
function ensureBuilt() {
  if (!built) {
    const ctx = {
      root,
      dist,
      cache: path.join(root, 'build', 'data'),
      shared: process.env.LM_SHARED || path.resolve(root, '..', 'shared'),
    };
    fs.mkdirSync(ctx.dist, { recursive: true });
    fs.mkdirSync(ctx.cache, { recursive: true });
    built = require('../steps/10-coverage.js').build(ctx);
  }
  return built;
}

/** A context holding the globals of the given scripts (all of them by default). */
async function loadPage(scripts = SCRIPTS) {
  await ensureBuilt();
  const page = vm.createContext({});
  for (const name of scripts) {
    const file = path.join(dist, `${name}.js`);
    vm.runInContext(fs.readFileSync(file, 'utf8'), page, { filename: file });
  }
  return page;
}

/** A context running only the given source text (hand-made fixtures in the module form). */
function loadSource(text) {
  const page = vm.createContext({});
  vm.runInContext(text, page);
  return page;
}

module.exports = { loadPage, loadSource, ensureBuilt, SCRIPTS, dist };

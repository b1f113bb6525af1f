'use strict';
// Where the coverage geometry comes from: Natural Earth countries (world-atlas), US
// Census states (us-atlas), the Welsh local authorities, and, when present, the
// providers' own footprints in <shared>/data/coverage/<module>.geojson, which win.
const fs = require('node:fs');
const path = require('node:path');
const topojson = require('topojson-client');
const { polygonsOf, polygonsOfGeoJSON } = require('./geom');

// Alaska, Hawaii and the territories; every other state and DC is the lower 48.
const NOT_LOWER48 = new Set(['02', '15', '60', '66', '69', '72', '78']);

const WALES_AUTHORITIES = 'boundaries/wales-local-authorities-2017.geojson';

function packageFile(name) {
  return require.resolve(name);
}

/** Files whose contents decide the coverage output (for the up-to-date check). */
function inputFiles(shared) {
  const files = [
    packageFile('world-atlas/countries-10m.json'),
    packageFile('us-atlas/states-10m.json'),
    packageFile('topojson-client/package.json'),
    packageFile('polygon-clipping/package.json'),
    path.join(shared, 'data', WALES_AUTHORITIES),
  ];
  const dir = overrideDir(shared);
  if (fs.existsSync(dir)) {
    for (const f of fs.readdirSync(dir).sort()) if (f.endsWith('.geojson')) files.push(path.join(dir, f));
  }
  return files;
}

function overrideDir(shared) {
  return path.join(shared, 'data', 'coverage');
}

/** Polygons of a provider footprint placed in the data folder, or null. */
function override(shared, name) {
  const file = path.join(overrideDir(shared), `${name}.geojson`);
  if (!fs.existsSync(file)) return null;
  const polys = polygonsOfGeoJSON(JSON.parse(fs.readFileSync(file, 'utf8')));
  if (polys.length === 0) throw new Error(`${file}: no polygons`);
  return { file, polys };
}

let world = null;
function worldAtlas() {
  if (!world) world = JSON.parse(fs.readFileSync(packageFile('world-atlas/countries-10m.json'), 'utf8'));
  return world;
}

/** Polygons of one Natural Earth country by its English name. */
function country(name) {
  const topo = worldAtlas();
  const geom = topo.objects.countries.geometries.find((g) => g.properties.name === name);
  if (!geom) throw new Error(`world-atlas has no country named ${name}`);
  return polygonsOf(topojson.feature(topo, geom).geometry);
}

/** The lower 48 as one dissolved MultiPolygon: states merged along their shared arcs. */
function usLower48() {
  const topo = JSON.parse(fs.readFileSync(packageFile('us-atlas/states-10m.json'), 'utf8'));
  const states = topo.objects.states.geometries.filter((g) => !NOT_LOWER48.has(g.id));
  return { polys: polygonsOf(topojson.merge(topo, states)), states: states.length };
}

/** The 22 Welsh local authorities (polygons per authority, not yet merged). */
function walesAuthorities(shared) {
  const file = path.join(shared, 'data', WALES_AUTHORITIES);
  const doc = JSON.parse(fs.readFileSync(file, 'utf8'));
  return { file, polys: polygonsOfGeoJSON(doc), features: doc.features.length };
}

module.exports = { inputFiles, override, country, usLower48, walesAuthorities, overrideDir };

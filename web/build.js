'use strict';
// Assembles the front-end folder dist/ from web/ (tests excluded) and the vendored
// map library. Usage: node web/build.js --profile production|local
const fs = require('node:fs');
const path = require('node:path');

const root = path.resolve(__dirname, '..');
const dist = path.join(root, 'dist');
const profileArg = process.argv.indexOf('--profile');
const profile = profileArg > 0 ? process.argv[profileArg + 1] : 'production';

function copyTree(from, to, skip) {
  fs.mkdirSync(to, { recursive: true });
  for (const entry of fs.readdirSync(from, { withFileTypes: true })) {
    if (skip.has(entry.name)) continue;
    const src = path.join(from, entry.name);
    const dst = path.join(to, entry.name);
    if (entry.isDirectory()) copyTree(src, dst, new Set());
    else fs.copyFileSync(src, dst);
  }
}

copyTree(__dirname, dist, new Set(['test', 'build.js']));
const generate = path.join(root, 'config', 'generate.js');
if (fs.existsSync(generate)) require(generate).writePageConfig(profile, path.join(dist, 'config.js'));
console.log(`web: dist/ assembled for profile ${profile}`);

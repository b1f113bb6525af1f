'use strict';
// Assembles the front-end folder dist/ from web/ (tests and this script excluded), the
// vendored map library and the page configuration of a profile.
// Usage: node web/build.js --profile production|local
const fs = require('node:fs');
const path = require('node:path');

const root = path.resolve(__dirname, '..');
const dist = path.join(root, 'dist');
const SKIP = new Set(['test', 'build.js']);
// The map library: its module build, its worker and its style sheet.
const VENDOR = ['maplibre-gl.mjs', 'maplibre-gl-worker.mjs', 'maplibre-gl.css'];
// The maker's website as written in index.html; the build puts the profile's in its place.
const PAGE_WEBSITE = 'https://lynmeremaps.com';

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

// Every script and style sheet the page names, in page order.
function pageAssets(html) {
  const out = [];
  const re = /<(?:script[^>]*\ssrc|link[^>]*\shref)="([^"]+)"/g;
  let m;
  while ((m = re.exec(html))) if (!/^[a-z]+:/.test(m[1])) out.push(m[1]);
  return out;
}

function build(profile) {
  copyTree(__dirname, dist, SKIP);
  const lib = path.join(root, 'node_modules', 'maplibre-gl', 'dist');
  fs.mkdirSync(path.join(dist, 'vendor'), { recursive: true });
  for (const f of VENDOR) {
    // The source-map comment would make the web view ask for a file we do not ship.
    let text = fs.readFileSync(path.join(lib, f), 'utf8');
    text = text.replace(/\n\/\/# sourceMappingURL=\S+\s*$/, '\n').replace(/\/\*# sourceMappingURL=\S+ \*\/\s*$/, '');
    fs.writeFileSync(path.join(dist, 'vendor', f), text);
  }

  const generate = path.join(root, 'config', 'generate.js');
  let website = PAGE_WEBSITE;
  if (fs.existsSync(generate)) {
    const gen = require(generate);
    gen.writePageConfig(profile, path.join(dist, 'config.js'));
    website = gen.loadProfile(profile).identity.website || PAGE_WEBSITE;
  }
  const indexPath = path.join(dist, 'index.html');
  const html = fs.readFileSync(indexPath, 'utf8').split(`${PAGE_WEBSITE}/`).join(`${website.replace(/\/+$/, '')}/`);
  fs.writeFileSync(indexPath, html);

  const missing = pageAssets(html).filter((p) => !fs.existsSync(path.join(dist, p)));
  if (missing.length) throw new Error(`index.html names files that are not in dist/: ${missing.join(', ')}`);
}

module.exports = { pageAssets, build };

if (require.main === module) {
  const profileArg = process.argv.indexOf('--profile');
  const profile = profileArg > 0 ? process.argv[profileArg + 1] : 'production';
  build(profile);
  console.log(`web: dist/ assembled for profile ${profile}`);
}

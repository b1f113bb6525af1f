'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { pageAssets } = require('../../build.js');

test('the page names its scripts in load order, with no inline script', () => {
  const html = fs.readFileSync(path.join(__dirname, '..', '..', 'index.html'), 'utf8');
  const assets = pageAssets(html);
  const order = ['platform.js', 'i18n/en-GB.js', 'i18n.js', 'fold.js', 'maplibre-loader.js', 'config.js', 'app.js', 'desktop-link.js'];
  const at = order.map((name) => assets.indexOf(name));
  assert.ok(at.every((i) => i >= 0), `every core script is named: ${at}`);
  assert.deepEqual([...at].sort((a, b) => a - b), at, 'core scripts in order');
  assert.equal(assets[0], 'vendor/maplibre-gl.css', 'the map library style sheet comes first');
  for (const tag of html.match(/<script\b[^>]*>/g)) {
    assert.match(tag, /\ssrc="/, `no inline script: ${tag}`);
    assert.match(tag, /\sdefer\b|type="module"/, `deferred: ${tag}`);
  }
  assert.doesNotMatch(html, /\son[a-z]+="/i, 'no inline handlers');
});

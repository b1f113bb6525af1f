'use strict';
// Shared set-up of the tile store's browser tests: the world on its fixed ports (waiting
// while another test file holds them), headless Chromium, and a fresh context per page
// on the store fixture, so every page starts with an empty IndexedDB.
const fs = require('node:fs');
const path = require('node:path');
const { before, after } = require('node:test');
const { chromium } = require('playwright-core');
const { ARGS, startWorld } = require('./lib/harness.js');

const ROOT = path.resolve(__dirname, '..', '..', '..');

function distReady() {
  return ['offline.js', 'vendor/maplibre-gl.mjs', 'maplibre-loader.js', 'config.js']
    .every((f) => fs.existsSync(path.join(ROOT, 'dist', f)));
}

// Playwright gives every launch a fresh temporary profile (its own user-data-dir).
function launch() {
  return chromium.launch({ executablePath: '/usr/bin/chromium', args: ARGS });
}

async function openFixture(browser, world, name, { viewport } = {}) {
  const context = await browser.newContext({ viewport: viewport || { width: 800, height: 600 } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(`${world.origin}/fixtures/offline/${name}`);
  await page.waitForFunction(() => window.FX && window.LMOffline && window.maplibregl, null, { timeout: 15000 });
  return { context, page, errors };
}

// Requests the world saw whose URL contains the given text.
function seen(world, text) {
  return world.log.filter((e) => e.url.includes(text)).length;
}

// One world and one browser for a test file: registers the file's before and after
// hooks and returns { skip, world, browser } (the last two are set once before ran).
function useWorld() {
  const env = { skip: distReady() ? false : 'dist/ is not built (node web/build.js --profile local)', world: null, browser: null };
  before(async () => {
    if (env.skip) return;
    env.world = await startWorld();
    env.browser = await launch();
  });
  after(async () => {
    if (env.browser) await env.browser.close();
    if (env.world) await env.world.close();
  });
  return env;
}

module.exports = { ROOT, distReady, startWorld, launch, openFixture, seen, useWorld };

// The enhanced views computed on this computer: outside every area of the API server (the
// world's made-up landscape in the west of Scotland) and, with the server's budget spent,
// over Avebury beside the server's own tiles of the same place.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import sharp from 'sharp';
import { useWorld, openApp, mapTexture, cspViolations } from './lib/harness.js';

const env = useWorld();
const SHOTS = process.env.LM_SHOTS || fs.mkdtempSync(path.join(os.tmpdir(), 'lm-device-'));
const FORT = '#15/56.0936/-5.4793';
const AVEBURY = [-1.8543, 51.4286];
const MAP = { left: 420, top: 120, width: 760, height: 520 };

const idle = (page) => page.evaluate(() => new Promise((resolve) => {
  const m = window.LM.map;
  if (m.loaded() && m.areTilesLoaded() && !m.isMoving()) resolve();
  else m.once('idle', () => resolve());
}));

// The device layer of a view has drawn tiles that show something.
const deviceDrawn = (page, view) => page.waitForFunction((v) => {
  const m = window.LM.map;
  const id = 'pro-' + v + '-device';
  if (!m.getSource(id) || !m.isSourceLoaded(id)) return false;
  const manager = m.style.tileManagers[id];
  const tiles = manager ? Object.values(manager._inViewTiles._tiles) : [];
  return tiles.some((t) => t.state === 'loaded');
}, view, { timeout: 120000 }).catch(async (err) => {
  const state = await page.evaluate((v) => {
    const m = window.LM.map;
    const id = 'pro-' + v + '-device';
    const manager = m.style.tileManagers[id];
    return {
      source: Boolean(m.getSource(id)), layer: Boolean(m.getLayer(id)), vis: m.getLayer(id) && m.getLayoutProperty(id, 'visibility'),
      loaded: m.getSource(id) && m.isSourceLoaded(id), zoom: m.getZoom(), center: m.getCenter(),
      tiles: manager ? Object.values(manager._inViewTiles._tiles).map((t) => t.state) : null,
    };
  }, view).catch((e) => String(e));
  throw new Error(`${err.message}: ${JSON.stringify(state)}`);
});

const note = (page) => page.locator('#viewNote').textContent();

test('outside every API area the enhanced views are computed here, with the note saying so', async () => {
  const { page, problems } = await openApp(env, { hash: FORT, viewport: { width: 1280, height: 860 } });
  await page.click('#view button[data-v="svf"]');
  await deviceDrawn(page, 'svf');
  await idle(page);
  assert.match(await note(page), /Here the view is computed on this computer, from elevation data in \d+ m cells\./);
  const svf = await mapTexture(page);
  fs.writeFileSync(path.join(SHOTS, 'device-fort-svf.png'), await page.screenshot());
  assert.ok(svf > 6, `the ditch and the knoll show in the sky-view factor (texture ${svf.toFixed(1)})`);
  for (const view of ['hillshade', 'detail', 'slrm', 'combined']) {
    await page.click(`#view button[data-v="${view}"]`);
    await deviceDrawn(page, view);
    await idle(page);
    const tex = await mapTexture(page);
    fs.writeFileSync(path.join(SHOTS, `device-fort-${view}.png`), await page.screenshot());
    assert.ok(tex > 4, `${view} shows relief (texture ${tex.toFixed(1)})`);
  }
  // Nothing of the API server's enhanced tiles was asked for out here.
  assert.equal(env.world.log.filter((e) => e.service === 'api' && e.path.startsWith('/pro/')).length, 0);
  assert.ok(env.world.log.some((e) => e.service === 'mapterhorn' && /^\/12\//.test(e.path)), 'elevation tiles at zoom 12');
  assert.deepEqual(await cspViolations(page), []);
  assert.deepEqual([problems.errors, problems.console], [[], []]);
  await page.close();
});

async function mapShot(page, file) {
  const png = await page.screenshot({ clip: { x: MAP.left, y: MAP.top, width: MAP.width, height: MAP.height } });
  fs.writeFileSync(path.join(SHOTS, file), png);
  return png;
}

async function difference(a, b) {
  const grey = (png) => sharp(png).greyscale().raw().toBuffer();
  const [x, y] = await Promise.all([grey(a), grey(b)]);
  let d = 0;
  for (let i = 0; i < x.length; i++) d += Math.abs(x[i] - y[i]);
  return d / x.length;
}

test('over Avebury the view computed here matches the server\'s', async () => {
  const at = `#15/${AVEBURY[1]}/${AVEBURY[0]}`;
  const server = await openApp(env, { hash: at, viewport: { width: 1280, height: 860 } });
  await server.page.click('#view button[data-v="svf"]');
  await server.page.waitForFunction(() => window.LM.map.isSourceLoaded('pro-svf'), null, { timeout: 60000 });
  await idle(server.page);
  const fromServer = await mapShot(server.page, 'avebury-svf-server.png');
  await server.page.close();

  // The server's budget is spent: its first enhanced answer says so, and from then on the
  // page draws the enhanced tiles itself.
  const spent = env.world.fault({ service: 'api', path: '/pro/' }, {
    status: 429, headers: { 'Content-Type': 'application/json', 'Retry-After': '3600' },
    body: JSON.stringify({ error: 'quota', code: 'quota_minute' }),
  });
  try {
    const device = await openApp(env, { hash: `#15/51.40/-1.80`, viewport: { width: 1280, height: 860 } });
    await device.page.click('#view button[data-v="svf"]');
    await device.page.waitForFunction(() => document.querySelector('#toast.show'), null, { timeout: 30000 });
    await device.page.evaluate(([lon, lat]) => window.LM.map.jumpTo({ center: [lon, lat], zoom: 15 }), AVEBURY);
    await deviceDrawn(device.page, 'svf');
    await device.page.evaluate(() => document.getElementById('toast').classList.remove('show'));
    await idle(device.page);
    const onDevice = await mapShot(device.page, 'avebury-svf-device.png');
    const d = await difference(fromServer, onDevice);
    assert.ok(spent.hits > 0);
    // The same library from the same heights: what differs is the server's lossy WebP.
    assert.ok(d < 4, `mean difference ${d.toFixed(2)} grey levels`);
    await sharp({ create: { width: MAP.width * 2 + 8, height: MAP.height, channels: 3, background: '#ffffff' } })
      .composite([{ input: fromServer, left: 0, top: 0 }, { input: onDevice, left: MAP.width + 8, top: 0 }])
      .png().toFile(path.join(SHOTS, 'avebury-svf-server-vs-device.png'));
    await device.page.close();
  } finally {
    spent.clear();
  }
});

// The workers start when their code has come; on a busy machine that is after the map's
// load, while tiles of a later move are still coming in (the style then reads as not
// loaded, and a wait for another load would wait for good).
test('the views computed here attach when the workers start after the map has loaded, with tiles still loading', async (t) => {
  const context = await env.browser.newContext({ viewport: { width: 1280, height: 860 } });
  t.after(() => context.close().catch(() => {}));
  const held = [];
  let holding = false;
  await context.route(/\.pbf(\?|$)/, (route) => (holding ? held.push(route) : route.continue()));
  let releaseCode;
  const codeHeld = new Promise((resolve) => { releaseCode = resolve; });
  await context.route(/\/terrain\/terrain\.wasm$/, async (route) => { await codeHeld; await route.continue(); });
  const { page } = await openApp({ ...env, context }, { hash: FORT, waitForMap: false });
  await page.waitForFunction(() => window.LM && window.LM.styleLoaded, null, { timeout: 45000 });
  await page.evaluate(() => window.LM.styleLoaded);
  // A move whose base map tiles are held.
  holding = true;
  await page.evaluate(() => window.LM.map.jumpTo({ center: [-5.30, 56.20] }));
  for (let i = 0; i < 200 && !held.length; i++) await new Promise((resolve) => setTimeout(resolve, 50));
  assert.ok(held.length > 0, 'base map tiles are held');
  assert.equal(await page.evaluate(() => window.LM.map.isStyleLoaded()), false, 'the style reads as not loaded');

  releaseCode();
  await page.waitForFunction(() => Boolean(window.LM.map.getSource('pro-svf-device')), null, { timeout: 45000 });
  holding = false;
  for (const route of held.splice(0)) await route.continue().catch(() => {});
  await page.evaluate(() => window.LM.map.jumpTo({ center: [-5.4793, 56.0936] }));
  await page.click('#view button[data-v="svf"]');
  await deviceDrawn(page, 'svf');
});

test('an area saved out here computes its enhanced view again with every service cut', async (t) => {
  const { page, problems } = await openApp(env, { hash: FORT, viewport: { width: 1280, height: 860 } });
  t.after(() => page.context().unrouteAll().catch(() => {}));
  await page.click('#view button[data-v="svf"]');
  await deviceDrawn(page, 'svf');
  await idle(page);
  const online = await mapShot(page, 'fort-svf-online.png');

  await page.click('#offSave');
  await page.click('#offPick [data-k="size-1"]');
  assert.match(await page.textContent('#offEstimate'), /enhanced views \(Sky-view\)/);
  await page.click('#offGo');
  await page.waitForFunction(() => /^Saved /.test(document.querySelector('#toast')?.textContent || ''), null, { timeout: 90000 });
  // The area owns elevation tiles: those the view drew with, and those of its margins.
  const owned = await page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('lm-tiles');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const all = open.result.transaction('tiles').objectStore('tiles').getAll();
      all.onsuccess = () => resolve(all.result.filter((t) => (t.a || []).length).map((t) => t.k));
    };
  }));
  assert.ok(owned.some((k) => k.includes('terrarium')), `the area's tiles: ${owned.slice(0, 5).join(', ')}…`);

  // No service answers; the reloaded page draws the sky-view from the saved heights.
  await page.context().route((url) => !url.href.startsWith(env.world.origin), (route) => route.abort());
  await page.reload();
  await page.waitForFunction(() => window.LM && window.LM.map && window.LM.map.loaded(), null, { timeout: 45000 });
  await page.evaluate(() => window.LM.map.jumpTo({ center: [-5.4793, 56.0936], zoom: 15 }));
  if (await page.getAttribute('#view button[data-v="svf"]', 'class') !== 'on') await page.click('#view button[data-v="svf"]');
  await deviceDrawn(page, 'svf');
  await idle(page);
  const offline = await mapShot(page, 'fort-svf-offline.png');
  const d = await difference(online, offline);
  assert.ok(d < 3, `online and offline differ by ${d.toFixed(2)} grey levels on average`);
  assert.deepEqual(problems.errors, []);
  await page.close();
});

'use strict';
// Browser tests: the local world on its fixed ports, Debian's Chromium through
// playwright-core, and a page opened on the app with its console errors, page errors
// and security-policy violations collected. Test files run one at a time (fixed ports).
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');
const sharp = require('sharp');
const { start } = require('../../../../tools/world/server');

const PAGE = 'http://127.0.0.1:47800/index.html';
const ARGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  // WebGL for the map without a GPU: SwiftShader through ANGLE.
  '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
];

// The ports are fixed, so another browser test (or a running demo) may hold them for a
// while: wait for them rather than fail.
async function startWorld(deadline = Date.now() + 300000) {
  for (;;) {
    try {
      return await start();
    } catch (err) {
      if (err.code !== 'EADDRINUSE' || Date.now() > deadline) throw err;
      await new Promise((resolve) => setTimeout(resolve, 500));
    }
  }
}

async function launch() {
  const world = await startWorld();
  const profileDir = fs.mkdtempSync(path.join(os.tmpdir(), 'lm-chromium-'));
  const browser = await chromium.launchPersistentContext(profileDir, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ARGS,
    viewport: { width: 1280, height: 860 },
  }).catch(async (err) => { await world.close(); throw err; });
  // The persistent context is the first one; tests open fresh contexts from its browser.
  const base = browser.browser ? browser.browser() : null;
  return {
    world,
    context: browser,
    browser: base,
    async close() {
      await browser.close().catch(() => {});
      await world.close();
      fs.rmSync(profileDir, { recursive: true, force: true });
    },
  };
}

// Records what a page reports that a test wants to see empty.
function watch(page) {
  const problems = { console: [], errors: [], http: [] };
  page.on('console', (msg) => {
    if (msg.type() !== 'error') return;
    const where = msg.location() && msg.location().url;
    problems.console.push(where ? `${msg.text()} (${where})` : msg.text());
  });
  page.on('response', (res) => { if (res.status() >= 400) problems.http.push(`${res.status()} ${res.url()}`); });
  page.on('pageerror', (err) => problems.errors.push(String(err && err.stack || err)));
  page.on('dialog', (d) => d.dismiss().catch(() => {}));
  return problems;
}

const CSP_PROBE = () => {
  window.__csp = [];
  document.addEventListener('securitypolicyviolation', (e) => {
    window.__csp.push(`${e.violatedDirective} ${e.blockedURI}`);
  });
};

/**
 * Opens the app in a fresh page of the shared context.
 * @param {object} env from launch()
 * @param {object} [opts]
 * @param {object} [opts.storage] local-storage entries written before the app loads
 * @param {string} [opts.hash] location hash to open with
 * @param {{width:number,height:number}} [opts.viewport]
 * @param {boolean} [opts.fresh=true] clear local storage first
 * @param {boolean} [opts.waitForMap=true] wait until the map's style has loaded
 */
async function openApp(env, opts = {}) {
  const page = await env.context.newPage();
  if (opts.viewport) await page.setViewportSize(opts.viewport);
  const problems = watch(page);
  await page.addInitScript(CSP_PROBE);
  if (opts.fresh !== false || opts.storage) {
    await page.goto('http://127.0.0.1:47800/__world/blank.html');
    await page.evaluate(({ fresh, storage }) => {
      if (fresh) localStorage.clear();
      for (const [k, v] of Object.entries(storage || {})) localStorage.setItem(k, v);
    }, { fresh: opts.fresh !== false, storage: opts.storage });
  }
  await page.goto(PAGE + (opts.hash || ''));
  if (opts.waitForMap !== false) await mapReady(page);
  return { page, problems };
}

async function mapReady(page) {
  await page.waitForFunction(() => window.LM && window.LM.map && window.LM.map.loaded(), null, { timeout: 20000 });
}

// Standard deviation of the grey level of the map right of the panel: shading and relief
// raise it, a bare base map keeps it low.
async function mapTexture(page) {
  const png = await page.screenshot({ clip: { x: 420, y: 120, width: 760, height: 520 } });
  const { data, info } = await sharp(png).greyscale().raw().toBuffer({ resolveWithObject: true });
  let sum = 0; let sq = 0;
  for (let i = 0; i < data.length; i += info.channels) { sum += data[i]; sq += data[i] * data[i]; }
  const n = data.length / info.channels;
  return Math.sqrt(sq / n - (sum / n) ** 2);
}

async function cspViolations(page) {
  return page.evaluate(() => window.__csp || []);
}

module.exports = { launch, openApp, mapReady, mapTexture, cspViolations, PAGE, ARGS, startWorld };

#!/usr/bin/env node
// Where the page's start goes: opens the built app (dist/) against a local world of its
// own in headless Chromium a few times, each in a fresh context, with the JavaScript
// profiler running from navigation until the map has loaded and drawn its tiles; prints the
// times to the DOM being ready, the map's load and its tiles drawn, and the script files
// and functions with the most time of their own, summed over the runs.
// Usage: node tools/profile-page-start.mjs [runs]   (needs dist/: scripts/build.sh local)
import { launch, RETURNING_USER } from '../web/test/e2e/lib/harness.js';

const RUNS = Number(process.argv[2]) || 3;

function selfTimes(profile) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const self = new Map();
  profile.samples.forEach((id, i) => self.set(id, (self.get(id) || 0) + (profile.timeDeltas[i] || 0)));
  const files = new Map();
  const fns = new Map();
  for (const [id, us] of self) {
    const { url, functionName, lineNumber } = byId.get(id).callFrame;
    const file = url ? url.replace(/^https?:\/\/[^/]+\//, '') : `(${functionName || 'native'})`;
    files.set(file, (files.get(file) || 0) + us);
    const fn = `${functionName || '(anonymous)'} ${file}:${lineNumber + 1}`;
    fns.set(fn, (fns.get(fn) || 0) + us);
  }
  return { files, fns };
}

function add(into, from) {
  for (const [k, v] of from) into.set(k, (into.get(k) || 0) + v);
}

function top(map, n, runs) {
  return [...map].sort((a, b) => b[1] - a[1]).slice(0, n)
    .map(([k, us]) => `${(us / 1000 / runs).toFixed(1).padStart(8)} ms  ${k}`).join('\n');
}

const env = await launch();
try {
  const files = new Map();
  const fns = new Map();
  const marks = [];
  for (let r = 0; r < RUNS; r++) {
    const context = await env.browser.newContext({ viewport: { width: 1280, height: 860 } });
    const page = await context.newPage();
    await page.goto(`${env.world.origin}/__world/blank.html`);
    await page.evaluate((s) => { localStorage.clear(); for (const [k, v] of Object.entries(s)) localStorage.setItem(k, v); }, RETURNING_USER);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
    await cdp.send('Profiler.start');
    await page.goto(`${env.world.origin}/index.html`);
    await page.waitForFunction(() => window.LM && window.LM.map && window.LM.map.loaded(), null, { timeout: 60000 });
    const loaded = await page.evaluate(() => performance.now());
    await page.waitForFunction(() => window.LM.map.loaded() && window.LM.map.areTilesLoaded() && !window.LM.map.isMoving(), null, { timeout: 60000, polling: 20 });
    const idle = await page.evaluate(() => performance.now());
    const dom = await page.evaluate(() => performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd);
    const { profile } = await cdp.send('Profiler.stop');
    const t = selfTimes(profile);
    add(files, t.files);
    add(fns, t.fns);
    marks.push({ dom, loaded, idle });
    await context.close();
  }
  const med = (k) => marks.map((m) => m[k]).sort((a, b) => a - b)[Math.floor(marks.length / 2)].toFixed(0);
  console.log(`page start in headless Chromium, median of ${RUNS}: DOM ready ${med('dom')} ms, map loaded ${med('loaded')} ms, tiles drawn ${med('idle')} ms`);
  console.log(`\nself time by script (ms per run):\n${top(files, 20, RUNS)}`);
  console.log(`\nself time by function (ms per run):\n${top(fns, 25, RUNS)}`);
} finally {
  await env.close();
}

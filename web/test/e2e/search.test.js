'use strict';
// LMSearch inside the app page: gazetteer shards and postcode files fetched from the
// asset origin, online search through the page's security policy to the world's API.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const H = require('./lib/harness');

const dist = path.resolve(__dirname, '..', '..', '..', 'dist');
const skip = fs.existsSync(path.join(dist, 'index.html')) && fs.existsSync(path.join(dist, 'places', 'index.json'))
  ? false : 'dist/ with gazetteers is not built';
let env;

before(async () => {
  if (!skip) env = await H.launch();
});
after(async () => {
  if (env) await env.close();
});

test('searches the built gazetteers and the API from the page', { skip }, async () => {
  const { page, problems } = await H.openApp(env, { waitForMap: false });
  await page.waitForFunction(() => window.LMSearch && window.LMSearch.suggest, null, { timeout: 20000 });
  const got = await page.evaluate(async () => {
    LMSearch.warm();
    const pick = (r) => r.items.map((i) => ({ title: i.title, type: i.type, sub: i.sub }));
    return {
      swansea: pick(await LMSearch.suggest('abertawe')),
      unit: pick(await LMSearch.suggest('SA1 1NE')),
      fort: pick(await LMSearch.suggest('uffington castle')),
      error: (await LMSearch.suggest('swansea')).error,
      online: (await LMSearch.online('avebury', [-1.85, 51.43])).map((i) => `${i.title}|${i.sub}`),
    };
  });
  assert.equal(got.swansea[0].title, 'Abertawe (Swansea)');
  assert.equal(got.unit[0].title, 'Near SA1 1');
  assert.match(got.unit[0].sub, /isn't stored offline: centre of its sector/);
  assert.equal(got.fort[0].type, 'heritage');
  assert.equal(got.error, false);
  assert.deepEqual(got.online, ['Avebury|Village · Wiltshire, England']);
  assert.deepEqual(problems.errors, []);
  assert.deepEqual(await H.cspViolations(page), []);
  assert.deepEqual(problems.http.filter((h) => /places|heritage/.test(h)), []);
  await page.close();
});

'use strict';
// Downloads land in the Downloads folder under names that overwrite nothing.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { Session } = require('./harness.js');

test('blob downloads are numbered, stay reserved after deletion, and are refused when 1-999 are taken', async (t) => {
  const session = await Session.start('downloads');
  t.after(() => session.end());
  for (const name of ['full.png', ...Array.from({ length: 999 }, (_, i) => `full (${i + 1}).png`)]) {
    fs.writeFileSync(path.join(session.downloads, name), 'taken');
  }
  const app = await session.launch();

  let from = app.mark();
  app.key('d');
  const first = await app.line('download-', from);
  assert.equal(first, `download-finished ${path.join(session.downloads, 'view.png')}`);
  const png = fs.readFileSync(path.join(session.downloads, 'view.png'));
  assert.equal(png.subarray(1, 4).toString(), 'PNG');

  fs.unlinkSync(path.join(session.downloads, 'view.png'));
  from = app.mark();
  app.key('d');
  assert.equal(await app.line('download-', from), `download-finished ${path.join(session.downloads, 'view (1).png')}`);
  assert.ok(!fs.existsSync(path.join(session.downloads, 'view.png')), 'the deleted name stays reserved');

  from = app.mark();
  app.key('f');
  assert.match(await app.line('download-', from), /^download-failed /);
  assert.equal(fs.readdirSync(session.downloads).length, 1000 + 1, 'nothing new beside the taken names and view (1).png');
  assert.equal(fs.readFileSync(path.join(session.downloads, 'full.png'), 'utf8'), 'taken');

  // The page stayed where it was throughout.
  assert.deepEqual(await app.act('a', 'alive'), { n: 1, path: '/index.html' });
});

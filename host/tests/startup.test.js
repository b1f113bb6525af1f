'use strict';
// A configuration that cannot be built ends the process with status 101 and one line on
// standard error, before any window or display is touched.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');

test('an asset table without the page: exit status 101 and a one-line diagnostic', () => {
  const env = { PATH: process.env.PATH, HOME: '/nonexistent' };
  const r = spawnSync(process.env.LM_BROKEN_HOST, [], { env, encoding: 'utf8', timeout: 20000 });
  assert.equal(r.status, 101);
  assert.equal(r.stdout, '');
  assert.match(r.stderr, /^lynmere-maps: cannot build the configuration: asset table: no \/index\.html\n$/);
});

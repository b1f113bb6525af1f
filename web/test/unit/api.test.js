'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const A = require('../../api.js');

test('API origin: configured without trailing slashes, else the page origin', () => {
  assert.equal(A.apiOrigin({ api: 'https://api.example.org/' }, 'app://x'), 'https://api.example.org');
  assert.equal(A.apiOrigin({ api: 'https://api.example.org' }, 'app://x'), 'https://api.example.org');
  assert.equal(A.apiOrigin({}, 'http://127.0.0.1:47800'), 'http://127.0.0.1:47800');
  assert.equal(A.apiOrigin({ api: '' }, 'p'), 'p');
  assert.equal(A.apiOrigin(undefined, 'p'), 'p');
});

test('paths of the API calls', () => {
  const p = A.paths('https://api.example.org');
  assert.equal(p.pro('slrm'), 'https://api.example.org/pro/slrm/{z}/{x}/{y}.webp');
  assert.equal(p.highDetail('ea-1m'), 'https://api.example.org/highdetail/ea-1m/{z}/{x}/{y}.webp');
  assert.equal(p.highDetailCatalogue(), 'https://api.example.org/highdetail/catalogue.json');
  assert.equal(p.geocode({ q: 'old sarum & co', lat: 51.1, lon: -1.8, limit: 6 }), 'https://api.example.org/geocode?q=old%20sarum%20%26%20co&lat=51.1&lon=-1.8&limit=6');
  assert.equal(p.printPreview({ lat: '51.0932', lon: '-1.8043', text: undefined }), 'https://api.example.org/print/preview?lat=51.0932&lon=-1.8043');
  assert.equal(p.resolve('https://maps.app.goo.gl/x?y=1'), 'https://api.example.org/resolve?url=https%3A%2F%2Fmaps.app.goo.gl%2Fx%3Fy%3D1');
  assert.equal(p.beacon(), 'https://api.example.org/b');
  assert.equal(p.feedback(), 'https://api.example.org/feedback');
});

test('tile budget: 429 or 503 with a quota code and Retry-After stops until then', () => {
  const now = 1_000_000;
  assert.equal(A.tileBudgetUntil(429, { code: 'quota_minute' }, '30', now), now + 30000);
  assert.equal(A.tileBudgetUntil(503, { code: 'quota_unavailable' }, '0', now), now);
  const at = Date.parse('Wed, 16 Dec 2026 23:00:00 GMT');
  assert.equal(A.tileBudgetUntil(429, { code: 'quota_day' }, 'Wed, 16 Dec 2026 23:00:00 GMT', at - 5000), at);
  assert.equal(A.tileBudgetUntil(429, { code: 'quota_day' }, null, now), null);
  assert.equal(A.tileBudgetUntil(429, { code: 'other' }, '30', now), null);
  assert.equal(A.tileBudgetUntil(500, { code: 'quota_day' }, '30', now), null);
  assert.equal(A.tileBudgetUntil(429, null, '30', now), null);
  assert.equal(A.tileBudgetUntil(429, { code: 'quota_day' }, 'soon', now), null);
});

test('look-up statuses', () => {
  assert.deepEqual([200, 204, 404, 501, 429, 500, 400].map(A.lookupStatus), ['ok', 'ok', 'missing', 'missing', 'busy', 'failed', 'failed']);
});

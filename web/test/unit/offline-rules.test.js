'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const Rules = require('../../offline-rules.js');

const near = (a, b, eps = 1e-9) => assert.ok(Math.abs(a - b) < eps, `${a} ≉ ${b}`);

test('tile centre and bounds follow the mercator rows', () => {
  assert.deepEqual(Rules.tileCentre(0, 0, 0), [0, 0]);
  const [lon, lat] = Rules.tileCentre(10, 511, 340);
  near(lon, (511.5 / 1024) * 360 - 180);
  near(lat, Math.atan(Math.sinh(Math.PI - 2 * Math.PI * 340.5 / 1024)) * 180 / Math.PI);
  const b = Rules.tileBounds(1, 1, 0);
  near(b[0], 0); near(b[2], 180); near(b[1], 0); near(b[3], 85.0511287798066, 1e-9);
  // The centre lies inside the bounds, and a tile's south edge is its southern neighbour's north.
  const c = Rules.tileCentre(14, 8100, 5400);
  const t = Rules.tileBounds(14, 8100, 5400);
  assert.ok(t[0] < c[0] && c[0] < t[2] && t[1] < c[1] && c[1] < t[3]);
  near(t[1], Rules.tileBounds(14, 8100, 5401)[3]);
});

test('EPSG:3857 box and template filling', () => {
  assert.equal(Rules.bbox3857(0, 0, 0),
    '-20037508.342789244,-20037508.342789244,20037508.342789244,20037508.342789244');
  assert.equal(Rules.bbox3857(1, 1, 1), '0,-20037508.342789244,20037508.342789244,0');
  assert.equal(Rules.fillTemplate('https://h/{z}/{y}/{x}.png?b={bbox-epsg-3857}&again={z}', 1, 0, 1),
    'https://h/1/1/0.png?b=-20037508.342789244,-20037508.342789244,0,0&again={z}');
});

test('box overlap is strict and ring boxes span every vertex', () => {
  assert.equal(Rules.boxesOverlap([0, 0, 1, 1], [1, 0, 2, 1]), false);
  assert.equal(Rules.boxesOverlap([0, 0, 1, 1], [0.5, 0.5, 2, 2]), true);
  assert.deepEqual(Rules.ringsBox([[1, 2, 3, 4, 0, 5], [9, -1, 2, 2]]), [0, -1, 9, 5]);
});

test('Retry-After: digits, HTTP date, fallback, clamp', () => {
  const now = Date.parse('Wed, 16 Dec 2026 22:00:00 GMT');
  const cases = [
    ['0', 1], ['100000', 86400], ['120', 120], ['soon', 60], ['', 60], [null, 60], ['-5', 60], ['1.5', 60],
    ['Wed, 16 Dec 2026 22:01:30 GMT', 90], ['Wed, 16 Dec 2026 21:00:00 GMT', 1],
    ['Wed, 16 Dec 2026 22:00:00 GMT', 1], ['Fri, 18 Dec 2026 22:00:00 GMT', 86400],
    ['Wednesday, 16-Dec-26 22:02:00 GMT', 120], ['Wed Dec 16 22:00:45 2026', 45],
    ['2026-12-16T22:05:00Z', 60], ['Wed, 16 Dec 2026 22:01:30 CET', 60], ['Wed, 16 Foo 2026 22:01:30 GMT', 60],
  ];
  for (const [value, seconds] of cases) assert.equal(Rules.retryAfterSeconds(value, now), seconds, String(value));
  // A date 1.2 s ahead rounds up to 2 s.
  assert.equal(Rules.retryAfterSeconds(new Date(now + 1200).toUTCString(), now + 200), 1);
  assert.equal(Rules.retryAfterSeconds('Wed, 16 Dec 2026 22:00:02 GMT', now + 500), 2);
});

test('the budget only moves later; one toast a minute', () => {
  assert.equal(Rules.budgetAfter(0, 1000, '10'), 11000);
  assert.equal(Rules.budgetAfter(50000, 1000, '10'), 50000);
  assert.equal(Rules.toastDue(0, 60000), true);
  assert.equal(Rules.toastDue(60000, 119999), false);
  assert.equal(Rules.toastDue(60000, 120000), true);
});

test('budget answers need 429/503 and a quota code', () => {
  for (const code of Rules.QUOTA_CODES) {
    assert.equal(Rules.isBudgetAnswer(429, { code }), true);
    assert.equal(Rules.isBudgetAnswer(503, { code }), true);
  }
  assert.equal(Rules.isBudgetAnswer(500, { code: 'quota_day' }), false);
  assert.equal(Rules.isBudgetAnswer(429, { code: 'quota_week' }), false);
  assert.equal(Rules.isBudgetAnswer(429, null), false);
  assert.equal(Rules.isBudgetAnswer(429, 'quota_day'), false);
});

test('IGN no-data matcher is exact', () => {
  const xml = Rules.IGN_NO_DATA_XML;
  const len = (s) => Buffer.byteLength(s);
  assert.equal(Rules.isIgnNoData(404, 'application/xml', xml, len(xml)), true);
  assert.equal(Rules.isIgnNoData(404, 'Text/XML; charset=UTF-8', `\n  ${xml}\r\n`, len(xml) + 6), true);
  const misses = [
    [404, 'application/xml', xml.replace('No data found', 'No data founds')],
    [404, 'application/xml', xml.replace('Not Found" >', 'Not Found">')],
    [404, 'application/xml', xml.replace('ows/1.1', 'ows/1.0')],
    [404, 'application/xml', xml.replace('<Exception ', '<Exceptions ')],
    [404, 'application/json', xml],
    [404, 'application/xhtml+xml', xml],
    [404, 'image/xml', xml],
    [200, 'application/xml', xml],
    [500, 'text/xml', xml],
  ];
  for (const [status, type, body] of misses) {
    assert.equal(Rules.isIgnNoData(status, type, body, len(body)), false, `${status} ${type} ${body}`);
  }
  const padded = xml + ' '.repeat(513 - len(xml));
  assert.equal(Rules.isIgnNoData(404, 'text/xml', padded, len(padded)), false, 'over 512 bytes');
  const exact = xml + ' '.repeat(512 - len(xml));
  assert.equal(Rules.isIgnNoData(404, 'text/xml', exact, len(exact)), true, 'exactly 512 bytes');
});

test('record content equality', () => {
  const buf = new Uint8Array([1, 2, 3]).buffer;
  const cases = [
    [{ d: buf, revision: '1-2-3-4' }, { d: null, revision: '1-2-3-4' }, true],
    [{ d: buf, revision: '1-2-3-4' }, { d: buf, revision: '1-2-3-5' }, false],
    [{ d: buf, revision: '1-2-3-4' }, { d: buf }, false],
    [{ d: buf }, { d: buf }, true],
    [{ d: buf }, { d: new Uint8Array([1, 2, 3]).buffer }, true],
    [{ d: buf }, { d: new Uint8Array([1, 2, 4]).buffer }, false],
    [{ d: buf }, { d: new Uint8Array([1, 2]).buffer }, false],
    [{ d: buf }, { d: null }, false],
    [null, { d: buf }, false],
    [{ d: buf }, undefined, false],
  ];
  for (const [a, b, same] of cases) {
    assert.equal(Rules.sameContent(a, b), same, JSON.stringify([a, b]));
    assert.equal(Rules.sameContent(b, a), same);
  }
});

test('revisions and owners', () => {
  assert.equal(Rules.revisionFrom(new Uint32Array([0, 1, 4294967295, 7])), '0-1-4294967295-7');
  assert.deepEqual(Rules.withOwner(['a1', 'a2'], 'a1'), ['a1', 'a2']);
  assert.deepEqual(Rules.withOwner(undefined, 'a3'), ['a3']);
});

test('dark blank test and painted-white knock-out', () => {
  const px = (...rgba) => new Uint8ClampedArray(rgba);
  assert.equal(Rules.isDarkBlank(px(16, 16, 16, 255, 16, 16, 16, 255)), true);
  assert.equal(Rules.isDarkBlank(px(17, 0, 0, 255, 17, 0, 0, 255)), false);
  assert.equal(Rules.isDarkBlank(px(0, 0, 0, 254, 0, 0, 0, 254)), false);
  assert.equal(Rules.isDarkBlank(px(0, 0, 0, 255, 0, 0, 1, 255)), false);
  const data = px(245, 245, 245, 240, 244, 250, 250, 255, 255, 255, 255, 239, 250, 250, 250, 255);
  assert.equal(Rules.knockPaintedWhite(data), 2);
  assert.deepEqual(Array.from(data), [0, 0, 0, 0, 244, 250, 250, 255, 255, 255, 255, 239, 0, 0, 0, 0]);
  assert.equal(Rules.blankApplies(16, 15), false);
  assert.equal(Rules.blankApplies(16, 16), true);
  assert.equal(Rules.blankApplies(null, 20), false);
});

test('ancestor cut and outline pixels', () => {
  assert.deepEqual(Rules.ancestorCut(16, 4 * 100 + 3, 4 * 200 + 1, 2, 256),
    { z: 14, x: 100, y: 200, sx: 192, sy: 64, side: 64 });
  assert.deepEqual(Rules.ancestorCut(18, 16 * 5 + 15, 16 * 7, 4, 512),
    { z: 14, x: 5, y: 7, sx: 480, sy: 0, side: 32 });
  const px = Rules.ringPixels([0, 0, 180, 85.0511287798066], 1, 1, 0, 256, 256);
  near(px[0], 0); near(px[1], 256, 1e-6); near(px[2], 256); near(px[3], 0, 1e-6);
});

test('availability log keeps 512, replaces, drops the oldest', () => {
  const log = Rules.createAvailabilityLog(3);
  log.mark('fr-hd', 15, 1, 1, 'no-data');
  log.mark('fr-hd', 15, 2, 1, 'error');
  log.mark('fr-hd', 15, 3, 1, 'no-data');
  log.mark('fr-hd', 15, 1, 1, 'error'); // replaces and becomes the newest
  log.mark('fr-hd', 15, 4, 1, 'no-data'); // drops 2/1, the oldest
  assert.deepEqual(log.list().map((e) => `${e.x}:${e.state}`), ['3:no-data', '1:error', '4:no-data']);
  log.mark('fr-hd', 15, 3, 1, 'available');
  assert.equal(log.size, 2);
  const copy = log.list();
  copy[0].bounds[0] = 999;
  assert.notEqual(log.list()[0].bounds[0], 999);
  assert.deepEqual(log.list()[0].bounds, Rules.tileBounds(15, 1, 1));
  const big = Rules.createAvailabilityLog();
  for (let i = 0; i < 600; i++) big.mark('fr-alti', 12, i, 0, 'error');
  assert.equal(big.size, 512);
  assert.equal(big.list()[0].x, 88);
});

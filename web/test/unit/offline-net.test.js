'use strict';
// The timed request and the reading of IGN's no-data answer, against a local server
// (node has the page's fetch, streams and abort signals).
const test = require('node:test');
const assert = require('node:assert/strict');
const http = require('node:http');

global.LMOfflineRules = require('../../offline-rules.js');
const Net = require('../../offline-net.js');

const XML = global.LMOfflineRules.IGN_NO_DATA_XML;
let server;
let origin;
const hits = new Map();

// /stall/<n>: the first n requests send half a body and go silent; later ones answer.
// /slow: 6 pieces 40 ms apart. /ign: the no-data report. /ignbig: the report padded past
// 512 bytes. /reset: the connection is dropped. /plain404: a text 404. /ok: a short body.
test.before(async () => {
  server = http.createServer((req, res) => {
    const path = req.url.split('?')[0];
    hits.set(req.url, (hits.get(req.url) || 0) + 1);
    const n = hits.get(req.url);
    if (path.startsWith('/stall/')) {
      res.writeHead(200, { 'Content-Type': 'image/png' });
      if (n <= Number(path.split('/')[2])) { res.write(Buffer.alloc(10)); return; }
      res.end(Buffer.alloc(20, 1));
    } else if (path === '/slow') {
      res.writeHead(200, { 'Content-Type': 'image/png' });
      let i = 0;
      const t = setInterval(() => {
        res.write(Buffer.alloc(100, i));
        if (++i === 6) { clearInterval(t); res.end(); }
      }, 40);
    } else if (path === '/ign') {
      res.writeHead(404, { 'Content-Type': 'application/xml' });
      res.end(XML);
    } else if (path === '/ignbig') {
      res.writeHead(404, { 'Content-Type': 'text/xml' });
      res.write(XML);
      res.end(' '.repeat(4000));
    } else if (path === '/reset') {
      req.socket.destroy();
    } else if (path === '/plain404') {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('nothing here');
    } else {
      res.writeHead(200, { 'Content-Type': 'image/png' });
      res.end(Buffer.from([1, 2, 3]));
    }
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  origin = `http://127.0.0.1:${server.address().port}`;
});
test.after(() => { server.closeAllConnections(); server.close(); });

const timed = { timed: true, idleMs: 150 };

test('two silent attempts fail as a terrain timeout', async () => {
  const err = await Net.request(`${origin}/stall/2?a`, null, timed).catch((e) => e);
  assert.equal(err.name, 'TimeoutError');
  assert.equal(err.code, 'TERRAIN_TIMEOUT');
  assert.equal(err.message, 'Terrain request timed out after two attempts');
  assert.equal(hits.get('/stall/2?a'), 2);
});

test('a silent first attempt is followed by a second that answers', async () => {
  const res = await Net.request(`${origin}/stall/1?b`, null, timed);
  assert.equal(res.bytes.length, 20);
  assert.equal(hits.get('/stall/1?b'), 2);
});

test('each piece of a slow body restarts the silence timer', async () => {
  const res = await Net.request(`${origin}/slow?c`, null, timed);
  assert.equal(res.bytes.length, 600);
  assert.equal(hits.get('/slow?c'), 1);
});

test('without the timer a silent body is simply awaited; the caller can abort it', async () => {
  const ctrl = new AbortController();
  setTimeout(() => ctrl.abort(), 300);
  const err = await Net.request(`${origin}/stall/9?d`, ctrl.signal, {}).catch((e) => e);
  assert.equal(err.name, 'AbortError');
  assert.equal(err.message, 'tile no longer needed');
  assert.equal(hits.get('/stall/9?d'), 1);
});

test('a caller abort is an abort, not a timeout, and is not retried', async () => {
  const ctrl = new AbortController();
  setTimeout(() => ctrl.abort(), 50);
  const err = await Net.request(`${origin}/stall/9?e`, ctrl.signal, timed).catch((e) => e);
  assert.equal(err.name, 'AbortError');
  assert.equal(hits.get('/stall/9?e'), 1);
  const ctrl2 = new AbortController();
  ctrl2.abort();
  const early = await Net.request(`${origin}/ok?f`, ctrl2.signal, timed).catch((e) => e);
  assert.equal(early.message, 'tile no longer needed');
  assert.equal(hits.get('/ok?f'), undefined, 'no request once aborted');
});

test('an error the timer did not cause passes on at once, without a second attempt', async () => {
  const err = await Net.request(`${origin}/reset?g`, null, timed).catch((e) => e);
  assert.ok(err instanceof Error);
  assert.notEqual(err.code, 'TERRAIN_TIMEOUT');
  assert.notEqual(err.name, 'AbortError');
  assert.equal(hits.get('/reset?g'), 1);
});

test('IGN: the report is read within 512 bytes; a longer body is given up', async () => {
  const nodata = await Net.request(`${origin}/ign`, null, timed);
  assert.equal(Net.isIgnNoData(nodata), true);
  const big = await Net.request(`${origin}/ignbig`, null, { ...timed, wantErrorBody: true });
  assert.equal(big.over, true);
  assert.equal(big.bytes, null);
  assert.equal(Net.isIgnNoData(big), false);
  const plain = await Net.request(`${origin}/plain404`, null, timed);
  assert.equal(plain.bytes, null, 'other failed bodies are not read');
  assert.equal(Net.isIgnNoData(plain), false);
  const err = Net.ignNoDataError('fr-hd', 15, 1, 2);
  assert.deepEqual([err.code, err.source, err.z, err.x, err.y, err.status], ['IGN_NO_DATA', 'fr-hd', 15, 1, 2, 404]);
  assert.match(err.message, /fr-hd.*404.*IGN No data found/);
});

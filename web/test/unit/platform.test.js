'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const source = fs.readFileSync(path.join(__dirname, '..', '..', 'platform.js'), 'utf8');

// Runs platform.js in a small page stand-in; timers are collected, not run.
function load({ config, bridge } = {}) {
  const attrs = {};
  const events = [];
  const timers = [];
  const win = {
    LYNMERE: config,
    webkit: bridge ? { messageHandlers: {} } : undefined,
    addEventListener() {},
    dispatchEvent: (ev) => events.push(ev.type),
  };
  const ctx = {
    window: win,
    document: {
      readyState: 'complete',
      documentElement: { setAttribute: (k, v) => { attrs[k] = v; } },
      addEventListener() {},
    },
    CustomEvent: class { constructor(type, init) { this.type = type; this.detail = init && init.detail; } },
    setInterval: (fn) => { timers.push(fn); return timers.length; },
    clearInterval() {},
    Date,
  };
  vm.runInNewContext(source, ctx);
  return { P: win.LMPlatform, win, attrs, events, timers };
}

test('desktop from the configuration or the host bridge, at once', () => {
  for (const opts of [{ config: { platform: 'desktop' } }, { bridge: true }]) {
    const { P, attrs, timers } = load(opts);
    assert.equal(P.name, 'desktop');
    assert.equal(P.store, 'apple');
    assert.equal(P.native, false);
    assert.equal(attrs['data-platform'], 'desktop');
    assert.equal(timers.length, 0, 'no re-checking needed');
    assert.ok(Object.isFrozen(P));
  }
});

test('a plain-web first answer is checked again and announced when it changes', () => {
  const { P, win, attrs, events, timers } = load({});
  assert.equal(attrs['data-platform'], 'web');
  assert.equal(timers.length, 1);
  win.LYNMERE = { platform: 'desktop' };
  timers[0]();
  assert.equal(attrs['data-platform'], 'desktop');
  assert.deepEqual(events, ['lm-platform']);
  assert.equal(P.name, 'desktop');
  assert.deepEqual(events, ['lm-platform'], 'announced once');
});

test('pick prefers desktop, then web, then ios', () => {
  const { P } = load({ config: { platform: 'desktop' } });
  assert.equal(P.pick({ desktop: 'd', web: 'w', ios: 'i' }), 'd');
  assert.equal(P.pick({ web: 'w', ios: 'i' }), 'w');
  assert.equal(P.pick({ ios: 'i', android: 'a' }), 'i');
  assert.equal(P.pick({ android: 'a' }), undefined);
});

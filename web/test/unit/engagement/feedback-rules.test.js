import test from 'node:test';
import assert from 'node:assert/strict';
import * as R from '../../../engagement/feedback-rules.js';

const NOW = 1_800_000_000_000;
const QUIET = { now: NOW, version: '1.0.5', online: true, visible: true, calm: true, mapReady: true, moving: false, navigating: false, onboarding: false, error: false, busy: false };
const SETTLED = { sessions: 3, mapMs: 600000 };

test('version lines', () => {
  for (const [v, want] of [['1.0.5', '1.0'], ['2', '2.0'], ['1.1.0', '1.1'], [undefined, '0.0'], ['10.20.30.40', '10.20']]) {
    assert.equal(R.versionLine(v), want, String(v));
  }
});

test('sessions: starts within 30 minutes are one session', () => {
  let s = R.startSession({}, NOW);
  assert.equal(s.sessions, 1);
  s = R.startSession(s, NOW + 1799999);
  assert.equal(s.sessions, 1);
  s = R.startSession(s, NOW + 1799999 + 1800000);
  assert.equal(s.sessions, 2);
  assert.equal(s.lastActive, NOW + 3599999);
});

test('when the prompt may show', () => {
  const cases = [
    ['settled, quiet moment', SETTLED, {}, true],
    ['a find instead of map time', { sessions: 3, findSaved: true }, {}, true],
    ['second session', { sessions: 2, mapMs: 600000 }, {}, false],
    ['9 minutes of map', { sessions: 3, mapMs: 599999 }, {}, false],
    ['offline', SETTLED, { online: false }, false],
    ['hidden', SETTLED, { visible: false }, false],
    ['input just now', SETTLED, { calm: false }, false],
    ['map not ready', SETTLED, { mapReady: false }, false],
    ['moving', SETTLED, { moving: true }, false],
    ['following the location', SETTLED, { navigating: true }, false],
    ['rules not accepted', SETTLED, { onboarding: true }, false],
    ['a toast or an error', SETTLED, { error: true }, false],
    ['a panel open', SETTLED, { busy: true }, false],
    ['already this session', { ...SETTLED, feedbackSession: 3 }, {}, false],
    ['two times not now', { ...SETTLED, notNow: 2 }, {}, false],
    ['one time not now', { ...SETTLED, notNow: 1 }, {}, true],
    ['answered for this version line', { ...SETTLED, answered: ['1.0'] }, {}, false],
    ['answered for the last version line', { ...SETTLED, answered: ['1.0'] }, { version: '1.1.0' }, true],
    ['shown 89 days ago', { ...SETTLED, lastShown: NOW - 89 * 86400000 }, {}, false],
    ['shown 90 days ago', { ...SETTLED, lastShown: NOW - 90 * 86400000 }, {}, true],
  ];
  for (const [name, state, ctx, want] of cases) assert.equal(R.eligible(state, { ...QUIET, ...ctx }), want, name);
});

test('answers to the prompt change only the copy', () => {
  const s = { sessions: 4, answered: ['1.0'] };
  assert.deepEqual(R.shown(s, NOW), { sessions: 4, answered: ['1.0'], feedbackSession: 4, lastShown: NOW });
  assert.equal(R.respond(s, 'later', '1.0.5').notNow, 1);
  assert.deepEqual(R.respond(s, 'sent', '1.0.9').answered, ['1.0']);
  assert.deepEqual(R.respond(s, 'sent', '1.1.0').answered, ['1.0', '1.1']);
  assert.equal(R.feedbackOpened(s).feedbackSession, 4);
  assert.deepEqual(s, { sessions: 4, answered: ['1.0'] });
  assert.deepEqual(R.parseState('not json'), {});
  assert.deepEqual(R.parseState('[1]'), {});
});

test('messages: trimmed, 1 to 1,000 characters, markup kept as text', () => {
  const cases = [
    ['  hello  ', ' a@b.org ', { text: 'hello', email: 'a@b.org' }],
    ['   ', '', null],
    ['x'.repeat(1000), '', { text: 'x'.repeat(1000), email: '' }],
    ['x'.repeat(1001), '', null],
    ['x'.repeat(100000), '', null],
    ['<img src=x onerror=alert(1)>', '', { text: '<img src=x onerror=alert(1)>', email: '' }],
    ['hi', 'a'.repeat(255), null],
  ];
  for (const [text, email, want] of cases) assert.deepEqual(R.cleanMessage(text, email), want, text.slice(0, 20));
  assert.deepEqual(R.makePayload({ version: '1.0.5', kind: 'menu', text: 'hi', email: '' }),
    { app: 'lynmere-maps', version: '1.0.5', platform: 'web', kind: 'menu', rating: null, text: 'hi' });
  assert.equal(R.makePayload({ version: '', kind: 'prompt', text: 'hi', email: 'a@b.org' }).email, 'a@b.org');
});

test('the queue: read defensively, back-off, refusals for good', () => {
  assert.deepEqual(R.parseQueue('oops'), []);
  assert.deepEqual(R.parseQueue('{"a":1}'), []);
  assert.equal(R.parseQueue('[{"id":"a","payload":{"text":"x"}},{"id":1},null,{"id":"b"}]').length, 1);
  const cases = [
    [1, null, 30000], [2, null, 60000], [3, null, 120000], [8, null, 3600000], [30, null, 3600000],
    [1, '120', 120000], [3, '10', 120000], [1, 'Wed, 21 Oct 2015 07:28:00 GMT', 30000],
  ];
  for (const [attempts, retry, want] of cases) assert.equal(R.backoffMs(attempts, retry), want, `${attempts} ${retry}`);
  const entry = { id: 'a', payload: { text: 'x' }, nextAttempt: 0 };
  assert.deepEqual(R.failed(entry, 503, '120', NOW), { ...entry, attempts: 1, nextAttempt: NOW + 120000 });

test('the queue after the connection comes back: what got no answer is due at once', () => {
  const entry = { id: 'a', payload: { text: 'x' }, nextAttempt: 0 };
  const noAnswer = R.failed(entry, null, null, NOW);
  const busy = R.failed(entry, 503, '120', NOW);
  const refused = R.failed(noAnswer, 400, null, NOW);
  const answeredLater = R.failed(noAnswer, 503, null, NOW);
  assert.equal(R.due(noAnswer, NOW), false, 'waits while offline');
  const back = R.reconnected([noAnswer, busy, refused, answeredLater]);
  assert.deepEqual(back.map((e) => R.due(e, NOW)), [true, false, false, false]);
  assert.equal(back[0].attempts, 1, 'the attempts still count for the next wait');
  assert.deepEqual(R.reconnected([]), []);
});
  for (const status of [400, 413, 415]) assert.equal(R.failed(entry, status, null, NOW).rejected, true);
  assert.equal(R.failed(entry, null, null, NOW).rejected, undefined);
  assert.equal(R.due(entry, NOW), true);
  assert.equal(R.due({ ...entry, nextAttempt: NOW + 1 }, NOW), false);
  assert.equal(R.due({ ...entry, rejected: true }, NOW), false);
  assert.equal(R.outcome([], 'a'), 'sent');
  assert.equal(R.outcome([entry], 'a'), 'queued');
  assert.equal(R.outcome([{ ...entry, rejected: true }], 'a'), 'rejected');
});

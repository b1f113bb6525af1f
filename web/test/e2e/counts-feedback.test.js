// Usage counts and feedback in the app page of a production build against the world: what
// is counted and sent (every body inspected: nothing identifying), the switch that stops
// and deletes the counts, the feedback dialog sending, queueing offline and sending once
// online, the server refusing a message, a full or corrupt queue and bad text.
import test from 'node:test';
import assert from 'node:assert/strict';
import { useWorld, openApp } from './lib/harness.js';

const env = useWorld();
const COUNTERS = new Set([
  'open', 'open_day', 'new', 'return_d1', 'return_d7', 'offline_save_ok', 'offline_save_fail', 'offline_mb',
  'share_ok', 'share_cancel', 'share_fail', 'search', 'find_added', 'alert_shown', 'gps_error', 'js_error',
  'fb_prompt_shown', 'fb_sent', 'fb_dismissed',
]);

// The page as a production build serves it: only such a build sends counts and feedback.
function open(opts) {
  env.world.configure({ production: true });
  return openApp(env, opts);
}

const received = (p) => (env.world.received || []).filter((r) => r.path === p);
const waitFor = async (check, ms = 20000) => {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (check()) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  assert.fail('condition not met in time');
};

test('counts: the first start is counted and sent, with nothing but day, version, platform and numbers', async () => {
  const { page } = await open({ hash: '#14/51.3925/-1.6745' });
  await waitFor(() => received('/b').length > 0);
  const [first] = received('/b');
  assert.equal(first.type, 'text/plain');
  assert.deepEqual(Object.keys(first.body).sort(), ['c', 'd', 'p', 'v']);
  assert.match(first.body.d, /^\d{4}-\d{2}-\d{2}$/);
  assert.equal(first.body.v, '1.0.5');
  assert.equal(first.body.p, 'desktop');
  assert.equal(first.body.c.new, 1);
  assert.equal(first.body.c.open, 1);
  assert.equal(first.body.c.open_day, 1);
  // Sent counts leave the store.
  await page.waitForFunction(() => Object.keys(JSON.parse(localStorage.getItem('lm.counts') || '{}')).length === 0);

  // A failed share is counted; the next hiding of the page sends it.
  await page.evaluate(() => { window.LM.map.getCanvas().width = 0; });
  await page.evaluate(() => window.LM.share.run(false));
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await waitFor(() => received('/b').some((r) => r.body.c.share_fail === 1));
  for (const r of received('/b')) {
    assert.deepEqual(Object.keys(r.body).sort(), ['c', 'd', 'p', 'v']);
    for (const [k, v] of Object.entries(r.body.c)) assert.ok(COUNTERS.has(k) && Number.isInteger(v) && v > 0, k);
    assert.doesNotMatch(JSON.stringify(r.body), /51\.39|1\.67|lat|lon|Error|http/i);
  }
  // The pages of one test file share their storage: a page left open would send too.
  await page.close();
});

test('counts switched off: unsent counts deleted, nothing counted or sent; on again starts from nothing', async () => {
  const { page } = await open({ hash: '#14/51.3925/-1.6745' });
  assert.equal(await page.isChecked('#countsOn'), true);
  assert.ok(await page.evaluate(() => localStorage.getItem('lm.counts')));
  const events = page.evaluate(() => new Promise((resolve) => window.addEventListener('lm-counts-off', () => resolve(true), { once: true })));
  await page.setChecked('#countsOn', false);
  assert.equal(await events, true);
  assert.equal(await page.evaluate(() => localStorage.getItem('lm.counts')), null);
  assert.equal(await page.evaluate(() => localStorage.getItem('lm.countsOff')), '1');
  await page.evaluate(async () => (await import('/core/hooks.js')).hooks.count('search'));
  assert.equal(await page.evaluate(() => localStorage.getItem('lm.counts')), null);

  // A new start with counting off sends nothing, even after the first flush's time. (The
  // counts of the start above may have gone out before the switch was turned off.)
  const sent = received('/b').length;
  await page.reload();
  await page.waitForFunction(() => window.LM && window.LM.map.loaded());
  assert.equal(await page.isChecked('#countsOn'), false);
  await page.waitForTimeout(6000);
  assert.equal(received('/b').length, sent);
  assert.equal(await page.evaluate(() => localStorage.getItem('lm.counts')), null);

  await page.setChecked('#countsOn', true);
  assert.equal(await page.evaluate(() => localStorage.getItem('lm.countsOff')), null);
  await page.evaluate(async () => (await import('/core/hooks.js')).hooks.count('search'));
  const counts = JSON.parse(await page.evaluate(() => localStorage.getItem('lm.counts')));
  assert.deepEqual(Object.values(counts).map((b) => b.c), [{ search: 1 }]);
  await page.close();
});

async function openFeedback(page) {
  await page.click('#lnkFeedback');
  await page.waitForSelector('#feedback:not([hidden])');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'fbText');
}

test('feedback: sent at once online; queued offline and sent once the connection is back', async () => {
  const { page, problems } = await open();
  assert.equal(await page.isVisible('#lnkFeedback'), true);
  await openFeedback(page);
  await page.fill('#fbText', '  <b>Hillshade</b> is great  ');
  await page.fill('#fbEmail', 'me@example.org');
  await page.click('#fbSend');
  await page.waitForFunction(() => document.querySelector('#fbStatus').textContent === 'Thank you. Your feedback has been sent.');
  const sent = received('/feedback').at(-1);
  assert.equal(sent.type, 'application/json');
  assert.deepEqual(sent.body, {
    app: 'lynmere-maps', version: '1.0.5', platform: 'web', kind: 'menu', rating: null, text: '<b>Hillshade</b> is great', email: 'me@example.org',
  });
  assert.equal(await page.inputValue('#fbText'), '');
  assert.equal(await page.evaluate(() => localStorage.getItem('lm.feedbackQueue')), '[]');

  const before = received('/feedback').length;
  await page.context().setOffline(true);
  await page.fill('#fbText', 'Written in a field');
  await page.click('#fbSend');
  await page.waitForFunction(() => document.querySelector('#fbStatus').textContent.startsWith('Saved on this device.'));
  assert.equal(JSON.parse(await page.evaluate(() => localStorage.getItem('lm.feedbackQueue'))).length, 1);
  await page.keyboard.press('Escape');
  assert.equal(await page.isHidden('#feedback'), true);
  await openFeedback(page);
  assert.equal(await page.textContent('#fbStatus'), 'There is feedback saved on this device, waiting to be sent.');
  await page.context().setOffline(false);
  await waitFor(() => received('/feedback').length === before + 1);
  assert.equal(received('/feedback').at(-1).body.text, 'Written in a field');
  await page.waitForFunction(() => localStorage.getItem('lm.feedbackQueue') === '[]');
  assert.deepEqual(problems.errors, []);
  await page.close();
});

test('feedback: refused for good, too long, only spaces, a full queue and a corrupt one', async () => {
  const { page } = await open({ storage: { 'lm.feedbackQueue': 'not json' } });
  await openFeedback(page);

  // The server refuses it: the entry stays, marked, and the user is told.
  const fault = env.world.fault({ service: 'api', path: '/feedback' }, { status: 413, times: 1 });
  await page.fill('#fbText', 'Please add more of Wales');
  await page.click('#fbSend');
  await page.waitForFunction(() => document.querySelector('#fbStatus').textContent.startsWith('This message could not be sent.'));
  assert.equal(fault.hits, 1);
  const queue = JSON.parse(await page.evaluate(() => localStorage.getItem('lm.feedbackQueue')));
  assert.equal(queue.length, 1);
  assert.equal(queue[0].rejected, true);
  assert.equal(await page.inputValue('#fbText'), 'Please add more of Wales');

  // 100,000 characters or only spaces: nothing is queued or sent.
  const sent = received('/feedback').length;
  for (const text of ['x'.repeat(100000), '     ']) {
    await page.evaluate((t) => { document.querySelector('#fbText').value = t; }, text);
    await page.click('#fbSend');
    assert.equal(JSON.parse(await page.evaluate(() => localStorage.getItem('lm.feedbackQueue'))).length, 1);
  }
  assert.equal(received('/feedback').length, sent);

  // Twenty waiting: the 21st is refused.
  await page.evaluate(() => {
    const q = Array.from({ length: 20 }, (_, i) => ({ id: `q${i}`, payload: { text: 'x' }, nextAttempt: 0, rejected: true }));
    localStorage.setItem('lm.feedbackQueue', JSON.stringify(q));
  });
  await page.fill('#fbText', 'One more');
  await page.click('#fbSend');
  await page.waitForFunction(() => document.querySelector('#fbStatus').textContent ===
    'There are too many messages waiting. Please reconnect before sending another.');
  assert.equal(JSON.parse(await page.evaluate(() => localStorage.getItem('lm.feedbackQueue'))).length, 20);
});

test('the prompt: a settled user at a quiet moment is asked once; "Not now" puts it off', async () => {
  // The prompt stays away for the session after any map error, and a loaded machine can
  // make a tile fail: a session with an error is started again, with the same stored state
  // (a prompt that never comes fails all three).
  let page;
  const seen = [];
  for (let attempt = 1; ; attempt++) {
    ({ page } = await open({ storage: { 'lm.feedback': JSON.stringify({ sessions: 2, mapMs: 600000, lastActive: 0 }) } }));
    await page.evaluate(() => {
      window.mapErrors = [];
      window.LM.map.on('error', (e) => window.mapErrors.push(String((e.error && e.error.message) || e.error || 'error')));
    });
    const shown = await page.waitForSelector('#fbPrompt:not([hidden])', { timeout: 45000 }).then(() => true, () => false);
    if (shown) break;
    seen.push(`session ${attempt}: map errors ${JSON.stringify(await page.evaluate(() => window.mapErrors))}`);
    await page.close();
    if (attempt === 3) assert.fail(`no prompt in three sessions (${seen.join('; ')})`);
  }
  assert.equal(await page.textContent('#fbQuestion'), 'How could Lynmere Maps be better?');
  const state = JSON.parse(await page.evaluate(() => localStorage.getItem('lm.feedback')));
  assert.equal(state.sessions, 3);
  assert.equal(state.feedbackSession, 3);
  await page.click('#fbLater');
  assert.equal(await page.isHidden('#fbPrompt'), true);
  assert.equal(JSON.parse(await page.evaluate(() => localStorage.getItem('lm.feedback'))).notNow, 1);
  // Counted: what is still stored and what was sent already.
  const stored = Object.values(JSON.parse(await page.evaluate(() => localStorage.getItem('lm.counts')) || '{}')).map((b) => b.c);
  const total = (name) => [...stored, ...received('/b').map((r) => r.body.c)].reduce((n, c) => n + (c[name] || 0), 0);
  assert.equal(total('fb_prompt_shown'), 1);
  assert.equal(total('fb_dismissed'), 1);
  // Not again in this session.
  await page.waitForTimeout(3000);
  assert.equal(await page.isHidden('#fbPrompt'), true);
  await page.close();
});

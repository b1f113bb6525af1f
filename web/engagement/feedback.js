// LMFeedback: the "Send feedback" dialog, the quiet prompt that now and then asks a
// settled user how the app could be better, and the queue that keeps messages on the
// computer until the API server ("/feedback") has them. When to ask is decided by
// LMFeedbackRules over the stored state "lm.feedback"; this module owns the page, the
// timers and the storage.
import * as rules from './feedback-rules.js';
import { buildFeedbackView } from './feedback-view.js';

const EVALUATE_MS = 500;
const TICK_MS = 10000;
const TICK_MAX_MS = 15000;
const WINDOW_MS = 60000;
const QUIET_MS = 60000;
const CALM_MS = 2500;
const SEND_TIMEOUT_MS = 10000;
const BUSY = ['info', 'finds', 'shareSheet', 'printSheet', 'smAlert', 'offProg', 'offPick', 'feedback', 'srch-pop'];
// What the form says after sending, by the queue's outcome.
const OUTCOME_KEYS = { sent: 'fb.sent', queued: 'fb.queued', rejected: 'fb.rejected' };
const FOCUSABLE = 'button:not([disabled]), input:not([disabled]), textarea:not([disabled]), a[href]';

/**
 * @param {object} o
 * @param {object} o.LM the app core (map, finds)
 * @param {Window} o.win
 * @param {Document} o.doc
 * @param {object} o.i18n the string service
 * @param {object} o.config the page configuration (production, version)
 * @param {object} o.api the API gateway (configured, paths.feedback)
 * @param {Function} o.count the usage counts' count
 * @param {string} o.site the website's root (privacy and support pages)
 * @returns LMFeedback: { open, close, flush }
 */
export function createFeedback({ LM, win, doc, i18n, config, api, count, site }) {
  const t = i18n.t;
  const map = LM.map;
  const version = config.version || '0';
  const view = buildFeedbackView({ doc, i18n, privacyHref: `${site}/privacy.html` });
  let canSave = true;
  let windowEnd = 0;
  let quietEnd = 0;
  let lastInput = Date.now();
  let moving = false;
  let tickAt = Date.now();
  let sending = null;
  let before = null;

  // ---- storage ------------------------------------------------------------------------

  function readState() {
    try { return rules.parseState(win.localStorage.getItem(rules.STATE_KEY)); } catch { return {}; }
  }
  // A state that cannot be saved turns the prompt off for this page; sending still works.
  function writeState(next) {
    try {
      win.localStorage.setItem(rules.STATE_KEY, JSON.stringify(next));
    } catch {
      canSave = false;
    }
  }
  const update = (fn) => writeState(fn(readState()));

  function readQueue() {
    try { return rules.parseQueue(win.localStorage.getItem(rules.QUEUE_KEY)); } catch { return []; }
  }
  function writeQueue(queue) {
    win.localStorage.setItem(rules.QUEUE_KEY, JSON.stringify(queue));
  }

  // ---- sending --------------------------------------------------------------------------

  async function post(payload) {
    const ctrl = new win.AbortController();
    const timer = win.setTimeout(() => ctrl.abort(), SEND_TIMEOUT_MS);
    try {
      const res = await win.fetch(api.paths.feedback(), {
        method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(payload),
        credentials: 'omit', signal: ctrl.signal,
      });
      return { ok: res.ok, status: res.status, retryAfter: res.headers.get('Retry-After') };
    } catch {
      return { ok: false, status: null, retryAfter: null };
    } finally {
      win.clearTimeout(timer);
    }
  }

  async function runFlush() {
    for (const entry of readQueue()) {
      if (!rules.due(entry, Date.now())) continue;
      const answer = await post(entry.payload);
      const queue = readQueue();
      const i = queue.findIndex((e) => e.id === entry.id);
      if (i < 0) continue;
      if (answer.ok) {
        queue.splice(i, 1);
        writeQueue(queue);
        count('fb_sent');
        continue;
      }
      queue[i] = rules.failed(queue[i], answer.status, answer.retryAfter, Date.now());
      writeQueue(queue);
      return;
    }
  }

  function flush() {
    if (win.navigator.onLine === false || config.production !== true || !api.configured) return Promise.resolve();
    if (!sending) sending = runFlush().catch(() => {}).finally(() => { sending = null; });
    return sending;
  }

  // ---- the forms ------------------------------------------------------------------------

  function status(form, key, params) {
    form.status.textContent = key ? t(key, params) : '';
  }

  async function submit(form, kind) {
    const msg = rules.cleanMessage(form.text.value, form.email.value);
    if (!msg || !form.form.reportValidity()) return;
    form.send.disabled = true;
    try {
      const queue = readQueue();
      if (queue.length >= rules.QUEUE_MAX) {
        status(form, 'fb.tooMany');
        return;
      }
      const entry = { id: win.crypto.randomUUID(), payload: rules.makePayload({ version, kind, ...msg }), nextAttempt: 0 };
      try {
        writeQueue(queue.concat(entry));
      } catch {
        status(form, 'fb.storeFailed');
        return;
      }
      update((s) => rules.respond(s, 'sent', version));
      await flush();
      const result = rules.outcome(readQueue(), entry.id);
      status(form, OUTCOME_KEYS[result], { support: `${site}/support.html` });
      if (result !== 'rejected') {
        form.text.value = '';
        form.email.value = '';
      }
    } finally {
      form.send.disabled = false;
    }
  }

  view.prompt.form.addEventListener('submit', (ev) => { ev.preventDefault(); submit(view.prompt, 'prompt'); });
  view.dialog.form.addEventListener('submit', (ev) => { ev.preventDefault(); submit(view.dialog, 'menu'); });
  // The form's own checks speak for it (a message too long, an address that is not one).
  view.dialog.text.addEventListener('input', () => status(view.dialog, ''));

  // ---- the dialog -----------------------------------------------------------------------

  function hidePrompt() {
    view.prompt.root.hidden = true;
  }

  function open() {
    hidePrompt();
    windowEnd = 0;
    update(rules.feedbackOpened);
    status(view.dialog, readQueue().length ? 'fb.waiting' : '');
    before = doc.activeElement;
    view.dialog.root.hidden = false;
    view.dialog.text.focus();
  }

  function close() {
    if (view.dialog.root.hidden) return;
    view.dialog.root.hidden = true;
    if (before && before.isConnected && typeof before.focus === 'function') before.focus();
    before = null;
  }

  view.dialog.close.addEventListener('click', close);
  view.dialog.root.addEventListener('click', (ev) => { if (ev.target === view.dialog.root) close(); });
  view.dialog.root.addEventListener('keydown', (ev) => {
    if (ev.key === 'Escape') {
      ev.stopPropagation();
      ev.preventDefault();
      close();
      return;
    }
    if (ev.key !== 'Tab') return;
    const stops = [...view.dialog.root.querySelectorAll(FOCUSABLE)].filter((e) => e.getClientRects().length);
    if (!stops.length) return;
    const first = stops[0];
    const last = stops[stops.length - 1];
    if (ev.shiftKey && doc.activeElement === first) {
      ev.preventDefault();
      last.focus();
    } else if (!ev.shiftKey && doc.activeElement === last) {
      ev.preventDefault();
      first.focus();
    }
  });

  const link = doc.getElementById('lnkFeedback');
  link.addEventListener('click', open);
  link.addEventListener('keydown', (ev) => {
    if (ev.key !== 'Enter' && ev.key !== ' ') return;
    ev.preventDefault();
    open();
  });
  link.hidden = false;

  // ---- the prompt -----------------------------------------------------------------------

  view.prompt.later.addEventListener('click', () => {
    update((s) => rules.respond(s, 'later', version));
    hidePrompt();
    count('fb_dismissed');
  });

  function shownEl(id) {
    const e = doc.getElementById(id);
    return Boolean(e) && !e.hidden && e.getClientRects().length > 0;
  }

  function busy() {
    if (BUSY.some(shownEl)) return true;
    if (doc.querySelector('.maplibregl-popup')) return true;
    // An expanded bottom sheet (the narrow layout, where its grab handle shows) covers
    // the map; the side card of a wide window is the page's resting state.
    const sheet = doc.getElementById('sheet');
    return Boolean(sheet) && shownEl('grab') && !sheet.classList.contains('min');
  }

  function toastShowing() {
    const toast = doc.getElementById('toast');
    return Boolean(toast) && toast.classList.contains('show');
  }

  function context(now) {
    const locate = doc.querySelector('.maplibregl-ctrl-geolocate');
    return {
      now,
      version,
      online: win.navigator.onLine !== false,
      visible: doc.visibilityState === 'visible',
      calm: now - lastInput >= CALM_MS,
      mapReady: map.loaded() || map.isStyleLoaded() === true,
      moving,
      navigating: Boolean(locate) && /maplibregl-ctrl-geolocate-(active|waiting)/.test(locate.className),
      onboarding: readRules() !== '2',
      error: now < quietEnd || toastShowing(),
      busy: busy(),
    };
  }

  function readRules() {
    try { return win.localStorage.getItem('lm.rules'); } catch { return null; }
  }

  function evaluate() {
    const now = Date.now();
    if (readState().findSaved !== true && LM.finds.hasSaved()) update((s) => ({ ...s, findSaved: true }));
    const c = context(now);
    const promptShown = !view.prompt.root.hidden;
    if (promptShown && (!c.online || !c.visible || !c.calm || c.moving || c.navigating || c.onboarding || c.error || c.busy)) {
      hidePrompt();
      return;
    }
    if (!canSave || now >= windowEnd || promptShown) return;
    const state = readState();
    if (!rules.eligible(state, c)) return;
    writeState(rules.shown(state, now));
    windowEnd = 0;
    if (!canSave) return;
    view.prompt.root.hidden = false;
    count('fb_prompt_shown');
  }

  function openWindow() {
    windowEnd = Date.now() + WINDOW_MS;
  }

  function onError() {
    quietEnd = Date.now() + QUIET_MS;
    windowEnd = 0;
    hidePrompt();
  }

  function input(ev) {
    if (view.prompt.root.contains(ev.target) || view.dialog.root.contains(ev.target)) return;
    lastInput = Date.now();
    hidePrompt();
  }
  for (const type of ['pointerdown', 'keydown', 'wheel', 'touchstart']) doc.addEventListener(type, input, { capture: true, passive: true });
  map.on('movestart', () => { moving = true; lastInput = Date.now(); hidePrompt(); });
  map.on('moveend', () => { moving = false; lastInput = Date.now(); });
  map.on('error', onError);
  win.addEventListener('error', onError);
  win.addEventListener('unhandledrejection', (ev) => { if (!(ev.reason && ev.reason.name === 'AbortError')) onError(); });
  win.addEventListener('lm:find-saved', () => { update((s) => ({ ...s, findSaved: true })); openWindow(); });
  win.addEventListener('online', () => {
    try { writeQueue(rules.reconnected(readQueue())); } catch { /* storage refused: the wait stands */ }
    flush();
  });
  win.addEventListener('offline', () => { windowEnd = 0; });

  function tick() {
    const now = Date.now();
    const since = Math.min(TICK_MAX_MS, Math.max(0, now - tickAt));
    tickAt = now;
    if (doc.visibilityState !== 'visible') return;
    const use = map.loaded() && !busy() && view.prompt.root.hidden ? since : 0;
    update((s) => ({ ...s, mapMs: (s.mapMs || 0) + use, lastActive: now }));
    flush();
  }

  doc.addEventListener('visibilitychange', () => {
    if (doc.visibilityState === 'hidden') {
      tick();
      windowEnd = 0;
      hidePrompt();
      return;
    }
    update((s) => rules.startSession(s, Date.now()));
    tickAt = Date.now();
    openWindow();
    flush();
  });

  // Start: a session, a prompt window now that the version is known, the queue sent.
  update((s) => rules.startSession(s, Date.now()));
  openWindow();
  win.setInterval(evaluate, EVALUATE_MS);
  win.setInterval(tick, TICK_MS);
  new win.MutationObserver(evaluate).observe(doc.body, { subtree: true, attributes: true, attributeFilter: ['hidden', 'class'] });
  flush();

  return Object.freeze({ open, close, flush });
}

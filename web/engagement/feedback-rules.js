// LMFeedbackRules: when the app may ask a settled user for feedback, over the stored
// prompt state and a context the page builds, and the rules of the message queue (the
// message as sent, the cap, back-off after a failure). Pure: no function changes its
// input, reads storage or keeps time.

export const STATE_KEY = 'lm.feedback';
export const QUEUE_KEY = 'lm.feedbackQueue';
export const QUEUE_MAX = 20;
export const TEXT_MAX = 1000;
export const EMAIL_MAX = 254;
export const SESSION_GAP_MS = 1800000;
export const MAP_USE_MS = 600000;
export const QUIET_DAYS_MS = 7776000000;
const BACKOFF_BASE_MS = 30000;
const BACKOFF_MAX_MS = 3600000;
const BACKOFF_MAX_EXP = 7;
// Statuses by which the server refuses a message for good.
const REJECTING = [400, 413, 415];

function obj(v) {
  return v && typeof v === 'object' && !Array.isArray(v) ? v : null;
}

// "1.0.5" -> "1.0"; "2" -> "2.0".
export function versionLine(version) {
  const parts = String(version || '0').split('.');
  return parts.length < 2 ? `${parts[0]}.0` : `${parts[0]}.${parts[1]}`;
}

export function parseState(text) {
  try { return obj(JSON.parse(text)) || {}; } catch { return {}; }
}

export function startSession(state, now) {
  const last = state.lastActive;
  const fresh = !Number.isFinite(last) || now - last >= SESSION_GAP_MS;
  return { ...state, sessions: (Number.isFinite(state.sessions) ? state.sessions : 0) + (fresh ? 1 : 0), lastActive: now };
}

// The shared condition of the prompt: a settled user at a quiet moment.
export function baseCondition(state, c) {
  const settled = (state.sessions || 0) >= 3 && (state.findSaved === true || (state.mapMs || 0) >= MAP_USE_MS);
  return settled && c.online && c.visible && c.calm && c.mapReady &&
    !(c.onboarding || c.error || c.moving || c.navigating || c.busy);
}

export function eligible(state, c) {
  const answered = Array.isArray(state.answered) ? state.answered : [];
  return baseCondition(state, c) &&
    state.feedbackSession !== state.sessions &&
    (state.notNow || 0) < 2 &&
    !answered.includes(versionLine(c.version)) &&
    (!Number.isFinite(state.lastShown) || c.now - state.lastShown >= QUIET_DAYS_MS);
}

export function shown(state, now) {
  return { ...state, feedbackSession: state.sessions, lastShown: now };
}

export function respond(state, answer, version) {
  if (answer === 'later') return { ...state, notNow: (state.notNow || 0) + 1 };
  if (answer !== 'sent') return state;
  const answered = Array.isArray(state.answered) ? state.answered : [];
  const line = versionLine(version);
  return { ...state, answered: answered.includes(line) ? answered.slice() : answered.concat(line) };
}

export function feedbackOpened(state) {
  return { ...state, feedbackSession: state.sessions };
}

// ---- the queue -----------------------------------------------------------------------

// The queue as stored, oldest first; entries of the wrong shape are left out.
export function parseQueue(text) {
  let v;
  try { v = JSON.parse(text); } catch { return []; }
  if (!Array.isArray(v)) return [];
  return v.filter((e) => obj(e) && typeof e.id === 'string' && obj(e.payload) && typeof e.payload.text === 'string');
}

// The message's text and e-mail, trimmed; null when the text is empty or too long.
export function cleanMessage(text, email) {
  const body = String(text == null ? '' : text).trim();
  const mail = String(email == null ? '' : email).trim();
  if (!body || body.length > TEXT_MAX || mail.length > EMAIL_MAX) return null;
  return { text: body, email: mail };
}

export function makePayload({ version, kind, text, email }) {
  const p = { app: 'lynmere-maps', version: version || '0', platform: 'web', kind, rating: null, text };
  if (email) p.email = email;
  return p;
}

// The wait after the attempts-th failure: 30 s doubling up to an hour, or longer when
// the server's Retry-After (seconds) asks.
export function backoffMs(attempts, retryAfter) {
  const exp = Math.min(Math.max(attempts - 1, 0), BACKOFF_MAX_EXP);
  const wait = Math.min(BACKOFF_BASE_MS * 2 ** exp, BACKOFF_MAX_MS);
  const asked = /^\s*\d+\s*$/.test(String(retryAfter == null ? '' : retryAfter)) ? Number(retryAfter) * 1000 : 0;
  return Math.max(wait, asked);
}

// The entry after a failed send (status null for a network error or time-out).
export function failed(entry, status, retryAfter, now) {
  const attempts = (entry.attempts || 0) + 1;
  const next = { ...entry, attempts, nextAttempt: now + backoffMs(attempts, retryAfter) };
  if (REJECTING.includes(status)) next.rejected = true;
  // No answer at all: the connection may be what failed, and its return makes it due.
  if (status === null) next.unanswered = true;
  else delete next.unanswered;
  return next;
}

// The queue once the connection is back: what got no answer is due now, not after its wait.
export function reconnected(queue) {
  return queue.map((e) => (e.unanswered && !e.rejected ? { ...e, nextAttempt: 0 } : e));
}

// Whether an entry is sent now.
export function due(entry, now) {
  return entry.rejected !== true && !(entry.nextAttempt > now);
}

// What the form says after a send: 'rejected', 'queued' or 'sent'.
export function outcome(queue, id) {
  const entry = queue.find((e) => e.id === id);
  if (!entry) return 'sent';
  return entry.rejected ? 'rejected' : 'queued';
}

'use strict';
// The page's Content-Security-Policy for a configuration profile. The host sends the same
// text with index.html; the world sends it with every dist/ answer so that the browser
// tests run under the policy the app runs under.
const path = require('node:path');
const fs = require('node:fs');

const root = path.resolve(__dirname, '..', '..');

function loadProfile(profile = 'local') {
  return JSON.parse(fs.readFileSync(path.join(root, 'config', `${profile}.json`), 'utf8'));
}

function buildCsp(profileJson) {
  const origins = profileJson.services.map((s) => s.origin).join(' ');
  return [
    "default-src 'self'",
    "script-src 'self'",
    "style-src 'self' 'unsafe-inline'",
    `img-src 'self' data: blob: ${origins}`,
    `connect-src 'self' blob: ${origins}`,
    "font-src 'self' data:",
    "worker-src 'self' blob:",
    "child-src 'self' blob:",
    "frame-src 'none'",
    "object-src 'none'",
    "base-uri 'none'",
    "form-action 'none'",
  ].join('; ');
}

function cspFor(profile = 'local') {
  return buildCsp(loadProfile(profile));
}

module.exports = { cspFor, buildCsp, loadProfile };

'use strict';
// The page's Content-Security-Policy for a profile: the host compiles in the same text,
// both made by the configuration generator, so the browser tests run the page under the
// policy the app runs under.
const { buildCsp, loadProfile } = require('../../config/generate');

function cspFor(profile = 'local') {
  return buildCsp(loadProfile(profile));
}

module.exports = { cspFor, loadProfile };

'use strict';
// Test-only pages: web/test/e2e/fixtures/** on the page origin under /fixtures/, with the
// page's security policy, so a browser test can load a few of the app's scripts (from
// dist/) without the whole app. Never part of dist/.
const fs = require('node:fs');
const path = require('node:path');

const base = path.resolve(__dirname, '..', '..', '..', 'web', 'test', 'e2e', 'fixtures');
const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8' };

// A page a folder's pages.js builds (several fixture pages differ only in a few scripts).
function builtPage(file) {
  if (path.extname(file) !== '.html') return null;
  const table = path.join(path.dirname(file), 'pages.js');
  if (!fs.existsSync(table)) return null;
  return require(table).page(path.basename(file));
}

module.exports = {
  name: 'fixtures',
  handle(req, res, url, world) {
    if (world.service !== 'page' || req.method !== 'GET' || !url.pathname.startsWith('/fixtures/')) return false;
    let rel;
    try { rel = decodeURIComponent(url.pathname.slice('/fixtures/'.length)); } catch { return false; }
    const file = path.resolve(base, rel);
    if (!file.startsWith(base + path.sep)) return false;
    let data;
    try { data = fs.readFileSync(file); } catch { data = builtPage(file); }
    if (data == null) return false;
    res.writeHead(200, {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Content-Security-Policy': world.csp,
      'Cache-Control': 'no-store',
    });
    res.end(data);
    return true;
  },
};

'use strict';
// The local world: one loopback HTTP server standing in for every outside service.
// Each module in services/ exports { name, handle(req, res, url, world) } and answers
// true when it served the request. Tests start it with start() and stop it themselves.
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

function loadServices() {
  const dir = path.join(__dirname, 'services');
  return fs.readdirSync(dir).filter((f) => f.endsWith('.js')).sort()
    .map((f) => require(path.join(dir, f)));
}

async function start({ port = 0, host = '127.0.0.1' } = {}) {
  const services = loadServices();
  const world = { faults: new Map(), log: [] };
  const server = http.createServer(async (req, res) => {
    const url = new URL(req.url, `http://${req.headers.host || host}`);
    world.log.push({ method: req.method, url: url.href, host: req.headers.host });
    try {
      for (const service of services) {
        if (await service.handle(req, res, url, world)) return;
      }
      res.writeHead(404, { 'Content-Type': 'text/plain', 'Access-Control-Allow-Origin': '*' });
      res.end('not found');
    } catch (err) {
      if (!res.headersSent) res.writeHead(500, { 'Content-Type': 'text/plain' });
      res.end(String(err && err.stack || err));
    }
  });
  await new Promise((resolve) => server.listen(port, host, resolve));
  world.port = server.address().port;
  world.origin = `http://${host}:${world.port}`;
  world.close = () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); });
  return world;
}

module.exports = { start };

// A static server for a copy of the web folder, on a port the system picks, with hooks that make
// a file fail the ways a server or a network can: for the tests of the page's edges.
import { createServer } from 'node:http';
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
                '.wasm': 'application/wasm', '.png': 'image/png', '.json': 'application/json' };

// A copy of the site to serve, with what a case adds or damages.
export function siteCopy(siteDir) {
  if (!existsSync(join(siteDir, 'index.html')))
    throw new Error(`no web build in ${siteDir}: run sh scripts/web.sh --no-serve first`);
  const dir = mkdtempSync(join(tmpdir(), 'snoff-web-site-'));
  cpSync(siteDir, dir, { recursive: true });
  return dir;
}

// The name a file of the build is served under: the build names the program and the data after
// their checksums, and files.json maps each plain name to its file.
export function servedName(dir, name) {
  const list = join(dir, 'files.json');
  if (!existsSync(list)) return name;
  return JSON.parse(readFileSync(list, 'utf8')).names[name] || name;
}

// Serves `dir`; `hooks[name]` (a path without its leading slash, or a file's plain name) may
// answer a request itself: hook(request, response) returns true when it did. `headers` go with
// every answer.
export function serveSite(dir, plainHooks = {}, headers = {}) {
  const hooks = {};
  for (const [name, hook] of Object.entries(plainHooks)) hooks[servedName(dir, name)] = hook;
  const open = new Set();
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname).slice(1) ||
                 'index.html';
    for (const [k, v] of Object.entries(headers)) response.setHeader(k, v);
    if (hooks[path] && hooks[path](request, response)) return;
    const file = normalize(join(dir, path));
    if (!file.startsWith(dir) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found');
      return;
    }
    response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream',
                              'Cache-Control': 'no-store' });
    response.end(readFileSync(file));
  });
  server.on('connection', (socket) => {
    open.add(socket);
    socket.on('close', () => open.delete(socket));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    resolve({
      url: `http://127.0.0.1:${server.address().port}/`,
      close: () => new Promise((r) => {
        for (const socket of open) socket.destroy();
        server.close(r);
      }),
    });
  }));
}

export function removeSite(dir) {
  rmSync(dir, { recursive: true, force: true });
}

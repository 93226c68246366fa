// A static server for build/web/: the page's files with their types and no
// caching by the browser (the service worker keeps what the app needs).
// Usage: node tools/web-serve.mjs FOLDER [--port N] [--host ADDRESS]
//        [--also FOLDER]...  (more folders, looked in after the first)
// Port 0 takes a free one. It prints "serving http://HOST:PORT/" once it
// listens.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ttf': 'font/ttf',
  '.script': 'text/plain; charset=utf-8',
};

const args = process.argv.slice(2);
const folders = [];
let port = 8765;
let host = '127.0.0.1';
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--port') port = Number(args[++i]);
  else if (args[i] === '--host') host = args[++i];
  else if (args[i] === '--also') folders.push(resolve(args[++i]));
  else folders.unshift(resolve(args[i]));
}
if (folders.length === 0 || !Number.isInteger(port) || port < 0 || port > 65535) {
  console.error('usage: node tools/web-serve.mjs FOLDER [--port N] [--host ADDRESS] [--also FOLDER]...');
  process.exit(2);
}

async function find(path) {
  for (const folder of folders) {
    const file = normalize(join(folder, path));
    if (file !== folder && !file.startsWith(folder + sep)) continue; // no way out of the folder
    try {
      const info = await stat(file);
      if (info.isFile()) return file;
      if (info.isDirectory()) {
        const index = join(file, 'index.html');
        if ((await stat(index)).isFile()) return index;
      }
    } catch { /* not in this folder */ }
  }
  return null;
}

const server = createServer(async (request, response) => {
  let path;
  try {
    path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  } catch {
    response.writeHead(400).end();
    return;
  }
  const file = request.method === 'GET' || request.method === 'HEAD' ? await find(path) : null;
  if (!file) {
    response.writeHead(404, { 'Content-Type': 'text/plain' }).end(`${path}: not found\n`);
    return;
  }
  const body = await readFile(file);
  response.writeHead(200, {
    'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
    'Cache-Control': 'no-cache',
  });
  response.end(request.method === 'HEAD' ? undefined : body);
});
server.on('error', (e) => {
  console.error(`web-serve: ${host}:${port}: ${e.message}`);
  process.exit(1);
});
server.listen(port, host, () => {
  const shown = host.includes(':') ? `[${host}]` : host;
  console.log(`serving http://${shown}:${server.address().port}/`);
});

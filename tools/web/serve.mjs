// Serves the web build on 127.0.0.1 with the right types, compressed when the
// browser takes it (brotli, else gzip). A build's own folder (b/TAG/) never
// changes, so it is kept by the browser as it is; the page around it is
// revalidated, so a new build is seen at once.
// A test's scratch folder, when given, is served under /scratch/ beside it.
//   node tools/web/serve.mjs FOLDER [PORT] [SCRATCH]   (PORT 0: any free one, printed)
import { createServer } from 'node:http';
import { readdir, readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { brotliCompressSync, gzipSync, constants } from 'node:zlib';

const root = resolve(process.argv[2] ?? 'build-web');
const port = Number(process.argv[3] ?? 8080);
const scratch = process.argv[4] ? resolve(process.argv[4]) : null;

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ogg': 'audio/ogg',
  '.ttf': 'font/ttf',
  '.txt': 'text/plain; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
};
// PNG and Ogg are compressed already: sending them through brotli again only costs time.
const compressible = new Set(['.html', '.js', '.mjs', '.wasm', '.json', '.webmanifest', '.svg',
  '.ttf', '.txt', '.css', '.data', '.scene', '.bin', '.pack', '']);

// Compressed bodies are kept for as long as the file is unchanged.
const kept = new Map();

function compressed(path, mtime, body, encoding) {
  const key = `${path}\0${encoding}`;
  const hit = kept.get(key);
  if (hit && hit.mtime === mtime) return hit.body;
  const out = encoding === 'br'
    ? brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 9 } })
    : gzipSync(body, { level: 9 });
  kept.set(key, { mtime, body: out });
  return out;
}

// The file a request's target names below the folder (or the scratch folder),
// as a path from it, or null when it names none: a bad escape, a NUL, a target
// that is no path ('*'), or one that leaves its folder. A full URL (a
// proxy's form) counts by its path.
function requested(target) {
  const end = target.search(/[?#]/);
  let rel = (end < 0 ? target : target.slice(0, end)).replace(/^[a-z][a-z0-9+.-]*:\/\/[^/]*/i, '');
  try {
    rel = decodeURIComponent(rel);
  } catch {
    return null;
  }
  if (!rel.startsWith('/') || rel.includes('\0')) return null;
  if (rel.endsWith('/')) rel += 'index.html';
  const scratched = scratch !== null && rel.startsWith('/scratch/');
  const folder = scratched ? scratch : root;
  const path = normalize(join(folder, scratched ? rel.slice('/scratch'.length) : rel));
  return path.startsWith(folder + sep) ? { rel, path } : null;
}

function notFound(res) {
  res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
}

async function answer(req, res) {
  const file = requested(req.url);
  if (!file) return notFound(res);
  const { rel, path } = file;
  let info;
  try {
    info = await stat(path);
  } catch {
    return notFound(res);
  }
  if (!info.isFile()) return notFound(res);
  const ext = extname(path);
  const etag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}"`;
  const headers = {
    'Content-Type': types[ext] ?? 'application/octet-stream',
    'Cache-Control': rel.startsWith('/b/') ? 'public, max-age=31536000, immutable' : 'no-cache',
    ETag: etag,
    Vary: 'Accept-Encoding',
    'X-Content-Type-Options': 'nosniff',
  };
  if (req.headers['if-none-match'] === etag) {
    res.writeHead(304, headers).end();
    return;
  }
  let body;
  try {
    body = await readFile(path);
  } catch {
    return notFound(res); // gone or unreadable since its stat
  }
  const accepts = String(req.headers['accept-encoding'] ?? '');
  if (compressible.has(ext) && body.length > 512) {
    const encoding = /\bbr\b/.test(accepts) ? 'br' : /\bgzip\b/.test(accepts) ? 'gzip' : '';
    if (encoding) {
      body = compressed(path, info.mtimeMs, body, encoding);
      headers['Content-Encoding'] = encoding;
    }
  }
  headers['Content-Length'] = body.length;
  res.writeHead(200, headers);
  res.end(req.method === 'HEAD' ? undefined : body);
}

// The build's compressible files are compressed for brotli before the first
// request, which would otherwise wait the seconds the code's compression takes.
async function warm(folder) {
  for (const entry of await readdir(folder, { withFileTypes: true })) {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) await warm(path);
    else if (compressible.has(extname(path))) {
      const info = await stat(path);
      if (info.size > 512) compressed(path, info.mtimeMs, await readFile(path), 'br');
    }
  }
}
await warm(root);

const server = createServer((req, res) => {
  answer(req, res).catch((e) => {
    console.error(`serve: ${e.message}`);
    if (!res.headersSent) res.writeHead(500).end();
  });
});
server.listen(port, '127.0.0.1', () => {
  console.log(`serve: http://127.0.0.1:${server.address().port}/ from ${root}`);
});

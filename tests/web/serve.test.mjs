// The page's server answers every request target with the file it names or a
// 404: bad escapes, paths out of its folder, folders and over-long names
// included, and it goes on serving after them.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { serve } from './browser.mjs';

const scratch = mkdtempSync(join(tmpdir(), 'dressup-serve-'));
const site = join(scratch, 'site');
let server;

before(async () => {
  mkdirSync(join(site, 'b', 'tag'), { recursive: true });
  writeFileSync(join(site, 'index.html'), '<!doctype html><title>page</title>');
  writeFileSync(join(site, 'b', 'tag', 'a.txt'), 'build file');
  writeFileSync(join(scratch, 'secret.txt'), 'outside the folder');
  server = await serve(site);
});
after(() => {
  server?.stop();
  rmSync(scratch, { recursive: true, force: true });
});

// Sends TARGET as it is (no URL parsing on the way); resolves to status and body.
function get(target) {
  const { hostname, port } = new URL(server.origin);
  return new Promise((resolve, reject) => {
    const req = request({ hostname, port, path: target }, (res) => {
      let body = '';
      res.setEncoding('utf8');
      res.on('data', (chunk) => { body += chunk; });
      res.on('end', () => resolve({ status: res.statusCode, body }));
    });
    req.on('error', reject);
    req.end();
  });
}

test('every request target gets its file or a 404', async () => {
  const script = server.script('frames 1');
  const cases = [
    [script, 200, 'frames 1'],
    [`/scratch/..%2f${script.slice('/scratch/'.length)}`, 404],
    ['/scratch/../index.html', 404],
    ['/scratch/', 404],
    ['/', 200, 'page'],
    ['//', 200, 'page'],
    ['/index.html?script=x#y', 200, 'page'],
    ['/b/tag/a.txt', 200, 'build file'],
    ['/b/tag%2fa.txt', 200, 'build file'],
    ['http://127.0.0.1/index.html', 200, 'page'],
    ['/missing.js', 404],
    ['/b', 404],
    ['/b/tag/', 404],
    ['/../secret.txt', 404],
    ['/..%2fsecret.txt', 404],
    ['/%2e%2e/secret.txt', 404],
    ['/%zz', 404],
    ['/%e0%a4%a', 404],
    ['/index.html%00.png', 404],
    ['*', 404],
    [`/${'a'.repeat(5000)}`, 404],
    [`/${'a/'.repeat(3000)}index.html`, 404],
  ];
  for (const [target, status, text] of cases) {
    const shown = target.length > 40 ? `${target.slice(0, 40)}...` : target;
    const res = await get(target);
    assert.equal(res.status, status, shown);
    if (text) assert.match(res.body, new RegExp(text), shown);
  }
  assert.equal((await get('/')).status, 200, 'the server is still up');
});

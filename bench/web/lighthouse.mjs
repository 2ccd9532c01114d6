// Lighthouse's mobile profile (simulated slow 4G, a processor four times
// slower) on the page served by the page's own server, in Debian's
// chromium: the four scores, time to interactive, total blocking time, the
// main thread's work by kind, the long tasks and the console's errors.
// Lighthouse comes from npm into this folder (npm ci here); no browser is
// downloaded.
//   node bench/web/lighthouse.mjs [SITE]   (after tools/web.sh --build)
import { join } from 'node:path';
import lighthouse from 'lighthouse';
import { launch, serve } from '../../tests/web/browser.mjs';

const repo = new URL('../..', import.meta.url).pathname;
const site = process.argv[2] ?? join(repo, 'build-web/site');

const server = await serve(site);
const run = await launch('chromium');
try {
  const port = Number(new URL(run.browser.wsEndpoint()).port);
  const { lhr } = await lighthouse(`${server.origin}/`, { port, output: 'json', logLevel: 'error' });
  const scores = Object.fromEntries(Object.entries(lhr.categories)
    .map(([name, c]) => [name, c.score]));
  console.log(`scores: ${Object.entries(scores).map(([n, s]) => `${n} ${s}`).join(', ')}`);
  const audit = (id) => lhr.audits[id];
  const ms = (id) => Math.round(audit(id)?.numericValue ?? NaN);
  console.log(`first contentful paint ${ms('first-contentful-paint')} ms, interactive ` +
    `${ms('interactive')} ms, total blocking time ${ms('total-blocking-time')} ms, ` +
    `main-thread work ${ms('mainthread-work-breakdown')} ms`);
  for (const item of audit('mainthread-work-breakdown')?.details?.items ?? [])
    console.log(`  ${item.groupLabel ?? item.group}: ${Math.round(item.duration)} ms`);
  const tasks = audit('long-tasks')?.details?.items ?? [];
  console.log(`long tasks: ${tasks.length}; ` + tasks.map((t) =>
    `${Math.round(t.duration)} ms at ${Math.round(t.startTime)}`).join(', '));
  const errors = audit('errors-in-console')?.details?.items ?? [];
  console.log(`console errors: ${errors.length}`);
  for (const e of errors) console.log(`  ${String(e.description).slice(0, 160)}`);
} finally {
  await run.close();
  run.forget();
  server.stop();
}

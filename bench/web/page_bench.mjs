// The page over a phone's network: DevTools' emulation at 9 Mbit/s down,
// 170 ms round trip, in Debian's chromium headless, from a cold cache and
// again with the service worker's kept files; then, with the browser's
// software rendering, the benchmark's scripted session in the page (each
// frame's work) and real taps through the wardrobe (from the finger leaving
// the screen to the end of the frame that drew the tap's effect). Prints, for
// each load, the time from navigation to the first frame, the game's start
// in it (from callMain to the first frame) and the bytes sent before it, the
// frames' and taps' figures, and every figure as one JSON line. With
// --waterfall it also prints each load's requests: when each was asked for,
// when its answer began and ended (ms after navigation), its bytes and type,
// and whether it came before the first frame; with --loads it measures the
// two loads alone.
//   node bench/web/page_bench.mjs [--waterfall] [--loads] [SITE]   (after tools/web.sh --build)
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { launch, listen, phone, serve } from '../../tests/web/browser.mjs';

const repo = new URL('../..', import.meta.url).pathname;
const args = process.argv.slice(2);
const waterfall = args.includes('--waterfall');
const loadsOnly = args.includes('--loads');
const site = args.find((a) => !a.startsWith('--')) ?? join(repo, 'build-web/site');
const network = { offline: false, latency: 170, downloadThroughput: (9e6 / 8),
  uploadThroughput: (2e6 / 8) };

const stateOf = (line) => JSON.parse(line.slice(line.indexOf(' ') + 1));
const sorted = (values) => [...values].sort((a, b) => a - b);
const at = (values, share) => values[Math.min(values.length - 1, Math.floor(values.length * share))];
const round = (ms) => Math.round(ms * 100) / 100;

async function newPhonePage(browser) {
  const page = await browser.newPage();
  await page.emulate({ viewport: phone, userAgent: 'Mozilla/5.0 (Linux; Android 13) Mobile' });
  return page;
}

// The session the desktop benchmark plays, each frame's work in the page.
async function sessionFrames(browser, server) {
  const page = await newPhonePage(browser);
  const lines = listen(page);
  const session = readFileSync(join(repo, 'bench/session.txt'), 'utf8');
  const script = server.script(`${session}\nstate /end.json\n`);
  await page.goto(`${server.origin}/?measure=1&script=${script}`);
  await lines.next('dressup-state ', 600000);
  const frames = sorted(await page.evaluate(() => window.dressupMeasured.frames));
  await page.close();
  return { frames: frames.length, medianMs: round(at(frames, 0.5)), p99Ms: round(at(frames, 0.99)),
    longestMs: round(frames[frames.length - 1]) };
}

// Real taps through the start screen and the wardrobe, each waited out.
async function tapLatencies(browser, server) {
  const page = await newPhonePage(browser);
  const lines = listen(page);
  const script = server.script('frames 3\nstate /where.json\nwait 30\n');
  await page.goto(`${server.origin}/?measure=1&script=${script}`);
  const where = stateOf(await lines.next('dressup-state '));
  const box = await page.$eval('#canvas', (c) => {
    const r = c.getBoundingClientRect();
    return { x: r.left, y: r.top, scale: r.width / 720 };
  });
  const taps = ['Titlepanel1Dress', 'Costab1', 'HeadButton2', 'HeadButton3', 'Costab2',
    'DressButton2', 'Costab3', 'Backtab2', 'Backtab1', 'Costab1', 'HeadButton1'];
  for (const name of taps) {
    const [x, y] = where.objects.find((o) => o.name === name).position;
    await page.touchscreen.tap(box.x + x * box.scale, box.y + y * box.scale);
    await new Promise((resolve) => setTimeout(resolve, 600));
  }
  const latencies = sorted(await page.evaluate(() => window.dressupMeasured.taps));
  await page.close();
  return { taps: latencies.length, medianMs: round(at(latencies, 0.5)),
    longestMs: round(latencies[latencies.length - 1]) };
}

// Each request of a load by DevTools' id, with its times in seconds.
function recordRequests(cdp) {
  const requests = new Map();
  const handlers = {
    'Network.requestWillBeSent': (e) => requests.set(e.requestId,
      { url: e.request.url, asked: e.timestamp, priority: e.request.initialPriority }),
    'Network.responseReceived': (e) => Object.assign(requests.get(e.requestId) ?? {},
      { answered: e.timestamp, type: e.response.mimeType, status: e.response.status,
        worker: e.response.fromServiceWorker }),
    'Network.loadingFinished': (e) => Object.assign(requests.get(e.requestId) ?? {},
      { done: e.timestamp, bytes: e.encodedDataLength }),
  };
  for (const [name, handler] of Object.entries(handlers)) cdp.on(name, handler);
  return { requests, stop: () => { for (const [n, h] of Object.entries(handlers)) cdp.off(n, h); } };
}

function printWaterfall(name, requests, firstFrameMs) {
  const all = [...requests.values()].filter((r) => r.asked !== undefined);
  const zero = Math.min(...all.map((r) => r.asked));
  const ms = (t) => (t === undefined ? '-' : String(Math.round((t - zero) * 1000)));
  console.log(`${name} waterfall (ms after navigation; first frame at ${firstFrameMs}):`);
  for (const r of all.sort((a, b) => a.asked - b.asked)) {
    const before = r.done !== undefined && (r.done - zero) * 1000 <= firstFrameMs ? '*' : ' ';
    const path = r.url.startsWith('data:') ? 'data:' : new URL(r.url).pathname.replace(/^\/b\/[^/]+/, '/b/TAG');
    console.log(`  ${before} ${ms(r.asked).padStart(5)} ${ms(r.answered).padStart(5)} ` +
      `${ms(r.done).padStart(5)} ${String(r.bytes ?? '-').padStart(8)} ` +
      `${(r.type ?? '-').padEnd(24)} ${r.worker ? 'worker ' : ''}${r.priority ?? ''} ${path}`);
  }
}

async function load(page, cdp, url, name) {
  const recorded = recordRequests(cdp);
  const lines = listen(page);
  const start = Date.now();
  await page.goto(url);
  const main = lines.next('dressup-main ', 120000);
  const whole = lines.next('dressup-whole-frame ', 120000);
  const first = await lines.next('dressup-first-frame ', 120000);
  const firstFrameMs = Number(first.split(' ')[1]);
  const wholeFrameMs = Number((await whole).split(' ')[1]);
  const zero = Math.min(...[...recorded.requests.values()].map((r) => r.asked));
  const bytes = [...recorded.requests.values()]
    .filter((r) => r.done !== undefined && (r.done - zero) * 1000 <= firstFrameMs)
    .reduce((sum, r) => sum + r.bytes, 0);
  if (waterfall) {
    // What arrives in the second after the first frame shows what it no longer waits for.
    await new Promise((resolve) => setTimeout(resolve, 1000));
    printWaterfall(name, recorded.requests, firstFrameMs);
  }
  recorded.stop();
  return { firstFrameMs, wholeFrameMs, startMs: firstFrameMs - Number((await main).split(' ')[1]),
    bytesBeforeFirstFrame: bytes, wallMs: Date.now() - start, lines };
}

const server = await serve(site);
const { browser, forget } = await launch();
try {
  const page = await newPhonePage(browser);
  const cdp = await page.target().createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', network);
  const cold = await load(page, cdp, `${server.origin}/`, 'cold');
  console.log(`cold: first frame ${cold.firstFrameMs} ms (the game's start ${cold.startMs} ms), ` +
    `${cold.bytesBeforeFirstFrame} bytes before it; every picture of the start screen at ` +
    `${cold.wholeFrameMs} ms`);
  // The rest of the build is kept at full speed: only the loads are measured.
  await cdp.send('Network.emulateNetworkConditions', { ...network, latency: 0,
    downloadThroughput: -1, uploadThroughput: -1 });
  await cold.lines.next('dressup-offline ', 600000);
  await cdp.send('Network.emulateNetworkConditions', network);
  const kept = await load(page, cdp, `${server.origin}/`, 'kept');
  console.log(`kept: first frame ${kept.firstFrameMs} ms (the game's start ${kept.startMs} ms), ` +
    `${kept.bytesBeforeFirstFrame} bytes before it`);
  await page.close();
  const loadFigures = ({ firstFrameMs, wholeFrameMs, startMs, bytesBeforeFirstFrame }) =>
    ({ firstFrameMs, wholeFrameMs, startMs, bytesBeforeFirstFrame });
  const figures = { cold: loadFigures(cold), kept: loadFigures(kept) };
  if (!loadsOnly) {
    figures.session = await sessionFrames(browser, server);
    const { session } = figures;
    console.log(`session: ${session.frames} frames, median ${session.medianMs} ms, ` +
      `99th percentile ${session.p99Ms} ms, longest ${session.longestMs} ms`);
    figures.taps = await tapLatencies(browser, server);
    const { taps } = figures;
    console.log(`taps: ${taps.taps}, median ${taps.medianMs} ms, longest ${taps.longestMs} ms`);
  }
  console.log(JSON.stringify(figures));
} finally {
  await browser.close();
  forget();
  server.stop();
}

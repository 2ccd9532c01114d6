// The page over a phone's network: DevTools' emulation at 9 Mbit/s down,
// 170 ms round trip, in Debian's chromium headless, from a cold cache and
// again with the service worker's kept files; then, with the browser's
// software rendering, the benchmark's scripted session in the page (each
// frame's work) and real taps through the wardrobe (from the finger leaving
// the screen to the end of the frame that drew the tap's effect). Prints, for
// each load, the time from navigation to the first frame, the game's start
// in it (from callMain to the first frame) and the bytes sent before it, the frames' and taps' figures, and every figure as one JSON line.
//   node bench/web/page_bench.mjs [SITE]   (after tools/web.sh --build)
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { launch, listen, phone, serve } from '../../tests/web/browser.mjs';

const repo = new URL('../..', import.meta.url).pathname;
const site = process.argv[2] ?? join(repo, 'build-web/site');
const network = { offline: false, latency: 170, downloadThroughput: (9e6 / 8),
  uploadThroughput: (2e6 / 8) };

const scriptUrl = (text) => `data:text/plain;base64,${Buffer.from(text).toString('base64')}`;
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
async function sessionFrames(browser, origin) {
  const page = await newPhonePage(browser);
  const lines = listen(page);
  const session = readFileSync(join(repo, 'bench/session.txt'), 'utf8');
  await page.goto(`${origin}/?measure=1&script=${scriptUrl(`${session}\nstate /end.json\n`)}`);
  await lines.next('dressup-state ', 600000);
  const frames = sorted(await page.evaluate(() => window.dressupMeasured.frames));
  await page.close();
  return { frames: frames.length, medianMs: round(at(frames, 0.5)), p99Ms: round(at(frames, 0.99)),
    longestMs: round(frames[frames.length - 1]) };
}

// Real taps through the start screen and the wardrobe, each waited out.
async function tapLatencies(browser, origin) {
  const page = await newPhonePage(browser);
  const lines = listen(page);
  await page.goto(`${origin}/?measure=1&script=${scriptUrl('frames 3\nstate /where.json\nwait 30\n')}`);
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

async function load(page, cdp, url) {
  let bytes = 0;
  let counting = true;
  const counted = (e) => { if (counting) bytes += e.encodedDataLength; };
  cdp.on('Network.loadingFinished', counted);
  const lines = listen(page);
  const start = Date.now();
  await page.goto(url);
  const main = lines.next('dressup-main ', 120000);
  const first = await lines.next('dressup-first-frame ', 120000);
  counting = false;
  cdp.off('Network.loadingFinished', counted);
  const firstFrameMs = Number(first.split(' ')[1]);
  return { firstFrameMs, startMs: firstFrameMs - Number((await main).split(' ')[1]),
    bytesBeforeFirstFrame: bytes, wallMs: Date.now() - start, lines };
}

const server = await serve(site);
const { browser, forget } = await launch();
try {
  const page = await newPhonePage(browser);
  const cdp = await page.target().createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', network);
  const cold = await load(page, cdp, `${server.origin}/`);
  console.log(`cold: first frame ${cold.firstFrameMs} ms (the game's start ${cold.startMs} ms), ` +
    `${cold.bytesBeforeFirstFrame} bytes before it`);
  // The rest of the build is kept at full speed: only the loads are measured.
  await cdp.send('Network.emulateNetworkConditions', { ...network, latency: 0,
    downloadThroughput: -1, uploadThroughput: -1 });
  await cold.lines.next('dressup-offline ', 600000);
  await cdp.send('Network.emulateNetworkConditions', network);
  const kept = await load(page, cdp, `${server.origin}/`);
  console.log(`kept: first frame ${kept.firstFrameMs} ms (the game's start ${kept.startMs} ms), ` +
    `${kept.bytesBeforeFirstFrame} bytes before it`);
  await page.close();
  const session = await sessionFrames(browser, server.origin);
  console.log(`session: ${session.frames} frames, median ${session.medianMs} ms, ` +
    `99th percentile ${session.p99Ms} ms, longest ${session.longestMs} ms`);
  const taps = await tapLatencies(browser, server.origin);
  console.log(`taps: ${taps.taps}, median ${taps.medianMs} ms, longest ${taps.longestMs} ms`);
  const figures = ({ firstFrameMs, startMs, bytesBeforeFirstFrame }) =>
    ({ firstFrameMs, startMs, bytesBeforeFirstFrame });
  console.log(JSON.stringify({ cold: figures(cold), kept: figures(kept), session, taps }));
} finally {
  await browser.close();
  forget();
  server.stop();
}

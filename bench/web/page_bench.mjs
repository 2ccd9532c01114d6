// The page over a phone's network: DevTools' emulation at 9 Mbit/s down,
// 170 ms round trip, in Debian's chromium headless, from a cold cache and
// again with the service worker's kept files. Prints, for each load, the time
// from navigation to the first frame, the bytes sent before it, and every
// figure as one JSON line.
//   node bench/web/page_bench.mjs [SITE]   (after tools/web.sh --build)
import { join } from 'node:path';
import { launch, listen, phone, serve } from '../../tests/web/browser.mjs';

const repo = new URL('../..', import.meta.url).pathname;
const site = process.argv[2] ?? join(repo, 'build-web/site');
const network = { offline: false, latency: 170, downloadThroughput: (9e6 / 8),
  uploadThroughput: (2e6 / 8) };

async function load(page, cdp, url) {
  let bytes = 0;
  let counting = true;
  const counted = (e) => { if (counting) bytes += e.encodedDataLength; };
  cdp.on('Network.loadingFinished', counted);
  const lines = listen(page);
  const start = Date.now();
  await page.goto(url);
  const first = await lines.next('dressup-first-frame ', 120000);
  counting = false;
  cdp.off('Network.loadingFinished', counted);
  return { firstFrameMs: Number(first.split(' ')[1]), bytesBeforeFirstFrame: bytes,
    wallMs: Date.now() - start, lines };
}

const server = await serve(site);
const { browser, forget } = await launch();
try {
  const page = await browser.newPage();
  await page.emulate({ viewport: phone, userAgent: 'Mozilla/5.0 (Linux; Android 13) Mobile' });
  const cdp = await page.target().createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', network);
  const cold = await load(page, cdp, `${server.origin}/`);
  console.log(`cold: first frame ${cold.firstFrameMs} ms, ${cold.bytesBeforeFirstFrame} bytes before it`);
  // The rest of the build is kept at full speed: only the loads are measured.
  await cdp.send('Network.emulateNetworkConditions', { ...network, latency: 0,
    downloadThroughput: -1, uploadThroughput: -1 });
  await cold.lines.next('dressup-offline ', 600000);
  await cdp.send('Network.emulateNetworkConditions', network);
  const kept = await load(page, cdp, `${server.origin}/`);
  console.log(`kept: first frame ${kept.firstFrameMs} ms, ${kept.bytesBeforeFirstFrame} bytes before it`);
  console.log(JSON.stringify({ cold: { firstFrameMs: cold.firstFrameMs,
    bytesBeforeFirstFrame: cold.bytesBeforeFirstFrame }, kept: { firstFrameMs: kept.firstFrameMs,
    bytesBeforeFirstFrame: kept.bytesBeforeFirstFrame } }));
} finally {
  await browser.close();
  forget();
  server.stop();
}

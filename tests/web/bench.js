// The browser build's figures, in headless Chromium (SwiftShader): node bench.js URL SHOTS PAGE_DIR
//   web_first_frame       navigation to the first screen drawn, median of 3 fresh loads
//   web_city_ready        navigation straight into the city to its first drawn frame
//   web_city_frame_phone  the city on a phone in landscape (844x390, pixel ratio 3), median of
//                         the frame-to-frame times over 5 s of driving
//   web_download_bytes    what a first visit downloads, gzip-compressed as a server sends it
// Printed as `figure NAME VALUE UNIT` lines for ./tarvelo.sh bench.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { launch, close, openPhone, LANDSCAPE } = require('./browser');
const game = require('./game');

const [url, , pageDir] = process.argv.slice(2);
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

async function fresh(fn) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvelo-bench-'));
  const run = await launch(profile);
  try {
    return await fn(run.browser);
  } finally {
    await close(run, profile);
  }
}

async function main() {
  const first = [];
  for (let i = 0; i < 3; ++i) {
    first.push(await fresh(async (browser) => {
      const { page } = await openPhone(browser, url, LANDSCAPE);
      await game.waitForStart(page);
      return page.evaluate(() => Module.tarveloPage.firstFrameAt / 1000);
    }));
  }

  const city = await fresh(async (browser) => {
    const { page, cdp } = await openPhone(browser, `${url}?args=--scene%205_MainScene`, LANDSCAPE);
    await game.waitForStart(page, 60);
    const ready = await page.evaluate(() => Module.tarveloPage.firstFrameAt / 1000);
    await game.waitForScene(page, 'Main Scene');
    await game.sleep(1500);
    // Driving down the avenue with GAS held, frame times from the page's own clock.
    await game.press(page, cdp, 'Canvas/DriveControls/Buttons/Throttle').catch(() => null);
    const frames = await page.evaluate(() => new Promise((resolve) => {
      const times = [];
      let last = 0;
      const end = performance.now() + 5000;
      function tick(t) {
        if (last) times.push(t - last);
        last = t;
        if (t < end) requestAnimationFrame(tick);
        else resolve(times);
      }
      requestAnimationFrame(tick);
    }));
    await game.release(cdp);
    return { ready, frame: median(frames), count: frames.length };
  });

  let bytes = 0;
  for (const name of fs.readdirSync(pageDir)) {
    bytes += zlib.gzipSync(fs.readFileSync(path.join(pageDir, name)), { level: 6 }).length;
  }

  console.log(`first screen drawn after ${first.map((s) => s.toFixed(2)).join(', ')} s`);
  console.log(`city: ${city.count} frames in 5 s`);
  console.log(`figure web_first_frame ${median(first).toFixed(3)} s`);
  console.log(`figure web_city_ready ${city.ready.toFixed(3)} s`);
  console.log(`figure web_city_frame_phone ${city.frame.toFixed(1)} ms`);
  console.log(`figure web_download_bytes ${bytes} bytes`);
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});

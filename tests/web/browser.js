// The browser side of the browser suite: Debian's Chromium, started here headless with its own
// profile folder and driven over the DevTools protocol (npm's playwright-core, which downloads
// nothing when it only connects), a phone's screen, touch and motion sensors emulated.
'use strict';
const { spawn } = require('child_process');
const { chromium } = require('playwright-core');

const CHROMIUM = process.env.TARVELO_CHROMIUM || '/usr/bin/chromium';

// A phone: 390x844 CSS pixels at 3 device pixels each, portrait; landscape swaps the sides and
// turns the screen a quarter (the phone's top to the left), as a phone reports it.
const PORTRAIT = { width: 390, height: 844, deviceScaleFactor: 3, screenOrientation: { type: 'portraitPrimary', angle: 0 } };
const LANDSCAPE = { width: 844, height: 390, deviceScaleFactor: 3, screenOrientation: { type: 'landscapePrimary', angle: 90 } };

// Starts Chromium on PROFILE (a folder; IndexedDB lives there) and connects to it.
async function launch(profile) {
  const proc = spawn(CHROMIUM, [
    '--headless=new', '--no-sandbox', '--no-first-run', '--no-default-browser-check', '--disable-gpu-vsync',
    '--remote-debugging-port=0', `--user-data-dir=${profile}`, '--autoplay-policy=no-user-gesture-required',
    'about:blank',
  ], { stdio: ['ignore', 'ignore', 'pipe'], detached: true });  // its own process group: see kill()
  const endpoint = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('Chromium did not start:\n' + text)), 30000);
    proc.stderr.on('data', (chunk) => {
      text += chunk;
      const m = /DevTools listening on (ws:\/\/\S+)/.exec(text);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    });
    proc.on('exit', (code) => reject(new Error(`Chromium ended (${code}):\n${text}`)));
  });
  proc.stderr.resume();
  const browser = await chromium.connectOverCDP(endpoint);
  return { browser, proc };
}

// A tab with the phone's screen and touch, motion sensors under the test's control, the game
// loaded from URL. Returns { page, cdp }.
async function openPhone(browser, url, screen = PORTRAIT) {
  const context = browser.contexts()[0];
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setDeviceMetricsOverride', { ...screen, mobile: true });
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  // Before the page loads: the page's motion listeners attach to the overridden sensors.
  for (const type of ['accelerometer', 'linear-acceleration', 'gyroscope']) {
    await cdp.send('Emulation.setSensorOverrideEnabled', { enabled: true, type, metadata: { available: true } });
  }
  await tilt(cdp, 0, 0);
  page.on('pageerror', (e) => console.log('page error: ' + e.message));
  page.on('console', (m) => {
    if (process.env.TARVELO_BROWSER_LOG) console.log('page: ' + m.text());
  });
  await page.goto(url);
  return { page, cdp };
}

async function setScreen(cdp, screen) {
  await cdp.send('Emulation.setDeviceMetricsOverride', { ...screen, mobile: true });
}

// The phone's tilt as its accelerometer reads it with gravity, along the phone's own axes (x to
// its right side, y to its top when upright): x, y in g (z makes up the rest).
async function tilt(cdp, x, y) {
  const g = 9.80665;
  const z = Math.sqrt(Math.max(0, 1 - x * x - y * y));
  await cdp.send('Emulation.setSensorOverrideReadings', {
    type: 'accelerometer', reading: { xyz: { x: x * g, y: y * g, z: z * g } },
  });
  await cdp.send('Emulation.setSensorOverrideReadings', { type: 'linear-acceleration', reading: { xyz: { x: 0, y: 0, z: 0 } } });
  await cdp.send('Emulation.setSensorOverrideReadings', { type: 'gyroscope', reading: { xyz: { x: 0, y: 0, z: 0 } } });
}

// Kills the browser as a crash or the system would: SIGKILL to it and its helper processes (the
// process group it was started in), and waits for it to end.
async function kill(proc) {
  if (proc.exitCode !== null || proc.signalCode !== null) return;
  const ended = new Promise((resolve) => proc.once('exit', resolve));
  try {
    process.kill(-proc.pid, 'SIGKILL');
  } catch (e) {
    proc.kill('SIGKILL');
  }
  await ended;
}

// Ends a launch() and removes its profile folder once the browser has let go of it.
async function close({ browser, proc }, profile) {
  await browser.close().catch(() => {});
  await kill(proc);
  if (profile) require('fs').rmSync(profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
}

// Tilts the phone so that its screen, as the page reports the screen's turn now, leans by sx to
// the right and sy to the top (in g).
async function tiltScreen(page, cdp, sx, sy) {
  const angle = await page.evaluate(() => (screen.orientation && screen.orientation.angle) || 0);
  const device = { 0: [sx, sy], 90: [sy, -sx], 180: [-sx, -sy], 270: [-sy, sx] }[angle] || [sx, sy];
  await tilt(cdp, device[0], device[1]);
}

module.exports = { launch, kill, close, tiltScreen, openPhone, setScreen, tilt, PORTRAIT, LANDSCAPE };

// The game on a phone, in headless Chromium: node phone.js URL SHOTS COMPARE
//   URL      the served page
//   SHOTS    a folder for this run's pictures
//   COMPARE  the image-compare program (ACTUAL [EXPECTED])
// A first launch at 390x844 (pixel ratio 3): the consent by a tap, the menu, a name typed on the
// phone's keyboard, then landscape for
// the rest, as the game asks: coins for a video, tilt chosen in the settings, through the garage
// into the city, GAS held by a finger until the speed rises, the phone tilted until the car
// turns, pause and home; then a reload that skips the consent and keeps the coins. Pictures of
// the screens that stand still are compared with the stored ones in tests/web/shots
// (TARVELO_UPDATE_IMAGES=1 stores them, and the city as the README's docs/phone-city.png); the
// others are checked to be real pictures.
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const { launch, close, openPhone, setScreen, tilt, tiltScreen, LANDSCAPE } = require('./browser');
const game = require('./game');

const [url, shots, compare] = process.argv.slice(2);
const stored = path.join(__dirname, 'shots');

function check(name, { exact }) {
  const actual = path.join(shots, name);
  const expected = path.join(stored, name);
  if (exact && process.env.TARVELO_UPDATE_IMAGES) {
    fs.copyFileSync(actual, expected);
    console.log(`stored ${expected}`);
  }
  const args = exact ? [actual, expected] : [actual];
  const r = spawnSync(compare, args, { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`picture ${name}: ${r.stdout}${r.stderr}`);
}

async function shot(page, name, exact) {
  await page.screenshot({ path: path.join(shots, name) });
  check(name, { exact });
}

const number = (text) => Number(String(text).replace(/[^0-9.-]/g, ''));

async function main() {
  fs.mkdirSync(shots, { recursive: true });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvelo-phone-'));
  const run = await launch(profile);
  const { browser } = run;
  try {
    const { page, cdp } = await openPhone(browser, url);
    await game.waitForStart(page);
    await game.waitForScene(page, 'Start');
    await game.sleep(500);
    await shot(page, '01-start.png', true);

    // The consent by a tap; the menu loads behind the bar; the profile opens by itself.
    await game.tap(page, cdp, 'Canvas/NoticePanel/Accept');
    await game.waitForScene(page, 'MainMenu', 40);
    await game.waitFor(page, 'Canvas/ProfilePanel', (s) => s.active, 'the profile opening');
    // A text field opens the phone's keyboard; what it types goes into the field.
    await game.tap(page, cdp, 'Canvas/ProfilePanel/Box/NameField');
    assert.strictEqual(await page.evaluate(() => document.activeElement && document.activeElement.id), 'keyboard',
      'the keyboard opens on a text field');
    await page.keyboard.insertText('Robin');
    await game.waitFor(page, 'Canvas/ProfilePanel/Box/NameField', (s) => s.text === 'Robin', 'the typed name');
    await game.tap(page, cdp, 'Canvas/ProfilePanel/Box/Done');
    await game.waitFor(page, 'Canvas/ProfilePanel', (s) => !s.active, 'the profile closing');

    // Turned to landscape: the page follows.
    await setScreen(cdp, LANDSCAPE);
    await game.sleep(500);
    const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    assert.deepStrictEqual(size, [844 * 3, 390 * 3], 'the canvas follows the rotation at the pixel ratio');
    await shot(page, '02-menu-landscape.png', true);

    // Coins for a video; tilt steering from the settings.
    const coinsBefore = number((await game.inspect(page, 'Canvas/CoinsPanel/Coins')).text);
    await game.tap(page, cdp, 'Canvas/VideoCoins');
    await game.waitFor(page, 'Canvas/CoinsPanel/Coins', (s) => number(s.text) > coinsBefore, 'the coins for a video', 40);
    // The video for the coins may still cover the menu: tap until the settings open.
    for (let i = 0; i < 40 && !(await game.inspect(page, 'Canvas/SettingsPanel')).active; ++i) {
      await game.tap(page, cdp, 'Canvas/Settings');
      await game.sleep(500);
    }
    await game.tap(page, cdp, 'Canvas/SettingsPanel/Box/CtrlTilt');
    assert.strictEqual(await page.evaluate(() => Module.tarveloPage.prefInt('SelectedControls', -1)), 2, 'tilt chosen');
    await game.tap(page, cdp, 'Canvas/SettingsPanel/Box/Close');

    // Through the garage into the city.
    await game.tap(page, cdp, 'Canvas/Modes/City');
    await game.waitForScene(page, 'Garage');
    await game.sleep(1500);
    await shot(page, '03-garage.png', false);
    await game.tap(page, cdp, 'Canvas/CarView/Play');
    await game.tap(page, cdp, 'Canvas/ModeDialog/Box/OpenWorld');
    await game.waitForScene(page, 'Main Scene', 60);
    await game.waitFor(page, 'Canvas/DriveControls/Tilt/Throttle', (s) => s.active && s.box, 'the tilt pedals');
    await game.sleep(1000);

    // GAS held by a finger: the speed rises.
    const speedAtRest = number((await game.inspect(page, 'Canvas/Dash/Speed')).text);
    const gas = await game.press(page, cdp, 'Canvas/DriveControls/Tilt/Throttle');
    await game.waitFor(page, 'Canvas/Dash/Speed', (s) => number(s.text) >= speedAtRest + 5, 'the speed rising', 20);
    // Tilted to the right with GAS still held: the car turns. (Which way the phone's axes point
    // depends on how the screen is turned; the page says.)
    const car = await game.waitFor(page, 'Hatch', (s) => s.found, 'the player car');
    await tiltScreen(page, cdp, 0.6, 0);
    const turned = await game.waitFor(page, 'Hatch', (s) => {
      const d = Math.abs(((s.euler[1] - car.euler[1] + 540) % 360) - 180);
      return d > 10;
    }, 'the car turning by tilt', 20);
    await tilt(cdp, 0, 0);
    await game.release(cdp);
    console.log(`speed ${speedAtRest} -> rising; heading ${car.euler[1].toFixed(1)} -> ${turned.euler[1].toFixed(1)}`);
    assert.ok(gas.id > 0);
    await shot(page, '04-city.png', false);
    // The README's picture of the game on a phone.
    if (process.env.TARVELO_UPDATE_IMAGES) {
      fs.copyFileSync(path.join(shots, '04-city.png'), path.join(__dirname, '..', '..', 'docs', 'phone-city.png'));
    }

    // Pause, home.
    await game.tap(page, cdp, 'Canvas/PauseBtn');
    await game.waitFor(page, 'Canvas/PauseCanvas', (s) => s.active, 'the pause menu');
    await shot(page, '05-pause.png', false);
    await game.tap(page, cdp, 'Canvas/PauseCanvas/Home');
    await game.waitForScene(page, 'MainMenu', 40);
    // The balance as the menu shows it (the garage pays a bonus on each visit).
    await game.sleep(500);
    const coins = (await game.inspect(page, 'Canvas/CoinsPanel/Coins')).text;

    // Every write has reached IndexedDB once a flush has reported after it.
    await page.waitForFunction(() => Module.tarveloPage.flushes > 0 && !Module.tarveloPage.flushing, null, { timeout: 20000 });
    await game.sleep(500);
    await page.waitForFunction(() => !Module.tarveloPage.flushing, null, { timeout: 20000 });

    // A reload: no consent a second time, the coins kept.
    await page.reload();
    await game.waitForStart(page);
    const notice = await game.waitFor(page, 'Canvas/NoticePanel', (s) => s.found, 'the first screen');
    assert.strictEqual(notice.active, false, 'the consent is not asked again');
    await game.waitForScene(page, 'MainMenu', 40);
    await game.waitFor(page, 'Canvas/CoinsPanel/Coins', (s) => s.text === coins, `the coins kept (${coins})`);
    await shot(page, '06-menu-after-reload.png', true);
    console.log('phone suite passed');
  } finally {
    await close(run, profile);
  }
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});

// A purchase and a killed browser: node kill.js URL SHOTS
// In the garage a wheel is bought with coins (the coins and the look are one write). The page
// keeps its saves in IndexedDB once a flush after the write has reported:
//  - killed (SIGKILL) with the flush held back, the next start finds the state before the
//    purchase, whole: the coins not spent and the old wheel;
//  - killed after the flush has reported, the next start finds the purchase: coins spent and
//    the new wheel.
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { launch, kill, close, openPhone, LANDSCAPE } = require('./browser');
const game = require('./game');

const [url] = process.argv.slice(2);

const pref = (page, key) => page.evaluate((k) => Module.tarveloPage.prefInt(k, -1), key);

async function quietFlushes(page) {
  await game.sleep(300);
  await page.waitForFunction(() => !Module.tarveloPage.flushing && !Module.tarveloPage.again, null, { timeout: 20000 });
}

// Starts the browser on PROFILE and the game up to the menu (the consent the first time).
async function start(profile, first) {
  const run = await launch(profile);
  const { page, cdp } = await openPhone(run.browser, url, LANDSCAPE);
  await game.waitForStart(page);
  const notice = await game.waitFor(page, 'Canvas/NoticePanel', (s) => s.found, 'the first screen');
  if (first) {
    await game.tap(page, cdp, 'Canvas/NoticePanel/Accept');
  } else {
    assert.strictEqual(notice.active, false, 'the consent survives the kill');
  }
  await game.waitForScene(page, 'MainMenu', 40);
  if (first) {
    await game.waitFor(page, 'Canvas/ProfilePanel', (s) => s.active, 'the profile opening');
    await game.tap(page, cdp, 'Canvas/ProfilePanel/Box/Done');
  }
  return { ...run, page, cdp };
}

// From the menu into the garage, then the second wheel bought with coins.
async function buyWheel({ page, cdp }, holdFlush) {
  await game.tap(page, cdp, 'Canvas/Modes/City');
  await game.waitForScene(page, 'Garage');
  await quietFlushes(page);
  const coins = await pref(page, 'currency');
  const wheel = await pref(page, 'Hatch_SelectedWheel');
  if (holdFlush) await page.evaluate(() => { Module.tarveloPage.held = true; });
  const flushes = await page.evaluate(() => Module.tarveloPage.flushes);
  await game.tap(page, cdp, 'Canvas/CarView/Customise');
  await game.tap(page, cdp, 'Canvas/PartsView/Tabs/TabWheels');
  await game.tap(page, cdp, 'Canvas/PartsView/WheelList/Content/WheelButton2');
  await game.tap(page, cdp, 'Canvas/PartsView/BuyPart/BuyCoins');
  const spent = await pref(page, 'currency');
  assert.ok(spent < coins, `the wheel costs coins (${coins} -> ${spent})`);
  assert.strictEqual(await pref(page, 'Hatch_SelectedWheel'), 2, 'the wheel is on the car');
  if (!holdFlush) {
    await page.waitForFunction((n) => Module.tarveloPage.flushes > n, flushes, { timeout: 20000 });
    await quietFlushes(page);
  }
  return { coins, wheel, spent };
}

async function main() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvelo-kill-'));
  let run = null;
  try {
    run = await start(profile, true);
    await quietFlushes(run.page);
    const before = await buyWheel(run, true);
    await kill(run.proc);

    run = await start(profile, false);
    assert.strictEqual(await pref(run.page, 'currency'), before.coins, 'killed before the flush: the coins as before');
    assert.strictEqual(await pref(run.page, 'Hatch_SelectedWheel'), before.wheel, 'killed before the flush: the old wheel');

    const after = await buyWheel(run, false);
    await kill(run.proc);
    run = await start(profile, false);
    assert.strictEqual(await pref(run.page, 'currency'), after.spent, 'killed after the flush: the coins spent');
    assert.strictEqual(await pref(run.page, 'Hatch_SelectedWheel'), 2, 'killed after the flush: the new wheel');
    console.log(`kill test passed (coins ${before.coins} kept, then ${after.coins} -> ${after.spent} kept)`);
  } finally {
    if (run) await close(run, null);
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  }
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});

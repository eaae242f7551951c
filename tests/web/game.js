// The game's side of the browser suite: where things are on its screen, what they show, and a
// finger that presses them. Objects are found by path (as play scripts name them) through the
// page's Module.tarveloPage.inspect; the press itself is a real touch from the DevTools
// protocol, which the game receives as a player's finger.
'use strict';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function inspect(page, path) {
  return page.evaluate((p) => Module.tarveloPage.inspect(p), path);
}

// Waits until test(state of PATH) holds; fails with the last state after `seconds`.
async function waitFor(page, path, test, what, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  let state = null;
  while (Date.now() < end) {
    try {
      state = await inspect(page, path);
      if (test(state)) return state;
    } catch (e) {
      state = { error: e.message };  // the game may not have started yet
    }
    await sleep(100);
  }
  throw new Error(`${what}: "${path}" is ${JSON.stringify(state)} after ${seconds} s`);
}

async function waitForScene(page, name, seconds = 30) {
  return waitFor(page, '', (s) => s.scene === name, `scene ${name}`, seconds);
}

async function waitForStart(page, seconds = 30) {
  await page.waitForFunction(() => window.Module && Module.tarveloPage && Module.tarveloPage.firstFrameAt > 0, null,
    { timeout: seconds * 1000 });
}

// Where a finger presses PATH, in the page's CSS pixels: the middle of its box, once it is shown.
// The game's boxes are in drawable pixels counted from the bottom left; the page's from the top.
async function pressPoint(page, path, at = 0.5) {
  const state = await waitFor(page, path, (s) => s.found && s.active && s.box, `pressing ${path}`);
  const [ratio, height] = await page.evaluate(() =>
    [Module.canvas.width / Module.canvas.getBoundingClientRect().width, Module.canvas.height]);
  const [x, y, w, h] = state.box;
  return { x: (x + w * at) / ratio, y: (height - (y + h / 2)) / ratio };
}

let nextFinger = 1;

async function touch(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
}

async function tap(page, cdp, path) {
  const p = await pressPoint(page, path);
  const finger = { x: p.x, y: p.y, id: nextFinger++ };
  await touch(cdp, 'touchStart', [finger]);
  await sleep(60);
  await touch(cdp, 'touchEnd', []);
  await sleep(150);
}

// Puts a finger down on PATH and keeps it there; returns the finger, for release().
async function press(page, cdp, path, held = []) {
  const p = await pressPoint(page, path);
  const finger = { x: p.x, y: p.y, id: nextFinger++ };
  await touch(cdp, 'touchStart', [...held, finger]);
  return finger;
}

async function release(cdp, remaining = []) {
  await touch(cdp, 'touchEnd', remaining);
}

module.exports = { sleep, inspect, waitFor, waitForScene, waitForStart, pressPoint, tap, press, release, touch };

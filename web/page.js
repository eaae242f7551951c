// The page's side of the game (app/window/WebPage.cpp is the game's side), run before the
// game starts: the saves folder in IndexedDB, its flushes, and what the tests read back.
//
// The data folder /data is IndexedDB-backed: files written there live in memory until a flush
// copies them over. The game asks for a flush after every stored write; the page flushes again
// when it is hidden or closed. Module.tarveloPage.flushes counts the flushes that completed.
// The page's address may add options of the game (?args=--scene%20Garage), as the command line
// does on the desktop.
Module.arguments = Module.arguments || ['--content', '/content', '--data-dir', '/data'];
if (typeof location !== 'undefined') {
  var extra = new URLSearchParams(location.search).get('args');
  if (extra) Module.arguments = Module.arguments.concat(extra.split(' ').filter(Boolean));
}
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('tarvelo-saves');
  FS.syncfs(true, function (err) {
    if (err) console.warn('tarvelo: the saved files could not be read: ' + err);
    removeRunDependency('tarvelo-saves');
  });
});

Module.tarveloPage = {
  flushing: false,
  again: false,
  flushes: 0,
  failures: 0,
  firstFrameAt: 0,
  endedAt: 0,
  held: false,  // the browser suite holds flushes back to stand for a kill before one
  persist: function () {
    var page = Module.tarveloPage;
    // One flush at a time; writes made during one are taken by the next.
    if (page.flushing || page.held) {
      page.again = true;
      return;
    }
    page.flushing = true;
    FS.syncfs(false, function (err) {
      page.flushing = false;
      if (err) {
        page.failures++;
        console.warn('tarvelo: the saves could not be written to the browser\'s storage: ' + err);
      } else {
        page.flushes++;
      }
      if (page.again) {
        page.again = false;
        page.persist();
      }
    });
  },
  // The browser suite's window into the game (see tarvelo_inspect in WebPage.cpp).
  inspect: function (path) {
    return JSON.parse(Module.ccall('tarvelo_inspect', 'string', ['string'], [path]));
  },
  prefInt: function (key, fallback) {
    return Module.ccall('tarvelo_pref_int', 'number', ['string', 'number'], [key, fallback]);
  },
  firstFrame: function () {
    Module.tarveloPage.firstFrameAt = performance.now();
  },
  ended: function () {
    Module.tarveloPage.endedAt = performance.now();
  },
};

// The phone's keyboard for the game's text fields: a hidden input (index.html) focused inside
// the touch that lands on a field, its typing handed to the game. Keys with a meaning of their
// own (Backspace, Enter) reach the game as key presses; typed characters only as text.
Module.tarveloKeyboard = function () {
  var keyboard = document.getElementById('keyboard');
  var canvas = Module.canvas;
  if (!keyboard || !canvas) return;
  canvas.addEventListener('touchend', function (e) {
    var t = e.changedTouches[0];
    if (!t || !Module.calledRun) return;
    var box = canvas.getBoundingClientRect();
    var ratio = canvas.width / box.width;
    var x = (t.clientX - box.left) * ratio;
    var y = canvas.height - (t.clientY - box.top) * ratio;
    if (Module.ccall('tarvelo_text_field_at', 'number', ['number', 'number'], [x, y])) {
      keyboard.value = '';
      keyboard.focus();
    } else if (document.activeElement === keyboard) {
      keyboard.blur();
    }
  });
  keyboard.addEventListener('keypress', function (e) { e.stopPropagation(); });
  keyboard.addEventListener('input', function (e) {
    if (e.data && (e.inputType === 'insertText' || e.inputType === 'insertCompositionText' || !e.inputType)) {
      Module.ccall('tarvelo_type', null, ['string'], [e.data]);
    }
    keyboard.value = '';
  });
  // A field the game let go of (Enter, a tap elsewhere) closes the keyboard.
  setInterval(function () {
    if (Module.calledRun && document.activeElement === keyboard && !Module.ccall('tarvelo_typing', 'number', [], [])) keyboard.blur();
  }, 250);
};
if (typeof document !== 'undefined') Module.tarveloKeyboard();

if (typeof window !== 'undefined') {
  window.addEventListener('pagehide', function () {
    Module.tarveloPage.persist();
  });
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') Module.tarveloPage.persist();
  });
}

// What a browser allows only from a player's gesture, asked for on the first touch or click:
// the motion sensors (iOS asks the player), landscape (where the browser lets a page lock it).
// Sound resumes on the same gesture inside the game's runtime.
(function () {
  var asked = false;
  function askOnce() {
    if (asked) return;
    asked = true;
    if (typeof DeviceMotionEvent !== 'undefined' && typeof DeviceMotionEvent.requestPermission === 'function') {
      DeviceMotionEvent.requestPermission().catch(function () {});
    }
    if (typeof DeviceOrientationEvent !== 'undefined' && typeof DeviceOrientationEvent.requestPermission === 'function') {
      DeviceOrientationEvent.requestPermission().catch(function () {});
    }
    if (screen.orientation && typeof screen.orientation.lock === 'function') {
      screen.orientation.lock('landscape').catch(function () {});
    }
  }
  window.addEventListener('touchend', askOnce, { capture: true });
  window.addEventListener('click', askOnce, { capture: true });
})();

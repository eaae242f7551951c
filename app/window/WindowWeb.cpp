// The game in a browser page: the browser calls each frame (emscripten_set_main_loop_arg) in
// place of the desktop's loop, the canvas follows the page's size, and the device's motion
// sensor feeds the tilt steering. Everything the frames use lives on the heap: the call that
// starts the loop unwinds the stack of main().
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <string>

#include <SDL.h>

#include "app/Window.h"
#include "app/WindowLayer.h"
#include "app/audio/AudioBackendSdl.h"
#include "app/window/GameWindow.h"
#include "app/window/WebPage.h"
#include "app/window/WindowSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "kits/audio/Audio.h"

namespace tarvelo {

std::vector<WindowLayer*>& WindowLayers();

namespace {

constexpr double kStandardGravity = 9.80665;
// The 3D scene's pixels a phone's browser draws in a frame's budget (measured on software GL,
// the slowest the game meets): a phone's screen at its full pixel ratio has ten times as many.
// The interface is drawn at the full size all the same.
constexpr double kScenePixelBudget = 250000;

struct PageLoop {
  Options options;
  GameWindow window;
  double last = 0;
  long frames = 0;
};

// The browser's accelerometer with gravity, in g, as the desktop's sensor path reads SDL's; the
// browser reports it along the phone's own axes, the game wants the screen's (x to the right,
// y up), so a phone turned to landscape has its reading turned with it.
// (emscripten 3.1.6 never fills in supportedFields: a reading the browser lacks comes as NaN.)
EM_BOOL OnDeviceMotion(int, const EmscriptenDeviceMotionEvent* e, void*) {
  const double x = e->accelerationIncludingGravityX;
  const double y = e->accelerationIncludingGravityY;
  const double z = e->accelerationIncludingGravityZ;
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return EM_FALSE;
  const int angle = EM_ASM_INT({
    const a = (screen.orientation && screen.orientation.angle) || window.orientation || 0;
    return ((a % 360) + 360) % 360;
  });
  double sx = x;
  double sy = y;
  if (angle == 90) {
    sx = -y;
    sy = x;
  } else if (angle == 180) {
    sx = -x;
    sy = -y;
  } else if (angle == 270) {
    sx = y;
    sy = -x;
  }
  Input::SetAcceleration({static_cast<float>(sx / kStandardGravity), static_cast<float>(sy / kStandardGravity),
                          static_cast<float>(z / kStandardGravity)});
  return EM_FALSE;
}

void EndRun(PageLoop* loop) {
  emscripten_cancel_main_loop();
  ShutdownAudioBackend();
  loop->window.Close();
  Runtime::ApplicationQuit();
  Prefs::Save();
  WebPage::PersistFiles();
  WebPage::Ended();
}

void Frame(void* arg) {
  auto* loop = static_cast<PageLoop*>(arg);
  GameWindow& window = loop->window;
  if (!window.PumpEvents()) return EndRun(loop);
  const double now = emscripten_get_now() / 1000.0;
  if (window.Paused()) {
    loop->last = now;
    return;
  }
  window.BeforeFrame();
  for (WindowLayer* layer : WindowLayers()) layer->BeforeFrame();
  if (loop->options.frames >= 0 && loop->frames >= loop->options.frames) return EndRun(loop);
  const bool fixed = loop->options.fixedDt > 0;
  const double realDt = now - loop->last;
  loop->last = now;
  Runtime::Frame(fixed ? Time::FixedFrameTime() : realDt);
  ++loop->frames;
  if (Runtime::QuitRequested()) return EndRun(loop);
  window.Render();
  window.Present();
  if (loop->frames == 1) WebPage::FirstFrameDrawn();
}

}  // namespace

int RunWindowed(const Options& options, PlayScript* script) {
  auto* loop = new PageLoop;  // lives as long as the page
  loop->options = options;
  // A script lives on main()'s stack, which the loop outlives: pages run no scripts.
  if (script) std::cerr << "play scripts run headless (under node), not in the page" << std::endl;
  WindowMode mode = ResolveWindowMode(options);
  // The page's size; SDL follows its changes (rotation, resizes) from there on.
  if (WebPage::PageWidth() > 0 && WebPage::PageHeight() > 0) {
    mode.width = WebPage::PageWidth();
    mode.height = WebPage::PageHeight();
    mode.fullscreen = false;
  }
  loop->window.SetRenderScale(ResolveRenderScale(options));
  std::string error;
  if (!loop->window.Open(mode, error)) {
    std::cerr << error << std::endl;
    delete loop;
    return 2;
  }
  if (options.renderScale <= 0 && !Prefs::HasKey(kRenderScaleKey)) {
    const double pixels = static_cast<double>(loop->window.Width()) * loop->window.Height();
    loop->window.SetRenderScale(static_cast<float>(std::min(1.0, std::sqrt(kScenePixelBudget / pixels))));
  }
  loop->window.SetIgnoreFocus(true);  // a page keeps running in its tab; hiding it pauses the loop
  if (Audio::Silent()) InstallAudioBackend(false);
  if (options.fixedDt > 0) Time::SetFixedFrameTime(options.fixedDt);
  emscripten_set_devicemotion_callback(nullptr, EM_FALSE, OnDeviceMotion);
  loop->last = emscripten_get_now() / 1000.0;
  // 0: at the display's rate (requestAnimationFrame); 1: this call does not return.
  emscripten_set_main_loop_arg(Frame, loop, 0, 1);
  return 0;
}

}  // namespace tarvelo
#endif

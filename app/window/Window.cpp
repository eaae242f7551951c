#include "app/Window.h"

#include <algorithm>
#include <string>
#include <iostream>
#include <vector>

#include <SDL.h>
#include <SDL_opengl.h>

#include "app/WindowLayer.h"
#include "app/audio/AudioBackendSdl.h"
#include "app/window/GameWindow.h"
#include "app/window/WindowSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Display.h"
#include "kits/audio/Audio.h"

namespace tarvelo {

// Built on first use, so layers can register from static initialisers. The pointers are not owned:
// a layer must be removed before it is destroyed.
std::vector<WindowLayer*>& WindowLayers() {
  static std::vector<WindowLayer*> layers;
  return layers;
}

// Adding a layer twice has no effect. If a window is already current, the layer is initialised at
// once.
void AddWindowLayer(WindowLayer* layer) {
  auto& layers = WindowLayers();
  if (std::find(layers.begin(), layers.end(), layer) != layers.end()) return;
  layers.push_back(layer);
  if (GameWindow* w = GameWindow::Current()) layer->Init(w->Handle());
}

void RemoveWindowLayer(WindowLayer* layer) {
  auto& layers = WindowLayers();
  layers.erase(std::remove(layers.begin(), layers.end(), layer), layers.end());
}

// The browser runs its frames from its own loop: WindowWeb.cpp.
#ifndef __EMSCRIPTEN__
namespace {
bool IsSoftwareRenderer() {
  const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string renderer = name ? name : "";
  return renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
         renderer.find("Software") != std::string::npos;
}

// The sizes the window's screen offers, largest first, once each.
std::vector<std::pair<int, int>> ScreenSizes(SDL_Window* handle) {
  std::vector<std::pair<int, int>> sizes;
  const int display = std::max(0, SDL_GetWindowDisplayIndex(handle));
  for (int i = 0; i < SDL_GetNumDisplayModes(display); ++i) {
    SDL_DisplayMode m{};
    if (SDL_GetDisplayMode(display, i, &m) != 0 || m.w < 640 || m.h < 480) continue;
    if (std::find(sizes.begin(), sizes.end(), std::pair(m.w, m.h)) == sizes.end()) sizes.emplace_back(m.w, m.h);
  }
  return sizes;
}

// What the display page asked for, made and stored before the frame; then the window as it is.
void ApplyDisplayRequests(GameWindow& window, float automaticScale) {
  if (Display::TakeAutomatic()) {
    for (const char* key : {kWindowFullscreenKey, kWindowWidthKey, kWindowHeightKey, kRenderScaleKey}) {
      Prefs::DeleteKey(key);
    }
    const WindowMode automatic;
    window.SetFullscreen(automatic.fullscreen);
    window.Resize(automatic.width, automatic.height);
    window.SetRenderScale(automaticScale);
  }
  if (auto wanted = Display::TakeRequest()) {
    window.SetFullscreen(wanted->fullscreen);
    window.Resize(wanted->width, wanted->height);
    window.SetRenderScale(wanted->renderScale);
    SetStoredRenderScale(window.RenderScale());
  }
  const WindowMode mode = window.Mode();
  Display::Report({mode.fullscreen, mode.width, mode.height, window.RenderScale()});
}

}  // namespace

int RunWindowed(const Options& options, PlayScript* script) {
  const WindowMode mode = ResolveWindowMode(options);
  GameWindow window;
  window.SetRenderScale(ResolveRenderScale(options));
  std::string error;
  if (!window.Open(mode, error)) {
    std::cerr << error << "\n(run with --headless where there is no display)" << std::endl;
    return 2;
  }
  RememberWindowMode(window.Mode());
  // The reduced scale is for software rendering; a graphics card draws every pixel unless the
  // player or the command line asked otherwise.
  const float automaticScale = IsSoftwareRenderer() ? DefaultRenderScale() : 1.0f;
  if (options.renderScale <= 0 && !Prefs::HasKey(kRenderScaleKey)) window.SetRenderScale(automaticScale);
  Display::SetResolutions(ScreenSizes(window.Handle()));
  // A graphics card takes four samples a pixel almost for free; a software renderer pays for
  // each sample, and smooths the finished picture instead (FXAA, about half the cost there).
  if (!IsSoftwareRenderer()) window.SetAntiAliasing(AntiAliasing::Msaa);
  window.SetIgnoreFocus(script != nullptr);
  // The device opens here unless the start-up already opened it.
  if (Audio::Silent()) InstallAudioBackend(false);

  // Real frame times, unless a fixed one is asked for (repeatable windowed scripts).
  if (options.fixedDt > 0) Time::SetFixedFrameTime(options.fixedDt);
  const bool fixed = options.fixedDt > 0;
  Uint64 last = SDL_GetPerformanceCounter();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());

  int code = 0;
  long frames = 0;
  while (true) {
    if (!window.PumpEvents()) break;
    if (window.Paused()) {
      // Nothing runs while paused; wake for events only.
      SDL_WaitEventTimeout(nullptr, 100);
      last = SDL_GetPerformanceCounter();
      continue;
    }
    ApplyDisplayRequests(window, automaticScale);
    window.BeforeFrame();
    for (WindowLayer* layer : WindowLayers()) layer->BeforeFrame();
    if (script && script->Tick() == PlayScript::Status::Finished) {
      code = script->ExitCode();
      break;
    }
    if (options.frames >= 0 && frames >= options.frames) break;
    const Uint64 now = SDL_GetPerformanceCounter();
    const double realDt = static_cast<double>(now - last) / frequency;
    last = now;
    Runtime::Frame(fixed ? Time::FixedFrameTime() : realDt);
    ++frames;
    if (Runtime::QuitRequested()) break;
    window.Render();
    window.Present();
  }
  ShutdownAudioBackend();
  window.Close();
  return code;
}
#endif

}  // namespace tarvelo

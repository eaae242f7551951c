#include "app/window/WindowSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/prefs/Prefs.h"

namespace tarvelo {

namespace {
bool SaneSide(int side) { return side >= 64 && side <= 16384; }

// Software rendering on two cores is bound by pixel fill. The default is the largest share at
// which bench_render and bench_openworld meet their frame budgets there, or half when none
// does; on the shared build machine none did (half: about 30-55 ms against 12 and 16.7).
constexpr float kDefaultRenderScale = 0.5f;
}  // namespace

float DefaultRenderScale() { return kDefaultRenderScale; }

float ClampRenderScale(float scale) {
  if (!std::isfinite(scale)) return kDefaultRenderScale;
  return std::clamp(scale, kMinRenderScale, kMaxRenderScale);
}

float ResolveRenderScale(const Options& options) {
  if (options.renderScale > 0) return ClampRenderScale(options.renderScale);
  switch (Prefs::KindOf(kRenderScaleKey)) {
    case Prefs::Kind::Float:
      return ClampRenderScale(Prefs::GetFloat(kRenderScaleKey));
    case Prefs::Kind::Int:
      return ClampRenderScale(static_cast<float>(Prefs::GetInt(kRenderScaleKey)));
    default:
      return kDefaultRenderScale;
  }
}

void SetStoredRenderScale(float scale) { Prefs::SetFloat(kRenderScaleKey, ClampRenderScale(scale)); }

WindowMode ResolveWindowMode(const Options& options) {
  WindowMode mode;
  const int storedW = Prefs::GetInt(kWindowWidthKey), storedH = Prefs::GetInt(kWindowHeightKey);
  if (SaneSide(storedW) && SaneSide(storedH)) {
    mode.width = storedW;
    mode.height = storedH;
  }
  mode.fullscreen = Prefs::GetInt(kWindowFullscreenKey) == 1;
  if (options.fullscreen) mode.fullscreen = true;
  if (options.windowed) mode.fullscreen = false;
  if (options.width > 0 && options.height > 0) {
    mode.width = options.width;
    mode.height = options.height;
  }
  return mode;
}

void RememberWindowMode(const WindowMode& mode) {
  if (Prefs::GetInt(kWindowFullscreenKey, -1) != (mode.fullscreen ? 1 : 0)) {
    Prefs::SetInt(kWindowFullscreenKey, mode.fullscreen ? 1 : 0);
  }
  if (SaneSide(mode.width) && SaneSide(mode.height)) {
    if (Prefs::GetInt(kWindowWidthKey) != mode.width) Prefs::SetInt(kWindowWidthKey, mode.width);
    if (Prefs::GetInt(kWindowHeightKey) != mode.height) Prefs::SetInt(kWindowHeightKey, mode.height);
  }
}

bool PauseOnFocusLoss() { return Prefs::GetInt(kPauseOnFocusLossKey, 1) != 0; }
void SetPauseOnFocusLoss(bool on) { Prefs::SetInt(kPauseOnFocusLossKey, on ? 1 : 0); }

}  // namespace tarvelo

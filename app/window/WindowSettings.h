#pragma once
// The window's remembered mode and size, the 3D render scale and the pause-on-focus-loss
// setting, in the settings store. Command-line options win over what is stored and become the new stored mode.
#include "app/Options.h"

namespace tarvelo {

struct WindowMode {
  bool fullscreen = false;
  int width = 1280;
  int height = 720;
  bool operator==(const WindowMode&) const = default;
};

constexpr const char* kWindowFullscreenKey = "WindowFullscreen";
constexpr const char* kWindowWidthKey = "WindowWidth";
constexpr const char* kWindowHeightKey = "WindowHeight";
constexpr const char* kPauseOnFocusLossKey = "PauseOnFocusLoss";
constexpr const char* kRenderScaleKey = "RenderScale";

// The 3D scene is drawn at this share of the window's pixels and stretched onto it; the UI
// always gets the full resolution. Scales outside 0.25..1 are clamped.
constexpr float kMinRenderScale = 0.25f;
constexpr float kMaxRenderScale = 1.0f;
float DefaultRenderScale();
// Clamped to 0.25..1; a value that is not a finite number is the default.
float ClampRenderScale(float scale);
// --render-scale first, then a stored "RenderScale" number, then the default. The option is for
// this run only and is not stored.
float ResolveRenderScale(const Options& options);
void SetStoredRenderScale(float scale);

// The mode to open with: --fullscreen / --windowed and --resolution first, then the stored
// mode, then windowed 1280x720. Stored sizes outside 64..16384 are ignored.
WindowMode ResolveWindowMode(const Options& options);
void RememberWindowMode(const WindowMode& mode);

// On unless turned off.
bool PauseOnFocusLoss();
void SetPauseOnFocusLoss(bool on);

}  // namespace tarvelo

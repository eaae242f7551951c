/*
 * Keeps the one UI scale and screen size that every canvas shares, behind static accessors.
 */
#include "engine/ui/UiSettings.h"

#include <algorithm>

#include "engine/core/Handle.h"

namespace tarvelo {
namespace {
struct UiSettingsState {
  float scale = 1;
  int width = 1280;
  int height = 720;
};
UiSettingsState& Settings() { return ResettingStatic<UiSettingsState>(); }
}  // namespace

float UiSettings::Scale() { return Settings().scale; }
// A scale of 3 is stored as 2, and 0.1 as 0.5.
void UiSettings::SetScale(float scale) { Settings().scale = std::clamp(scale, kMinScale, kMaxScale); }
int UiSettings::ScreenWidth() { return Settings().width; }
int UiSettings::ScreenHeight() { return Settings().height; }
void UiSettings::SetScreenSize(int width, int height) {
  // Both sides change together or not at all: 0 x 720 leaves the old size.
  if (width > 0 && height > 0) {
    Settings().width = width;
    Settings().height = height;
  }
}

}  // namespace tarvelo

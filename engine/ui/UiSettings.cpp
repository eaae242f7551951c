/*
 * Holds the UI scale and screen size that layout reads, in one shared state.
 */
#include "engine/ui/UiSettings.h"

#include <algorithm>

#include "engine/core/Handle.h"

namespace tarvelo {
namespace {
struct State {
  float scale = 1;
  int width = 1280;
  int height = 720;
};
State& S() { return ResettingStatic<State>(); }
}  // namespace

float UiSettings::Scale() { return S().scale; }
void UiSettings::SetScale(float scale) { S().scale = std::clamp(scale, kMinScale, kMaxScale); }
int UiSettings::ScreenWidth() { return S().width; }
int UiSettings::ScreenHeight() { return S().height; }
void UiSettings::SetScreenSize(int width, int height) {
  // Both sides must be positive or neither changes: 0 by 720 keeps the previous width and height.
  if (width > 0 && height > 0) {
    S().width = width;
    S().height = height;
  }
}

}  // namespace tarvelo

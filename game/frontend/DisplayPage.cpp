/*
 * Shows and changes the window mode, window size and render scale. Each change starts from a copy
 * of Display::Current(), alters one part and hands the whole to Display::Request, so the other
 * settings stay as they are. OnFrame turns slider movement into such a request and redraws the
 * labels from the display's present state.
 */
#include "game/frontend/DisplayPage.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/data/Registry.h"
#include "engine/render/Display.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace tarvelo {
namespace {

std::string SizeText(int w, int h) { return std::to_string(w) + " x " + std::to_string(h); }

}  // namespace

void DisplayPage::OnActivated() {
  if (scale) scale->SetValueWithoutNotify(Display::Current().renderScale);
  Show();
  if (status) status->SetText(Display::HasWindow() ? "" : "No window in this run");
}

void DisplayPage::OnFrame() {
  // The slider asks once it has moved away from what the window draws at.
  if (scale && Display::HasWindow() && std::abs(scale->value - Display::Current().renderScale) > 0.005f) {
    DisplayChoice wanted = Display::Current();
    wanted.renderScale = scale->value;
    Display::Request(wanted);
  }
  Show();
}

void DisplayPage::ToggleFullscreen() {
  DisplayChoice wanted = Display::Current();
  wanted.fullscreen = !wanted.fullscreen;
  Display::Request(wanted);
}

void DisplayPage::NextSize() { StepSize(1); }
void DisplayPage::PreviousSize() { StepSize(-1); }

// The next of the screen's sizes, from the largest down (so "next" makes the window smaller).
void DisplayPage::StepSize(int step) {
  // An empty list must end here, since the clamp below would otherwise get an upper bound of -1,
  // under its lower bound of 0.
  const auto& sizes = Display::Resolutions();
  if (sizes.empty()) return;
  DisplayChoice wanted = Display::Current();
  const auto here = std::find(sizes.begin(), sizes.end(), std::pair(wanted.width, wanted.height));
  // A size not in the list starts just outside it: stepping +1 goes from -1 to 0, the largest, and
  // stepping -1 goes from the count to the last, the smallest.
  int index = here == sizes.end() ? (step > 0 ? -1 : static_cast<int>(sizes.size()))
                                  : static_cast<int>(here - sizes.begin());
  // Stops at the ends instead of wrapping: with three sizes, +1 from index 2 gives 3, clamped to
  // 2.
  index = std::clamp(index + step, 0, static_cast<int>(sizes.size()) - 1);
  wanted.width = sizes[static_cast<size_t>(index)].first;
  wanted.height = sizes[static_cast<size_t>(index)].second;
  Display::Request(wanted);
}

void DisplayPage::Automatic() {
  Display::RequestAutomatic();
  if (status) status->SetText("Back to the automatic choice");
}

void DisplayPage::Show() {
  const DisplayChoice& now = Display::Current();
  if (modeLabel) modeLabel->SetText(now.fullscreen ? "FULL SCREEN" : "WINDOW");
  if (sizeLabel) sizeLabel->SetText(SizeText(now.width, now.height));
  // Snaps the slider only within the 0.005 that OnFrame ignores; a larger difference is a request
  // and is not pulled back.
  if (scale && std::abs(scale->value - now.renderScale) <= 0.005f) scale->SetValueWithoutNotify(now.renderScale);
}

TARVELO_REGISTER(DisplayPage) {
  TARVELO_FIELDS(modeLabel, sizeLabel, scale, status);
  TARVELO_OPERATIONS(ToggleFullscreen, NextSize, PreviousSize, Automatic);
}

}  // namespace tarvelo

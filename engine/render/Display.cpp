/*
 * Passes display choices between the code that asks for them and the code that applies them, all
 * through one shared state. Report records what is in force; a request waits until it is taken,
 * and taking clears it, so each is handed out once.
 */
#include "engine/render/Display.h"

#include "engine/core/Handle.h"

namespace tarvelo {
namespace {

struct DisplayState {
  bool hasWindow = false;
  DisplayChoice current;
  std::vector<std::pair<int, int>> sizes;
  std::optional<DisplayChoice> request;
  bool automatic = false;
};

DisplayState& TheDisplay() { return ResettingStatic<DisplayState>(); }

}  // namespace

void Display::Report(const DisplayChoice& now) {
  TheDisplay().hasWindow = true;
  TheDisplay().current = now;
}
bool Display::HasWindow() { return TheDisplay().hasWindow; }
const DisplayChoice& Display::Current() { return TheDisplay().current; }
void Display::SetResolutions(std::vector<std::pair<int, int>> sizes) { TheDisplay().sizes = std::move(sizes); }
const std::vector<std::pair<int, int>>& Display::Resolutions() { return TheDisplay().sizes; }

// A newer explicit choice overwrites a waiting one and cancels a waiting automatic one, so the
// last call wins.
void Display::Request(const DisplayChoice& wanted) {
  TheDisplay().request = wanted;
  TheDisplay().automatic = false;
}

// Empty when nothing waits; the copy is made before the reset.
std::optional<DisplayChoice> Display::TakeRequest() {
  auto r = TheDisplay().request;
  TheDisplay().request.reset();
  return r;
}

void Display::RequestAutomatic() {
  TheDisplay().automatic = true;
  TheDisplay().request.reset();
}

bool Display::TakeAutomatic() {
  const bool a = TheDisplay().automatic;
  TheDisplay().automatic = false;
  return a;
}

}  // namespace tarvelo

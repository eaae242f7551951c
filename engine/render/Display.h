#pragma once
// The display as the game's pages see it: what the window is now (mode, size, render scale),
// the sizes the screen offers, and the changes a page asks for, which the window makes before
// its next frame and stores. Headless runs have no window: nothing is reported and requests
// wait unanswered. Main thread only.
#include <optional>
#include <utility>
#include <vector>

namespace tarvelo {

struct DisplayChoice {
  bool fullscreen = false;
  int width = 1280;   // the window's size when not full screen
  int height = 720;
  float renderScale = 1;
  bool operator==(const DisplayChoice&) const = default;
};

class Display {
 public:
  // The window reports itself once a frame.
  static void Report(const DisplayChoice& now);
  static bool HasWindow();
  static const DisplayChoice& Current();
  // Window sizes the screen offers, largest first (from its display modes).
  static void SetResolutions(std::vector<std::pair<int, int>> sizes);
  static const std::vector<std::pair<int, int>>& Resolutions();

  // A page asks; the window takes the request before its next frame.
  static void Request(const DisplayChoice& wanted);
  static std::optional<DisplayChoice> TakeRequest();
  // Back to the automatic choice: the stored mode, size and scale forgotten.
  static void RequestAutomatic();
  static bool TakeAutomatic();
};

}  // namespace tarvelo

#pragma once
// The second half of --check-content: every scene of the scene list is started (headless, for a
// few frames, with a settings store in memory) and each control on its canvases (buttons,
// sliders, text fields, the driving controls) is pressed at its centre through the UI's own
// hit test, in the window sizes below. A control must get that press, so nothing may lie over
// it. Controls under a hidden panel are checked as the game shows them: their panel (and
// whatever else of their own is hidden) shown, the rest of the screen as the scene started.
// A control the content marks with CoveredByDesign is let be. Button labels must also stand out
// from their button.
#include <iosfwd>
#include <string>
#include <vector>

namespace tarvelo {

struct CheckedWindow {
  int width = 1280;
  int height = 720;
};

// 16:9 (the canvases' reference), 4:3 at 800 x 600 and 21:9.
std::vector<CheckedWindow> ControlCheckWindows();

// Problems, one line each ("Main Scene: Canvas/PauseBtn: covered at its centre by
// Canvas/DriveControls/Buttons at 1280x720"), for the scenes registered with SceneManager.
std::vector<std::string> CheckSceneControls(const std::vector<std::string>& scenes,
                                            const std::vector<CheckedWindow>& windows);

// Runs the check over the scene list of `contentDir`; prints the problems and returns 1, or a
// count and 0.
int CheckControls(const std::string& contentDir, std::ostream& out);

}  // namespace tarvelo

// The content check's pass over the controls: a small scene with one fault of each kind it
// looks for, and the same scene mended.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ControlCheck.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/data/Content.h"

namespace tarvelo {
namespace {

// A button of 200 x 60 at a place in the canvas, with a label.
std::string ButtonAt(const std::string& name, int x, int y, const std::string& colour = "#2d7dd2",
                     const std::string& label = "#ffffff", const std::string& extra = "") {
  return R"({"name": ")" + name + R"(", "components": [
      {"type": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "offset": [)" + std::to_string(x) + ", " +
         std::to_string(y) + R"(], "size": [200, 60]}},
      {"type": "Image", "fields": {"color": ")" + colour + R"("}},
      {"type": "Button"})" + extra + R"(
    ], "children": [{"name": "Label", "components": [
      {"type": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}},
      {"type": "Text", "fields": {"text": "Go", "color": ")" + label + R"("}}]}]})";
}

// A panel over the whole screen, hidden at start, with a button of its own.
std::string Panel(const std::string& name) {
  return R"({"name": ")" + name + R"(", "active": false, "components": [
      {"type": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}},
      {"type": "Image", "fields": {"color": "#101010e0"}}], "children": [)" +
         ButtonAt("Ok", 640, 360) + R"(]})";
}

std::vector<std::string> Check(const std::string& canvasChildren) {
  const std::string scene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
                            canvasChildren + "]}]}";
  SceneManager::Register("Screens", 0, [scene](Scene& s, std::vector<std::string>& errors) {
    return LoadSceneText(CurrentContent(), "Screens.json", scene, s, errors);
  });
  const std::vector<std::string> problems = CheckSceneControls({"Screens"}, ControlCheckWindows());
  EXPECT_TRUE(SceneManager::LastErrors().empty()) << SceneManager::LastErrors()[0];
  Runtime::Reset();
  return problems;
}

bool Has(const std::vector<std::string>& problems, const std::string& text) {
  return std::any_of(problems.begin(), problems.end(), [&](const std::string& p) { return p.find(text) != std::string::npos; });
}

TEST(ControlCheck, ReportsEachCoveredControlWithWhatCoversIt) {
  // A bare full-screen image drawn over two buttons; a panel that opens over a third is fine,
  // since the panel's own button is on top of it when it shows.
  const std::vector<std::string> problems =
      Check(ButtonAt("Pause", 100, 560) + "," + ButtonAt("Reset", 1000, 560) + "," + ButtonAt("Menu", 640, 100) + "," +
            R"({"name": "Controls", "components": [
              {"type": "UiRect", "fields": {"anchorMin": [0, 0.5], "anchorMax": [1, 1], "size": [0, 0]}},
              {"type": "Image", "fields": {"color": "#00000000"}}]},)" +
            Panel("Dialog"));
  EXPECT_TRUE(Has(problems, "Screens: Canvas/Pause: covered at its centre by Canvas/Controls at 1280x720")) << problems.size();
  EXPECT_TRUE(Has(problems, "Screens: Canvas/Reset: covered at its centre by Canvas/Controls at 800x600"));
  EXPECT_FALSE(Has(problems, "Canvas/Menu:"));
  EXPECT_FALSE(Has(problems, "Canvas/Dialog/Ok:"));
  // Each covered button once per window size, nothing else.
  EXPECT_EQ(problems.size(), 6u);
}

TEST(ControlCheck, AButtonUnderItsHiddenPanelsIsCheckedAsTheyShow) {
  // The inner button shows with its panel; an image later in the panel lies over it.
  const std::vector<std::string> problems = Check(R"({"name": "Shop", "active": false, "components": [
      {"type": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}}], "children": [)" +
                                                  ButtonAt("Buy", 640, 360) + R"(, {"name": "Banner", "components": [
      {"type": "UiRect", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "size": [400, 100]}},
      {"type": "Image", "fields": {"color": "#ff000080"}}]}]})");
  EXPECT_TRUE(Has(problems, "Canvas/Shop/Buy: covered at its centre by Canvas/Shop/Banner at 1280x720"));
}

TEST(ControlCheck, CoveredByDesignIsLetBeAndOffScreenAndHardLabelsAreReported) {
  const std::vector<std::string> problems =
      Check(ButtonAt("Under", 640, 360, "#2d7dd2", "#ffffff", R"(, {"type": "CoveredByDesign", "fields": {"reason": "a demo"}})") +
            "," + R"({"name": "Cover", "components": [
              {"type": "UiRect", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "size": [300, 100]}},
              {"type": "Image", "fields": {"color": "#ffffff"}}]},)" +
            ButtonAt("Yellow", 300, 100, "#ffc300", "#ffffff") + "," + ButtonAt("Readable", 600, 100, "#ffc300", "#1b2433") +
            "," + ButtonAt("Away", 1500, 100));
  EXPECT_FALSE(Has(problems, "Canvas/Under:"));
  EXPECT_TRUE(Has(problems, "Canvas/Yellow/Label: label hard to read on its button (contrast 1.6:1"));
  EXPECT_FALSE(Has(problems, "Canvas/Readable/Label"));
  EXPECT_TRUE(Has(problems, "Canvas/Away: off the screen at 1280x720"));
}

}  // namespace
}  // namespace tarvelo

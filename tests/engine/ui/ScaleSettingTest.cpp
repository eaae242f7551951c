/*
 * Follows a UI scale from the setting into the stored preferences and the layout, then through a
 * simulated restart back into UiSettings and a slider. The preferences go into a temporary data
 * folder, which is set before anything is stored and removed at the end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiScaleSetting.h"
#include "engine/ui/UiSettings.h"
#include "tests/engine/ui/UiFixture.h"

namespace tarvelo {
namespace {

namespace fs = std::filesystem;

TEST(UiScaleSetting, TheChosenScaleIsStoredClampedAndComesBackAtTheNextStart) {
  std::string pattern = (fs::temp_directory_path() / "tarvelo-uiscale-XXXXXX").string();
  // mkdtemp fills in the X's in place, so pattern holds the real folder name only after this call.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  Application::SetDataFolder(pattern);

  GameObject* canvas = test::MakeCanvas();
  GameObject* box = test::MakeElement(canvas, "Box", {0.5f, 0.5f}, {100, 100});
  GameObject* setting = CreateObject("Scale");
  auto* s = setting->AddComponent<UiScaleSetting>();
  s->SetScale(1.5f);
  EXPECT_FLOAT_EQ(Prefs::GetFloat(UiScaleSetting::kKey, 0), 1.5f);
  UiNode n;
  ASSERT_TRUE(UiLayout::Find(*box, n));
  EXPECT_FLOAT_EQ(n.box.w, 150);
  s->SetScale(9);  // beyond the largest scale
  EXPECT_FLOAT_EQ(Prefs::GetFloat(UiScaleSetting::kKey, 0), UiSettings::kMaxScale);

  // Next start: the scale is back to 1 until a setting (or the start-up) applies the stored one;
  // a slider beside the setting shows it.
  Prefs::Save();
  Runtime::Reset();
  EXPECT_FLOAT_EQ(UiSettings::Scale(), 1);
  GameObject* again = CreateObject("Scale");
  auto* slider = again->AddComponent<Slider>();
  slider->minValue = UiSettings::kMinScale;
  slider->maxValue = UiSettings::kMaxScale;
  int changed = 0;
  // Listening starts before the setting is added, so a change event raised while it sets the
  // slider would be counted. The slider must show the stored scale without raising one.
  slider->onValueChanged.AddListener([&](float) { ++changed; });
  again->AddComponent<UiScaleSetting>();
  EXPECT_FLOAT_EQ(UiSettings::Scale(), UiSettings::kMaxScale);
  EXPECT_FLOAT_EQ(slider->value, UiSettings::kMaxScale);
  EXPECT_EQ(changed, 0);

  // The preferences are closed before their folder is taken away.
  Prefs::Close();
  Application::SetDataFolder("");
  fs::remove_all(pattern);
}

}  // namespace
}  // namespace tarvelo

// Pointers entering and leaving elements, plate-like fields and pictures' own sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/data/Content.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiPointerTarget.h"
#include "engine/ui/UiSettings.h"
#include "tests/engine/data/DataTestSupport.h"
#include "tests/engine/ui/UiFixture.h"

namespace tarvelo {
namespace {

using test::MakeCanvas;
using test::MakeElement;

// Writes what reaches it into a shared log: "A+" entered, "A-" left.
class HoverProbe : public Component, public UiPointerTarget {
  // The handlers write through the log pointer without a check, so it has to be set before the
  // first pointer event reaches the object.
  TARVELO_COMPONENT(HoverProbe)
 public:
  std::vector<std::string>* log = nullptr;
  void OnPointerEnter(const PointerEvent&) override { log->push_back(gameObject().name + "+"); }
  void OnPointerExit(const PointerEvent&) override { log->push_back(gameObject().name + "-"); }
};

TEST(UiEvents, PointersEnterAndLeaveTheElementUnderThem) {
  UiSettings::SetScreenSize(1280, 720);
  GameObject* canvas = MakeCanvas();
  std::vector<std::string> log;
  for (auto [name, x] : {std::pair{"A", 0.25f}, std::pair{"B", 0.75f}}) {
    GameObject* o = MakeElement(canvas, name, {x, 0.5f}, {200, 200});
    o->AddComponent<HoverProbe>()->log = &log;
  }
  // At 1280x720 the anchors 0.25 and 0.75 put the centres at x 320 and 960. With a width of 200, A
  // covers 220 to 420 and B 860 to 1060, so the third point at x 640 hits neither.
  const glm::vec2 a(320, 360), b(960, 360), nowhere(640, 700);
  constexpr int kMouse = -1, kFinger = 3;

  UiEvents::PointerHover(kMouse, a);
  // Still inside A, so this move must not log a second "A+".
  UiEvents::PointerHover(kMouse, a + glm::vec2(5, 0));
  UiEvents::PointerHover(kMouse, b);
  UiEvents::PointerHover(kMouse, nowhere);
  EXPECT_EQ(log, (std::vector<std::string>{"A+", "A-", "B+", "B-"}));

  // A finger is over an element from its press until it lifts; the mouse stays where it is.
  log.clear();
  UiEvents::PointerDown(kFinger, a);
  UiEvents::PointerMove(kFinger, b);
  // Lifting the finger over B logs "B-", although the position hasn't changed since the move.
  UiEvents::PointerUp(kFinger, b);
  // The mouse enters A again with its press. Its release logs nothing, which is why the log ends
  // in "A+" and the mouse still has a hovered element.
  UiEvents::PointerDown(kMouse, a);
  UiEvents::PointerUp(kMouse, a);
  EXPECT_EQ(log, (std::vector<std::string>{"A+", "A-", "B+", "B-", "A+"}));
  EXPECT_NE(UiEvents::Hovered(kMouse), nullptr);
}

TEST(InputField, CodeFieldsTakeCapitalsDigitsBlanksAndHyphens) {
  auto* field = CreateObject("Plate")->AddComponent<InputField>();
  field->contentType = InputField::ContentType::Code;
  field->characterLimit = 8;
  // Lower case is turned into capitals and refused characters are dropped, not replaced: "ÄÖ zz"
  // loses both umlauts but keeps its blank. The limit of 8 cuts the ninth digit of the last long
  // case.
  const std::pair<const char*, const char*> cases[] = {
      {"abc 123", "ABC 123"}, {"TRV-07!", "TRV-07"}, {"ÄÖ zz", " ZZ"}, {"123456789", "12345678"}, {"", ""}};
  for (auto [typed, kept] : cases) {
    field->SetText(typed);
    EXPECT_EQ(field->text, kept) << typed;
  }
}

TEST(Image, TakesItsPicturesOwnSize) {
  test::TempContent dir;
  // The picture's source names this template, so both files are in place before the content
  // directory is set.
  dir.Write("templates/Wheel.json", R"({"name": "Wheel"})");
  dir.Write("resources/Icon.json", R"({"type": "Picture", "fields": {"source": {"template": "Wheel"}, "size": [88, 64]}})");
  SetContentDir(dir.Dir());
  GameObject* canvas = MakeCanvas();
  auto* image = MakeElement(canvas, "Icon", {0.5f, 0.5f}, {100, 100})->AddComponent<Image>();
  // The temporary content holds no picture resource of this name, so there is no size to take and
  // the call reports false.
  image->sprite = "Circle";
  EXPECT_FALSE(image->SetNativeSize());
  image->sprite = "Icon";
  EXPECT_TRUE(image->SetNativeSize());
  EXPECT_EQ(image->gameObject().GetComponent<UiRect>()->size, glm::vec2(88, 64));
}

}  // namespace
}  // namespace tarvelo

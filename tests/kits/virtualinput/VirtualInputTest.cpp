// The on-screen stick, look area and run button feed named axes while pressed, and give them
// back to the keys and the gamepad when let go.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "kits/virtualinput/VirtualButton.h"
#include "kits/virtualinput/VirtualLookArea.h"
#include "kits/virtualinput/VirtualStick.h"

namespace tarvelo {
namespace {

// A press of `pointer` at `at` on an element whose box is 200 px square at (100, 100).
PointerEvent At(int pointer, glm::vec2 at, glm::vec2 delta = {0, 0}) {
  PointerEvent e;
  e.pointerId = pointer;
  e.position = at;
  e.delta = delta;
  e.rect = UiBox{100, 100, 200, 200};
  e.scale = 1;
  return e;
}

TEST(VirtualInput, TheStickFeedsItsAxesByTheFingersReachAndLettingGoGivesThemBack) {
  Runtime::NewScene("Test", 0);
  auto* stick = CreateObject("Stick")->AddComponent<VirtualStick>();
  stick->radius = 50;
  Input::SetKey("d", true);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1) << "the keys, before any finger";

  struct Case {
    glm::vec2 at;
    glm::vec2 value;
  };
  const Case cases[] = {
      {{200, 200}, {0, 0}},       // the middle
      {{203, 200}, {0, 0}},       // within the dead zone
      {{175, 200}, {-0.5f, 0}},   // half way left
      {{200, 300}, {0, 1}},       // beyond the radius: full, not more
      {{300, 300}, {0.7071f, 0.7071f}},
  };
  stick->OnPointerDown(At(Input::kMouseTouchId, cases[0].at));
  for (const Case& c : cases) {
    stick->OnPointerDrag(At(Input::kMouseTouchId, c.at));
    EXPECT_NEAR(Input::GetAxis("Horizontal"), c.value.x, 1e-3) << c.at.x << "," << c.at.y;
    EXPECT_NEAR(Input::GetAxis("Vertical"), c.value.y, 1e-3) << c.at.x << "," << c.at.y;
  }
  // A second finger neither takes the stick nor lets it go.
  stick->OnPointerDown(At(3, {100, 200}));
  stick->OnPointerUp(At(3, {100, 200}), true);
  EXPECT_TRUE(stick->Held());
  stick->OnPointerUp(At(Input::kMouseTouchId, {300, 300}), true);
  EXPECT_FALSE(stick->Held());
  EXPECT_FALSE(Input::HasVirtualAxis("Horizontal"));
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1) << "back to the keys";

  // Switched off while held: released too.
  stick->OnPointerDown(At(1, {150, 200}));
  stick->gameObject().SetActive(false);
  EXPECT_FALSE(Input::HasVirtualAxis("Vertical"));
}

TEST(VirtualInput, TheLookAreaGivesEachFramesMotionAndNothingForARestingFinger) {
  Runtime::NewScene("Test", 0);
  auto* look = CreateObject("Look")->AddComponent<VirtualLookArea>();
  look->OnPointerDown(At(2, {150, 150}));
  look->OnPointerDrag(At(2, {160, 150}, {10, 0}));
  look->OnPointerDrag(At(2, {170, 145}, {10, -5}));
  Runtime::Frame(0.02);
  EXPECT_NEAR(Input::GetAxis("Mouse X"), 2, 1e-5);
  EXPECT_NEAR(Input::GetAxis("Mouse Y"), -0.5f, 1e-5);
  Runtime::Frame(0.02);
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0) << "the finger rests";
  EXPECT_TRUE(Input::HasVirtualAxis("Mouse X"));
  look->OnPointerUp(At(2, {170, 145}), true);
  EXPECT_FALSE(Input::HasVirtualAxis("Mouse X"));
  EXPECT_FALSE(Input::HasVirtualAxis("Mouse Y"));
}

TEST(VirtualInput, TheButtonHoldsItsAxisUntilLetGoOrCancelled) {
  Runtime::NewScene("Test", 0);
  auto* run = CreateObject("Run")->AddComponent<VirtualButton>();
  EXPECT_EQ(Input::GetAxis("Run"), 0);
  run->OnPointerDown(At(1, {150, 150}));
  EXPECT_EQ(Input::GetAxis("Run"), 1);
  run->OnPointerUp(At(1, {150, 150}), false);
  EXPECT_FALSE(Input::HasVirtualAxis("Run"));
  run->OnPointerDown(At(1, {150, 150}));
  run->OnPointerCancel();
  EXPECT_FALSE(Input::HasVirtualAxis("Run"));
}

}  // namespace
}  // namespace tarvelo

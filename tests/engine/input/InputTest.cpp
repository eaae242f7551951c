#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/DriveButton.h"
#include "engine/input/DrivingControls.h"
#include "engine/input/DrivingInput.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/input/InputReadout.h"
#include "engine/input/SteeringWheel.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSettings.h"

namespace tarvelo {
namespace {

constexpr double kDt = 1.0 / 60.0;

void Frames(int n) {
  for (int i = 0; i < n; ++i) Runtime::Frame(kDt);
}

GameObject* Element(GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 size) {
  GameObject* o = CreateObject(name, &parent->transform());
  auto* r = o->AddComponent<UiRect>();
  r->SetFixed(anchor, size);
  r->pivot = {0.5f, 0.5f};
  return o;
}

// Readings inside the neutral zone count as level; beyond it they are rescaled to reach 1 at 1 g.
TEST(Tilt, AccelerometerWhenPresentKeysOtherwiseAfterTheNeutralZone) {
  Input::SetTiltNeutralZone(0.1f);
  struct Case {
    float raw, tilt;
  } cases[] = {{0, 0}, {0.05f, 0}, {-0.1f, 0}, {0.55f, 0.5f}, {-1, -1}, {1.6f, 1}};
  for (const Case& c : cases) {
    Input::SetAcceleration({c.raw, -c.raw, -0.9f});
    EXPECT_NEAR(Input::Tilt().x, c.tilt, 1e-5f) << c.raw;
    EXPECT_NEAR(Input::Tilt().y, -c.tilt, 1e-5f) << c.raw;
  }
  EXPECT_TRUE(Input::HasAccelerometer());

  // Without a sensor, held keys lean the device at the axis speed.
  Input::ClearAccelerometer();
  InputFeed::Key("right", true);
  EXPECT_FLOAT_EQ(Input::Tilt().x, 0);
  Frames(6);  // 0.1 s at 3 per second: 0.3 before the zone
  EXPECT_NEAR(Input::Tilt().x, (0.3f - 0.1f) / 0.9f, 1e-4f);
  Frames(30);
  EXPECT_FLOAT_EQ(Input::Tilt().x, 1);
  InputFeed::Key("right", false);
  Frames(60);
  EXPECT_FLOAT_EQ(Input::Tilt().x, 0);

  // A script's tilt stands in for every device until cleared.
  Input::SetAcceleration({0.9f, 0, 0});
  Input::SetTiltOverride({-0.55f, 0});
  EXPECT_NEAR(Input::Tilt().x, -0.5f, 1e-5f);
  Input::ClearTiltOverride();
  EXPECT_NEAR(Input::Tilt().x, 8.0f / 9.0f, 1e-5f);
}

TEST(Axes, KeysAreSmoothedMouseMotionLastsAFrameOverridesWin) {
  InputFeed::Key("d", true);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0);
  Frames(10);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4f);
  InputFeed::Key("a", true);  // both: they cancel
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0);
  InputFeed::Key("a", false);
  InputFeed::Key("d", false);

  // A stick beyond the dead zone is stronger than released keys.
  GamepadState pad;
  pad.leftStick = {0, -0.595f};
  Input::SetGamepad(pad);
  EXPECT_NEAR(Input::GetAxisRaw("Vertical"), -0.5f, 1e-3f);

  InputFeed::PointerDown(Input::kMouseTouchId, {100, 100});
  InputFeed::PointerMove(Input::kMouseTouchId, {130, 90});
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_NEAR(Input::GetAxis("Mouse X"), 3, 1e-5f);
  Frames(1);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0);
  InputFeed::PointerUp(Input::kMouseTouchId, {130, 90});
  EXPECT_FALSE(Input::GetMouseButton(0));

  Input::SetAxisOverride("Vertical", 0.25f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.25f);
  Input::ClearAxisOverride("Vertical");
  EXPECT_NEAR(Input::GetAxis("Vertical"), -0.5f, 1e-3f);
}

// The three on-screen schemes on one canvas: pedals and arrows, a wheel with pedals, tilt with
// pedals. Only the chosen group is shown.
struct ControlsFixture {
  DrivingControls* controls = nullptr;
  GameObject* buttons = nullptr;
  GameObject* wheelGroup = nullptr;
  GameObject* tiltGroup = nullptr;
  SteeringWheel* wheel = nullptr;

  ControlsFixture() {
    UiSettings::SetScreenSize(1280, 720);
    GameObject* canvas = CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    buttons = CreateObject("Buttons", &canvas->transform());
    tiltGroup = CreateObject("Tilt", &canvas->transform());
    wheelGroup = CreateObject("Wheel", &canvas->transform());
    Action(buttons, "Left", DriveAction::Left, {0.1f, 0.2f});
    Action(buttons, "Right", DriveAction::Right, {0.25f, 0.2f});
    for (GameObject* g : {buttons, tiltGroup, wheelGroup}) {
      Action(g, "Throttle", DriveAction::Throttle, {0.9f, 0.2f});
      Action(g, "Brake", DriveAction::Brake, {0.75f, 0.2f});
    }
    wheel = Element(wheelGroup, "SteeringWheel", {0.2f, 0.3f}, {200, 200})->AddComponent<SteeringWheel>();
    controls = canvas->AddComponent<DrivingControls>();
    controls->buttonControls = buttons;
    controls->tiltControls = tiltGroup;
    controls->wheelControls = wheelGroup;
    controls->SetScheme(0);
  }
  static void Action(GameObject* group, const char* name, DriveAction action, glm::vec2 anchor) {
    Element(group, name, anchor, {120, 120})->AddComponent<DriveButton>()->action = action;
  }
  static glm::vec2 At(glm::vec2 anchor) { return {anchor.x * 1280, anchor.y * 720}; }
};

TEST(DrivingControls, EachSchemeShowsItsGroupAndSteersTheCar) {
  ControlsFixture f;
  EXPECT_TRUE(f.buttons->activeSelf());
  EXPECT_FALSE(f.wheelGroup->activeSelf());
  EXPECT_FALSE(f.tiltGroup->activeSelf());

  // Buttons: a finger on the right arrow and one on the throttle.
  InputFeed::PointerDown(1, f.At({0.25f, 0.2f}));
  InputFeed::PointerDown(2, f.At({0.9f, 0.2f}));
  DriveInput in = DrivingInput::Read();
  EXPECT_FLOAT_EQ(in.steer, 1);
  EXPECT_FLOAT_EQ(in.throttle, 1);
  EXPECT_FLOAT_EQ(in.brake, 0);
  InputFeed::PointerUp(1, f.At({0.25f, 0.2f}));
  EXPECT_FLOAT_EQ(DrivingInput::Read().steer, 0);
  // Focus lost with a pedal down: nothing stays held.
  InputFeed::FocusLost();
  EXPECT_FLOAT_EQ(DrivingInput::Read().throttle, 0);

  // Wheel (kit scheme 2): dragging from its right edge down to its bottom turns it 90° right.
  f.controls->SetScheme(2);
  EXPECT_TRUE(f.wheelGroup->activeSelf());
  EXPECT_FALSE(f.buttons->activeSelf());
  const glm::vec2 centre = f.At({0.2f, 0.3f});
  InputFeed::PointerDown(3, centre + glm::vec2(80, 0));
  InputFeed::PointerMove(3, centre + glm::vec2(56, -56));
  InputFeed::PointerMove(3, centre + glm::vec2(0, -80));
  EXPECT_NEAR(f.wheel->Angle(), 90, 0.01f);
  EXPECT_NEAR(DrivingInput::Read().steer, 90.0f / 200.0f, 1e-4f);
  // Let go, it turns back at its return speed (500°/s): 0.1 s later 40° are left.
  InputFeed::PointerUp(3, centre + glm::vec2(0, -80));
  Frames(6);
  EXPECT_NEAR(f.wheel->Angle(), 40, 0.1f);
  Frames(30);
  EXPECT_FLOAT_EQ(DrivingInput::Read().steer, 0);

  // Tilt (kit scheme 1): the device's lean steers; its pedals still work.
  f.controls->SetScheme(1);
  EXPECT_TRUE(f.tiltGroup->activeSelf());
  Input::SetTiltOverride({-0.55f, 0});
  InputFeed::PointerDown(4, f.At({0.75f, 0.2f}));
  in = DrivingInput::Read();
  EXPECT_NEAR(in.steer, -0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(in.brake, 1);

  // The game's numbering maps onto the kit's; others leave the scheme alone.
  EXPECT_EQ(DrivingInput::KitSchemeFromGame(1), 2);
  EXPECT_EQ(DrivingInput::KitSchemeFromGame(2), 1);
  f.controls->SetScheme(7);
  EXPECT_EQ(DrivingInput::Scheme(), ControlScheme::Tilt);

  // The chosen scheme holds when a new scene's set of controls (its field at the default)
  // comes up.
  f.controls->gameObject().SetActive(false);
  f.controls->scheme = 0;
  f.controls->gameObject().SetActive(true);
  EXPECT_TRUE(f.tiltGroup->activeSelf());
  EXPECT_FALSE(f.buttons->activeSelf());
}

// A copy of a pedal held down is not held: destroying the copy leaves the player's press alone.
TEST(DriveButton, ACopyHoldsNothing) {
  GameObject* pedal = CreateObject("Pedal");
  auto* button = pedal->AddComponent<DriveButton>();
  button->action = DriveAction::Brake;
  button->OnPointerDown(PointerEvent{});
  ASSERT_TRUE(DrivingInput::Held(DriveAction::Brake));

  GameObject* copy = Instantiate(*pedal);
  auto* copied = copy->GetComponent<DriveButton>();
  EXPECT_EQ(copied->action, DriveAction::Brake);
  EXPECT_FALSE(copied->Held());
  DestroyImmediate(copy);
  EXPECT_TRUE(DrivingInput::Held(DriveAction::Brake));
  button->OnPointerUp(PointerEvent{}, true);
  EXPECT_FALSE(DrivingInput::Held(DriveAction::Brake));
}

TEST(InputFeed, ReturnEndsTheEditAndTheReadoutShowsWhatTheGameReads) {
  UiSettings::SetScreenSize(1280, 720);
  GameObject* canvas = CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  auto* field = Element(canvas, "Field", {0.5f, 0.5f}, {300, 50})->AddComponent<InputField>();
  std::vector<std::string> ended;
  field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
  InputFeed::PointerDown(0, {640, 360});
  InputFeed::PointerUp(0, {640, 360});
  InputFeed::Text("abc");
  InputFeed::Key("backspace", true);
  InputFeed::Key("backspace", false);
  InputFeed::Key("Enter", true);
  EXPECT_EQ(ended, (std::vector<std::string>{"ab"}));
  EXPECT_TRUE(Input::GetKeyDown("return"));  // the game sees the key as well
  InputFeed::Key("Enter", false);

  GameObject* readout = Element(canvas, "Steer", {0.5f, 0.9f}, {100, 30});
  auto* text = readout->AddComponent<Text>();
  auto* r = readout->AddComponent<InputReadout>();
  Input::SetAxisOverride("Horizontal", -0.25f);
  Frames(1);
  EXPECT_EQ(text->text, "-0.25");
  r->what = "key:space";
  InputFeed::Key("space", true);
  Frames(1);
  EXPECT_EQ(text->text, "down");
  r->what = "tilt";
  Frames(1);
  EXPECT_EQ(text->text, "0.00 0.00");
  r->what = "nonsense";
  EXPECT_EQ(r->Reading(), "?");
}

}  // namespace
}  // namespace tarvelo

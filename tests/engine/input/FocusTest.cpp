/*
 * Tests moving and pressing a UI focus with keyboard and gamepad, on small menus built in code.
 * The helpers place buttons at fractions of a fixed screen, key taps go in through InputFeed, and
 * results are read back from UiFocus and from click counters. No frame is run in between, so the
 * focus has to follow a key, a hidden panel or a disabled button at once. The first key on a menu
 * only shows the focus, which is why many tests tap once more than they seem to need.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/DriveButton.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSettings.h"

namespace tarvelo {
namespace {

// The pivot in the middle centres the rectangle on its anchor, so {0.5, 0.5} with 1280 by 720
// covers the whole canvas. Larger y is higher up.
GameObject* Place(GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 size) {
  GameObject* o = CreateObject(name, &parent->transform());
  auto* r = o->AddComponent<UiRect>();
  r->SetFixed(anchor, size);
  r->pivot = {0.5f, 0.5f};
  return o;
}

GameObject* MakeCanvas(int sortOrder = 0) {
  UiSettings::SetScreenSize(1280, 720);
  GameObject* canvas = CreateObject("Canvas");
  canvas->AddComponent<Canvas>()->sortOrder = sortOrder;
  return canvas;
}

// The listener keeps the pointer `clicks`, so the counter must outlive the button's last click.
// With null no listener is added.
Button* MakeButton(GameObject* parent, const char* name, glm::vec2 anchor, int* clicks = nullptr) {
  auto* b = Place(parent, name, anchor, {160, 60})->AddComponent<Button>();
  b->gameObject().AddComponent<Image>();
  if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
  return b;
}

// Press and release with no frame between them, so a tap must take full effect even within a
// single frame.
void Tap(const std::string& key) {
  InputFeed::Key(key, true);
  InputFeed::Key(key, false);
}

// Gives "none" for no focus, so the tests can compare plain text without checking for null.
std::string FocusedName() {
  GameObject* o = UiFocus::Focused();
  return o ? o->name : "none";
}

// A menu of two rows and a wide button under them:
//   A  B
//   C  D
//    Wide
TEST(Focus, ArrowsGoToTheNearestButtonThatWayAndTabReadsInRows) {
  // The buttons are created out of order on purpose: the A, B, C, D, Wide order can then only come
  // from their positions, rows from the top and left to right.
  GameObject* canvas = MakeCanvas();
  MakeButton(canvas, "D", {0.6f, 0.5f});
  MakeButton(canvas, "A", {0.4f, 0.7f});
  MakeButton(canvas, "Wide", {0.5f, 0.3f});
  MakeButton(canvas, "B", {0.6f, 0.7f});
  MakeButton(canvas, "C", {0.4f, 0.5f});
  std::vector<std::string> order;
  for (GameObject* o : UiFocus::Candidates()) order.push_back(o->name);
  EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "C", "D", "Wide"}));

  EXPECT_EQ(FocusedName(), "none") << "no focus before a key";
  Tap("down");
  EXPECT_EQ(FocusedName(), "A") << "the first key only shows the focus, on the first button";
  struct Case {
    const char* key;
    const char* then;
  };
  // Each row starts from where the one before ended. The second "right" stays on B and the last
  // "up" stays on A because nothing lies that way, while Tab wraps from Wide to A. C and D are
  // equally far from Wide; "up" is expected to return to C, where the focus came from.
  const Case moves[] = {{"right", "B"}, {"right", "B"},   {"down", "D"}, {"left", "C"}, {"down", "Wide"},
                        {"up", "C"},    {"tab", "D"},     {"tab", "Wide"}, {"tab", "A"},  {"up", "A"}};
  for (const Case& c : moves) {
    Tap(c.key);
    EXPECT_EQ(FocusedName(), c.then) << "after " << c.key;
  }
  // Held down with SetKey, since Tap would release it before Tab arrives. Going back from A, the
  // first, wraps to Wide, the last.
  Input::SetKey("leftshift", true);
  Tap("tab");
  Input::SetKey("leftshift", false);
  EXPECT_EQ(FocusedName(), "Wide") << "Shift+Tab goes back round";
}

TEST(Focus, OnlyWhatAPressCouldReachAndTheChoiceComesBack) {
  GameObject* canvas = MakeCanvas();
  MakeButton(canvas, "Play", {0.3f, 0.5f});
  Button* shop = MakeButton(canvas, "Shop", {0.7f, 0.5f});
  Button* off = MakeButton(canvas, "Off", {0.5f, 0.8f});
  // Off stands highest, so it would come first in reading order if disabled buttons counted.
  off->interactable = false;
  MakeButton(canvas, "Hidden", {0.5f, 0.2f})->gameObject().SetActive(false);
  Tap("tab");
  Tap("tab");
  EXPECT_EQ(FocusedName(), "Shop") << "the disabled and the hidden buttons are passed over";

  // A dialog over the menu: its panel stops presses to what lies beneath, and so the focus.
  GameObject* dialog = Place(canvas, "Dialog", {0.5f, 0.5f}, {1280, 720});
  dialog->AddComponent<Image>();
  MakeButton(dialog, "Ok", {0.5f, 0.4f});
  EXPECT_EQ(FocusedName(), "Ok");
  Tap("right");
  EXPECT_EQ(FocusedName(), "Ok") << "nothing on the dialog to the right";
  dialog->SetActive(false);
  EXPECT_EQ(FocusedName(), "Shop") << "the player's choice, once it can be pressed again";
  // With the remembered choice no longer pressable, the focus falls back to the one button left.
  shop->interactable = false;
  EXPECT_EQ(FocusedName(), "Play");
}

TEST(Focus, ReturnSpaceAndPadAPressOnceAndAClickHidesIt) {
  GameObject* canvas = MakeCanvas();
  int clicks = 0;
  MakeButton(canvas, "Go", {0.5f, 0.5f}, &clicks);
  Tap("return");
  EXPECT_EQ(clicks, 0) << "the first key shows the focus and presses nothing";
  Tap("return");
  Tap("space");
  InputFeed::GamepadButton("a", true);
  InputFeed::GamepadButton("a", false);
  EXPECT_EQ(clicks, 3);
  // The last tap of space has ended but no frame has passed, so its release is still visible to
  // the game although the focus used the key.
  EXPECT_TRUE(Input::GetKey("space") == false && Input::GetKeyUp("space")) << "the game still sees the keys";

  // The point is far from Go, which is centred at 640, 360, so the click hides the focus without
  // adding to `clicks`.
  InputFeed::PointerDown(Input::kMouseTouchId, {10, 10});
  InputFeed::PointerUp(Input::kMouseTouchId, {10, 10});
  EXPECT_EQ(FocusedName(), "none");
  EXPECT_EQ(clicks, 3);
}

TEST(Focus, EscapeClosesThePanelOnTopOnly) {
  GameObject* canvas = MakeCanvas();
  int outer = 0, inner = 0;
  GameObject* settings = Place(canvas, "Settings", {0.5f, 0.5f}, {900, 600});
  settings->AddComponent<Image>();
  MakeButton(settings, "Close", {0.9f, 0.9f}, &outer)->cancel = true;
  GameObject* confirm = Place(canvas, "Confirm", {0.5f, 0.5f}, {400, 300});
  confirm->AddComponent<Image>();
  Button* no = MakeButton(confirm, "No", {0.5f, 0.2f}, &inner);
  no->cancel = true;
  // Hiding Confirm is what lets the next cancel press reach Close in Settings. Close has no such
  // listener, so the test hides Settings itself further down.
  no->onClick.AddListener([confirm] { confirm->SetActive(false); });
  Tap("escape");
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(outer, 0);
  InputFeed::GamepadButton("b", true);
  InputFeed::GamepadButton("b", false);
  EXPECT_EQ(outer, 1) << "then the panel beneath";
  settings->SetActive(false);
  Tap("escape");
  EXPECT_EQ(outer + inner, 2) << "no close left to press";
}

TEST(Focus, ADrivingControlKeepsTheKeysForTheCar) {
  GameObject* canvas = MakeCanvas();
  int clicks = 0;
  MakeButton(canvas, "Pause", {0.9f, 0.9f}, &clicks);
  Place(canvas, "Throttle", {0.9f, 0.2f}, {120, 120})->AddComponent<DriveButton>();
  Button* close = MakeButton(canvas, "Close", {0.1f, 0.9f}, &clicks);
  close->cancel = true;
  // More than one key, because a first key would only show the focus. Pause and Close share one
  // counter, so a press of either would be noticed.
  for (const char* key : {"down", "tab", "return", "space", "escape"}) Tap(key);
  InputFeed::GamepadButton("dpdown", true);
  InputFeed::GamepadButton("a", true);
  EXPECT_EQ(FocusedName(), "none");
  EXPECT_EQ(clicks, 0);

  // Paused: a panel covers the controls, and the keys work the menu.
  GameObject* pause = Place(canvas, "PausePanel", {0.5f, 0.5f}, {1280, 720});
  // The image spans the whole canvas and so covers the throttle; with no driving control within
  // reach the keys go to the menu again.
  pause->AddComponent<Image>();
  int resumed = 0;
  MakeButton(pause, "Resume", {0.5f, 0.5f}, &resumed);
  Tap("down");
  Tap("return");
  EXPECT_EQ(resumed, 1);
  // Hiding the panel uncovers the throttle, so the focus goes away and does not move to Pause or
  // Close.
  pause->SetActive(false);
  EXPECT_EQ(FocusedName(), "none") << "resumed: the focus is gone with the menu";
}

}  // namespace
}  // namespace tarvelo

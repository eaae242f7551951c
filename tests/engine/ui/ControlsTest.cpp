#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiSettings.h"
#include "tests/engine/ui/UiFixture.h"

namespace tarvelo {
namespace {

using test::MakeCanvas;
using test::MakeElement;

// One press and release at a point.
void Tap(glm::vec2 p, int id = 0) {
  UiEvents::PointerDown(id, p);
  UiEvents::PointerUp(id, p);
}

struct ClickCount {
  int n = 0;
  void Listen(Button* b) {
    b->onClick.AddListener([this] { ++n; });
  }
};

TEST(Button, ClickRunsBindingsThenListenersOnlyWhenClickable) {
  GameObject* canvas = MakeCanvas();
  auto* b = MakeElement(canvas, "Btn", {0.5f, 0.5f}, {100, 60})->AddComponent<Button>();
  std::vector<std::string> calls;
  b->onClick.AddListener([&] { calls.push_back("listener"); });
  b->onClick.AddBinding("Target Door.Open()", [&] { calls.push_back("binding"); });
  EXPECT_TRUE(b->Click());
  EXPECT_EQ(calls, (std::vector<std::string>{"binding", "listener"}));

  calls.clear();
  b->interactable = false;
  EXPECT_FALSE(b->Click());
  b->interactable = true;
  b->gameObject().SetActive(false);
  EXPECT_FALSE(b->Click());
  b->gameObject().SetActive(true);
  b->SetEnabled(false);
  EXPECT_FALSE(b->Click());
  EXPECT_TRUE(calls.empty());
}

TEST(Button, PressAndReleaseOverItClicks) {
  UiSettings::SetScreenSize(1280, 720);
  GameObject* canvas = MakeCanvas();
  auto* b = MakeElement(canvas, "Btn", {0.5f, 0.5f}, {100, 60})->AddComponent<Button>();
  ClickCount clicks;
  clicks.Listen(b);
  const glm::vec2 centre{640, 360};
  Tap(centre);
  EXPECT_EQ(clicks.n, 1);

  // Pressed, dragged off and released elsewhere: no click.
  UiEvents::PointerDown(0, centre);
  EXPECT_TRUE(b->Pressed());
  UiEvents::PointerMove(0, {900, 360});
  UiEvents::PointerUp(0, {900, 360});
  EXPECT_FALSE(b->Pressed());
  EXPECT_EQ(clicks.n, 1);

  // Not interactable: the press is blocked, nothing runs.
  b->interactable = false;
  EXPECT_TRUE(UiEvents::PointerDown(0, centre));
  UiEvents::PointerUp(0, centre);
  EXPECT_EQ(clicks.n, 1);
}

// Small buttons take presses within 22 canvas units of their centre (44 at 720p); other
// elements only inside their own box.
TEST(Button, SmallTargetsGrowToTheMinimumTouchSize) {
  GameObject* canvas = MakeCanvas();
  auto* b = MakeElement(canvas, "Small", {0.5f, 0.5f}, {20, 20})->AddComponent<Button>();
  ClickCount clicks;
  clicks.Listen(b);
  struct Case {
    int w, h;
    float dx;
    bool hits;
  } cases[] = {{1280, 720, 21, true}, {1280, 720, 23, false}, {2560, 1440, 43, true}, {2560, 1440, 45, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " dx " << c.dx);
    UiSettings::SetScreenSize(c.w, c.h);
    const int before = clicks.n;
    const glm::vec2 centre{static_cast<float>(c.w) / 2, static_cast<float>(c.h) / 2};
    Tap(centre + glm::vec2(c.dx, 0));
    EXPECT_EQ(clicks.n - before, c.hits ? 1 : 0);
  }
  // A plain picture of that size is not grown.
  UiSettings::SetScreenSize(1280, 720);
  MakeElement(canvas, "Icon", {0.25f, 0.5f}, {20, 20})->AddComponent<Image>();
  EXPECT_TRUE(UiEvents::IsOverUi({320 + 9, 360}));
  EXPECT_FALSE(UiEvents::IsOverUi({320 + 15, 360}));
}

TEST(Button, TopmostElementTakesThePress) {
  UiSettings::SetScreenSize(1280, 720);
  GameObject* low = MakeCanvas("Low", 0);
  auto* under = MakeElement(low, "Under", {0.5f, 0.5f}, {200, 200})->AddComponent<Button>();
  auto* over = MakeElement(low, "Over", {0.5f, 0.5f}, {100, 100})->AddComponent<Button>();
  ClickCount u, o;
  u.Listen(under);
  o.Listen(over);
  Tap({640, 360});
  EXPECT_EQ(o.n, 1);
  EXPECT_EQ(u.n, 0);
  Tap({640 + 80, 360});  // outside the later sibling
  EXPECT_EQ(u.n, 1);

  // A panel on a higher canvas blocks everything below it; hiding it lets presses through.
  GameObject* high = MakeCanvas("High", 3);
  GameObject* panel = CreateObject("Panel", &high->transform());
  panel->AddComponent<UiRect>()->SetStretch();
  panel->AddComponent<Image>();
  Tap({640, 360});
  EXPECT_EQ(o.n, 1);
  panel->SetActive(false);
  Tap({640, 360});
  EXPECT_EQ(o.n, 2);

  // A label inside a button passes the press to the button.
  GameObject* label = MakeElement(&over->gameObject(), "Label", {0.5f, 0.5f}, {60, 20});
  label->AddComponent<Image>();
  Tap({640, 360});
  EXPECT_EQ(o.n, 3);
}

TEST(Slider, ClampsAndNotifiesOnlyOnChange) {
  Slider s;
  s.minValue = 0;
  s.maxValue = 1;
  std::vector<float> seen;
  s.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  s.SetValue(0.4f);
  s.SetValue(0.4f);  // same value: no event
  s.SetValue(7);     // clamped to 1
  s.SetValue(-3);    // clamped to 0
  s.SetValueWithoutNotify(0.8f);
  EXPECT_EQ(seen, (std::vector<float>{0.4f, 1.0f, 0.0f}));
  EXPECT_FLOAT_EQ(s.value, 0.8f);
  s.SetValueWithoutNotify(9);
  EXPECT_FLOAT_EQ(s.value, 1);

  s.minValue = 1;
  s.maxValue = 5;
  s.wholeNumbers = true;
  seen.clear();
  s.SetValue(2.6f);
  EXPECT_EQ(seen, (std::vector<float>{3}));
  EXPECT_FLOAT_EQ(s.NormalizedValue(), 0.5f);
}

TEST(Slider, DraggingSetsTheValueFromThePosition) {
  UiSettings::SetScreenSize(1280, 720);
  GameObject* canvas = MakeCanvas();
  auto* s = MakeElement(canvas, "Vol", {0.5f, 0.5f}, {400, 40})->AddComponent<Slider>();
  int events = 0;
  s->onValueChanged.AddListener([&](float) { ++events; });
  UiEvents::PointerDown(1, {440 + 100, 360});  // a quarter of the way along
  EXPECT_NEAR(s->value, 0.25f, 1e-5f);
  UiEvents::PointerMove(1, {2000, 300});  // past the end and off the slider: still dragging
  EXPECT_FLOAT_EQ(s->value, 1);
  UiEvents::PointerUp(1, {2000, 300});
  EXPECT_EQ(events, 2);
}

TEST(InputField, TypingAndEndingTheEdit) {
  UiSettings::SetScreenSize(1280, 720);
  GameObject* canvas = MakeCanvas();
  auto* f = MakeElement(canvas, "Age", {0.5f, 0.5f}, {300, 50})->AddComponent<InputField>();
  f->contentType = InputField::ContentType::IntegerNumber;
  f->characterLimit = 3;
  std::vector<std::string> changed, ended;
  f->onValueChanged.AddListener([&](const std::string& s) { changed.push_back(s); });
  f->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });

  UiEvents::TypeText("9");  // nothing focused yet
  Tap({640, 360});
  EXPECT_TRUE(f->Focused());
  UiEvents::TypeText("1x2");
  UiEvents::TypeText("34");  // the limit keeps three characters
  UiEvents::Backspace();
  UiEvents::Submit();
  EXPECT_EQ(changed, (std::vector<std::string>{"12", "123", "12"}));
  EXPECT_EQ(ended, (std::vector<std::string>{"12"}));
  EXPECT_FALSE(f->Focused());

  // A press elsewhere ends the edit too.
  Tap({640, 360});
  Tap({10, 10});
  EXPECT_EQ(ended.size(), 2u);

  // SetText notifies on change; the quiet form does not.
  f->SetText("7");
  f->SetTextWithoutNotify("8");
  EXPECT_EQ(changed.back(), "7");
  EXPECT_EQ(f->text, "8");
}

// A field that already holds text selects it on focus: the first key typed replaces it, later
// keys add to it; with the selection off, typing adds to the old text.
TEST(InputField, FocusSelectsTheOldTextSoTypingReplacesIt) {
  UiSettings::SetScreenSize(1280, 720);
  GameObject* canvas = MakeCanvas();
  auto* f = MakeElement(canvas, "Name", {0.5f, 0.5f}, {300, 50})->AddComponent<InputField>();
  f->text = "Player";
  Tap({640, 360});
  EXPECT_TRUE(f->AllSelected());
  UiEvents::TypeText("B");
  UiEvents::TypeText("o");
  UiEvents::Submit();
  EXPECT_EQ(f->text, "Bo");

  Tap({640, 360});
  UiEvents::Backspace();  // clears the selected text at once
  EXPECT_EQ(f->text, "");
  UiEvents::Submit();

  f->text = "Ann";
  f->selectAllOnFocus = false;
  Tap({640, 360});
  UiEvents::TypeText("a");
  UiEvents::Backspace();
  UiEvents::Backspace();
  UiEvents::Submit();
  EXPECT_EQ(f->text, "An");
}

TEST(InputField, CopiesKeepBindingsButNotListeners) {
  InputField f;
  int bound = 0, listened = 0;
  f.onEndEdit.AddBinding("Menu SetPlayerName", [&](const std::string&) { ++bound; });
  f.onEndEdit.AddListener([&](const std::string&) { ++listened; });
  InputField copy(f);
  copy.EndEdit();
  EXPECT_EQ(bound, 1);
  EXPECT_EQ(listened, 0);
}

// A horizontal list 1000 units wide in a 400-unit view.
struct ScrollFixture {
  ScrollView* view = nullptr;
  GameObject* content = nullptr;
  Button* first = nullptr;
  Button* last = nullptr;
  ScrollFixture() {
    UiSettings::SetScreenSize(1280, 720);
    GameObject* canvas = MakeCanvas();
    GameObject* v = MakeElement(canvas, "Scroll", {0.5f, 0.5f}, {400, 100});
    view = v->AddComponent<ScrollView>();
    content = MakeElement(v, "Content", {0, 0.5f}, {1000, 100});
    content->GetComponent<UiRect>()->pivot = {0, 0.5f};
    view->content = content;
    first = MakeElement(content, "First", {0, 0.5f}, {80, 80}, {50, 0})->AddComponent<Button>();
    last = MakeElement(content, "Last", {1, 0.5f}, {80, 80}, {-50, 0})->AddComponent<Button>();
  }
};

TEST(ScrollView, PositionPlacesTheContentAndClipsIt) {
  ScrollFixture f;
  // The view spans x 440..840.
  UiNode n;
  ASSERT_TRUE(UiLayout::Find(*f.content, n));
  EXPECT_FLOAT_EQ(n.box.x, 440);
  f.view->SetHorizontalNormalizedPosition(1);
  ASSERT_TRUE(UiLayout::Find(*f.content, n));
  EXPECT_FLOAT_EQ(n.box.Right(), 840);
  f.view->SetHorizontalNormalizedPosition(0.5f);
  ASSERT_TRUE(UiLayout::Find(*f.content, n));
  EXPECT_FLOAT_EQ(n.box.x, 440 - 300);

  // At 0 the last button lies outside the view: a press there reaches nothing in the list.
  f.view->SetHorizontalNormalizedPosition(0);
  GameObject* hit = nullptr;
  UiEvents::TargetAt({440 + 950, 360}, &hit);
  EXPECT_EQ(hit, nullptr);
  UiEvents::TargetAt({440 + 50, 360}, &hit);
  EXPECT_EQ(hit, &f.first->gameObject());
  f.view->SetHorizontalNormalizedPosition(1);
  UiEvents::TargetAt({840 - 50, 360}, &hit);
  EXPECT_EQ(hit, &f.last->gameObject());
}

TEST(ScrollView, DraggingFromAButtonScrollsInsteadOfClicking) {
  ScrollFixture f;
  ClickCount clicks;
  clicks.Listen(f.first);
  const glm::vec2 start{440 + 50, 360};
  UiEvents::PointerDown(0, start);
  EXPECT_TRUE(f.first->Pressed());
  // Past the threshold the view takes the drag and follows the finger from where it pressed:
  // the content can travel 1000 - 400 = 600 pixels.
  UiEvents::PointerMove(0, start + glm::vec2(-40, 0));
  EXPECT_FALSE(f.first->Pressed());
  EXPECT_NEAR(f.view->horizontalNormalizedPosition, 40.0f / 600.0f, 1e-4f);
  UiEvents::PointerMove(0, start + glm::vec2(-340, 0));
  EXPECT_NEAR(f.view->horizontalNormalizedPosition, 340.0f / 600.0f, 1e-4f);
  UiEvents::PointerMove(0, start + glm::vec2(-900, 0));  // past the end: held there
  UiEvents::PointerUp(0, start + glm::vec2(-900, 0));
  EXPECT_EQ(clicks.n, 0);
  EXPECT_NEAR(f.view->horizontalNormalizedPosition, 1.0f, 1e-4f);

  // A short wobble under the threshold is still a click.
  f.view->SetHorizontalNormalizedPosition(0);
  UiEvents::PointerDown(0, start);
  UiEvents::PointerMove(0, start + glm::vec2(-6, 3));
  UiEvents::PointerUp(0, start + glm::vec2(-6, 3));
  EXPECT_EQ(clicks.n, 1);
  EXPECT_FLOAT_EQ(f.view->horizontalNormalizedPosition, 0);
}

}  // namespace
}  // namespace tarvelo

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiSettings.h"
#include "tests/engine/ui/UiFixture.h"

namespace tarvelo {
namespace {

using test::MakeCanvas;

void ExpectBox(const UiBox& b, float x, float y, float w, float h) {
  EXPECT_NEAR(b.x, x, 0.01f);
  EXPECT_NEAR(b.y, y, 0.01f);
  EXPECT_NEAR(b.w, w, 0.01f);
  EXPECT_NEAR(b.h, h, 0.01f);
}

// A 200x100 box kept 20 units in from the bottom-right corner, at several window sizes and
// UI scales: it keeps its distance from the corner and scales with the window.
TEST(UiLayout, CornerElementScalesWithWindow) {
  struct Case {
    int w, h;
    float uiScale;
    float scale;  // expected pixels per canvas unit
  } cases[] = {
      {1280, 720, 1, 1},
      {2560, 1440, 1, 2},
      {640, 360, 1, 0.5f},
      {1920, 720, 1, 1.2247449f},  // wider window: halfway between width and height ratios
      {1280, 720, 1.5f, 1.5f},
      {1280, 720, 5, 2},  // the UI scale setting is clamped
  };
  GameObject* canvas = MakeCanvas();
  GameObject* e = CreateObject("Box", &canvas->transform());
  auto* r = e->AddComponent<UiRect>();
  r->anchorMin = r->anchorMax = {1, 0};
  r->pivot = {1, 0};
  r->offset = {-20, 20};
  r->size = {200, 100};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " ui " << c.uiScale);
    UiSettings::SetScale(c.uiScale);
    UiSettings::SetScreenSize(c.w, c.h);
    UiNode node;
    ASSERT_TRUE(UiLayout::Find(*e, node));
    EXPECT_NEAR(node.scale, c.scale, 1e-4f);
    const float s = c.scale;
    ExpectBox(node.box, static_cast<float>(c.w) - 220 * s, 20 * s, 200 * s, 100 * s);
  }
}

TEST(UiLayout, StretchedParentsAndPivots) {
  GameObject* canvas = MakeCanvas();
  GameObject* panel = CreateObject("Panel", &canvas->transform());
  panel->AddComponent<UiRect>()->SetStretch(10);
  GameObject* child = CreateObject("Child", &panel->transform());
  auto* r = child->AddComponent<UiRect>();
  r->anchorMin = r->anchorMax = {0, 1};
  r->pivot = {0, 1};
  r->offset = {5, -5};
  r->size = {50, 40};
  // Half-stretched: anchored across the panel's width, 30 high at its bottom.
  GameObject* bar = CreateObject("Bar", &panel->transform());
  auto* b = bar->AddComponent<UiRect>();
  b->anchorMin = {0, 0};
  b->anchorMax = {1, 0};
  b->pivot = {0.5f, 0};
  b->size = {-20, 30};
  // No placement of its own: takes the parent's box.
  GameObject* plain = CreateObject("Plain", &panel->transform());

  UiSettings::SetScreenSize(1280, 720);
  UiNode n;
  ASSERT_TRUE(UiLayout::Find(*panel, n));
  ExpectBox(n.box, 10, 10, 1260, 700);
  ASSERT_TRUE(UiLayout::Find(*child, n));
  ExpectBox(n.box, 15, 665, 50, 40);
  ASSERT_TRUE(UiLayout::Find(*bar, n));
  ExpectBox(n.box, 20, 10, 1240, 30);
  ASSERT_TRUE(UiLayout::Find(*plain, n));
  ExpectBox(n.box, 10, 10, 1260, 700);

  UiSettings::SetScreenSize(2560, 1440);
  ASSERT_TRUE(UiLayout::Find(*child, n));
  ExpectBox(n.box, 30, 1330, 100, 80);
}

TEST(UiLayout, DrawOrderAndActivation) {
  GameObject* top = MakeCanvas("Top", 5);
  GameObject* bottom = MakeCanvas("Bottom", -1);
  GameObject* a = test::MakeElement(bottom, "A", {0.5f, 0.5f}, {10, 10});
  GameObject* b = test::MakeElement(bottom, "B", {0.5f, 0.5f}, {10, 10});
  GameObject* c = test::MakeElement(top, "C", {0.5f, 0.5f}, {10, 10});
  GameObject* hidden = test::MakeElement(top, "Hidden", {0.5f, 0.5f}, {10, 10});
  hidden->SetActive(false);
  std::vector<GameObject*> order;
  for (const UiNode& n : UiLayout::Collect()) order.push_back(n.object);
  EXPECT_EQ(order, (std::vector<GameObject*>{bottom, a, b, top, c}));

  top->GetComponent<Canvas>()->SetEnabled(false);
  order.clear();
  for (const UiNode& n : UiLayout::Collect()) order.push_back(n.object);
  EXPECT_EQ(order, (std::vector<GameObject*>{bottom, a, b}));
}

TEST(Image, FilledBoxFollowsMethodAndOrigin) {
  Image img;
  const UiBox box{10, 20, 100, 50};
  EXPECT_EQ(img.FilledBox(box), box);  // a simple image ignores the fill
  img.type = Image::Type::Filled;
  img.fillAmount = 0.25f;
  EXPECT_EQ(img.FilledBox(box), (UiBox{10, 20, 25, 50}));
  img.fillOrigin = 1;
  EXPECT_EQ(img.FilledBox(box), (UiBox{85, 20, 25, 50}));
  img.fillMethod = Image::FillMethod::Vertical;
  EXPECT_EQ(img.FilledBox(box), (UiBox{10, 57.5f, 100, 12.5f}));
  img.fillOrigin = 0;
  img.fillAmount = 3;  // out of range draws full
  EXPECT_EQ(img.FilledBox(box), box);
  img.SetFillAmount(-1);
  EXPECT_EQ(img.fillAmount, 0);
}

}  // namespace
}  // namespace tarvelo

/*
 * Checks where a LayoutGroup puts its children, how it resizes its container and how that feeds
 * into scrolling, and also which element UiEvents remembers as last pressed. The layout cases
 * build a small object tree, change fields on the group or rect, and then read the resulting boxes
 * back through UiLayout. Boxes are returned by value, so one has to be fetched again after a
 * change. All cases use a 1280x720 screen, where one canvas unit is one pixel, so expected
 * positions can be worked out directly from sizes, spacing and padding.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiSettings.h"
#include "tests/engine/ui/UiFixture.h"

namespace tarvelo {
namespace {

using test::MakeCanvas;

// An object that isn't in the layout fails the test but doesn't stop it: the caller goes on with
// the box of a default node.
UiBox BoxOf(GameObject& o) {
  UiNode node;
  EXPECT_TRUE(UiLayout::Find(o, node)) << o.name;
  return node.box;
}

// A container at the canvas's top-left corner (1280x720 at scale 1) with children of the given
// own sizes.
struct Grid {
  GameObject* container = nullptr;
  LayoutGroup* group = nullptr;
  std::vector<GameObject*> children;

  explicit Grid(const std::vector<glm::vec2>& sizes) {
    UiSettings::SetScreenSize(1280, 720);
    GameObject* canvas = MakeCanvas();
    container = CreateObject("Content", &canvas->transform());
    auto* rect = container->AddComponent<UiRect>();
    // With anchors and pivot all at the top-left, a fitted container grows to the right and
    // downward while that corner stays put.
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 1};
    rect->size = {50, 50};
    group = container->AddComponent<LayoutGroup>();
    for (size_t i = 0; i < sizes.size(); ++i) {
      GameObject* c = CreateObject(std::to_string(i + 1), &container->transform());
      c->AddComponent<UiRect>()->size = sizes[i];
      children.push_back(c);
    }
  }
};

TEST(LayoutGroup, PlacesChildrenInRowsColumnsAndGrids) {
  struct Case {
    const char* what;
    LayoutAxis axis;
    // Children per row for a horizontal axis, or per column for a vertical one; 0 puts them all on
    // a single line.
    int perLine;
    // A zero component keeps each child's own size on that axis: {60, 0} makes children 60 wide
    // and leaves their heights alone.
    glm::vec2 cell;
    std::vector<glm::vec2> sizes;
    std::vector<glm::vec2> topLefts;  // from the container's top-left, +y downward
    glm::vec2 content;                // with padding left 10, right 20, top 5, bottom 15
  };
  const glm::vec2 s{100, 40};
  // The spacing is 8 across and 4 down. In the row, the second child starts at 10 + 100 + 8 = 118,
  // and the content is 3 * 100 + 2 * 8 = 316 wide before padding. With own sizes, the first line
  // is 60 thick, so the third child starts at 5 + 60 + 4 = 69 down. An empty group still takes its
  // padding, 30 by 20.
  const Case cases[] = {
      {"row", LayoutAxis::Horizontal, 0, {0, 0}, {s, s, s}, {{10, 5}, {118, 5}, {226, 5}}, {10 + 316 + 20, 5 + 40 + 15}},
      {"column", LayoutAxis::Vertical, 0, {0, 0}, {s, s}, {{10, 5}, {10, 49}}, {10 + 100 + 20, 5 + 84 + 15}},
      {"grid of rows of two", LayoutAxis::Horizontal, 2, {0, 0}, {s, s, s},
       {{10, 5}, {118, 5}, {10, 49}}, {10 + 208 + 20, 5 + 84 + 15}},
      {"grid of columns of two", LayoutAxis::Vertical, 2, {0, 0}, {s, s, s},
       {{10, 5}, {10, 49}, {118, 5}}, {10 + 208 + 20, 5 + 84 + 15}},
      {"own sizes: a line is as thick as its thickest", LayoutAxis::Horizontal, 2, {0, 0},
       {{50, 20}, {30, 60}, {70, 10}}, {{10, 5}, {68, 5}, {10, 69}}, {10 + 88 + 20, 5 + 74 + 15}},
      {"cells", LayoutAxis::Horizontal, 0, {60, 0}, {{50, 20}, {30, 60}}, {{10, 5}, {78, 5}}, {10 + 128 + 20, 5 + 60 + 15}},
      {"empty", LayoutAxis::Horizontal, 3, {0, 0}, {}, {}, {30, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one test, so what the previous case created is cleared before the next grid
    // is built.
    Runtime::Reset();
    Grid g(c.sizes);
    g.group->startAxis = c.axis;
    g.group->constraintCount = c.perLine;
    g.group->cellSize = c.cell;
    g.group->spacing = {8, 4};
    g.group->padding = {10, 20, 5, 15};
    g.group->fitWidth = g.group->fitHeight = true;
    const UiBox box = BoxOf(*g.container);
    EXPECT_FLOAT_EQ(box.w, c.content.x);
    EXPECT_FLOAT_EQ(box.h, c.content.y);
    EXPECT_FLOAT_EQ(box.x, 0);
    EXPECT_FLOAT_EQ(box.Top(), 720);
    for (size_t i = 0; i < c.topLefts.size(); ++i) {
      const UiBox child = BoxOf(*g.children[i]);
      EXPECT_FLOAT_EQ(child.x - box.x, c.topLefts[i].x) << i;
      // Box coordinates grow upward, so the distance down from the container's top is its top
      // minus the child's.
      EXPECT_FLOAT_EQ(box.Top() - child.Top(), c.topLefts[i].y) << i;
    }
  }
}

TEST(LayoutGroup, SkipsHiddenChildrenAndKeepsItsSizeUnlessFitting) {
  Grid g({{100, 40}, {100, 40}, {100, 40}});
  g.group->spacing = {10, 0};
  g.children[1]->SetActive(false);
  // The hidden child takes up neither its width nor a gap: 100 + 10 = 110.
  EXPECT_FLOAT_EQ(BoxOf(*g.children[2]).x, 110);
  EXPECT_FLOAT_EQ(BoxOf(*g.container).w, 50) << "not fitting: the container keeps its own size";
  g.group->fitWidth = true;
  EXPECT_FLOAT_EQ(BoxOf(*g.container).w, 210);
  // A child added later, or shown again, is in place at the next layout.
  g.children[1]->SetActive(true);
  GameObject* late = CreateObject("late", &g.container->transform());
  late->AddComponent<UiRect>()->size = {100, 40};
  // Four children are now shown, so the last starts after three widths and three gaps, 3 * 110 =
  // 330, and the whole is 4 * 100 + 3 * 10 = 430.
  EXPECT_FLOAT_EQ(BoxOf(*late).x, 330);
  EXPECT_FLOAT_EQ(BoxOf(*g.container).w, 430);
  // A stretched container grows by what its children need beyond its anchors.
  auto* rect = g.container->GetComponent<UiRect>();
  rect->anchorMin = {0, 1};
  rect->anchorMax = {0.5f, 1};
  // The anchors alone would span 640, half the canvas, yet the width stays at the 430 that the
  // children need.
  EXPECT_FLOAT_EQ(BoxOf(*g.container).w, 430);
}

TEST(LayoutGroup, ScrollViewScrollsOverTheGrownContent) {
  UiSettings::SetScreenSize(1280, 720);
  GameObject* canvas = MakeCanvas();
  GameObject* view = test::MakeElement(canvas, "View", {0.5f, 0.5f}, {400, 100});
  auto* scroll = view->AddComponent<ScrollView>();
  GameObject* content = CreateObject("Content", &view->transform());
  auto* rect = content->AddComponent<UiRect>();
  rect->anchorMin = {0, 0};
  // Anchored to the view's left edge over its full height and with no width of its own, the
  // content gets its width from the fitting group alone.
  rect->anchorMax = {0, 1};
  rect->pivot = {0, 1};
  rect->size = {0, 0};
  auto* group = content->AddComponent<LayoutGroup>();
  group->spacing = {20, 0};
  group->fitWidth = true;
  scroll->content = content;
  std::vector<GameObject*> buttons;
  for (int i = 0; i < 12; ++i) {
    GameObject* b = CreateObject(std::to_string(i + 1), &content->transform());
    b->AddComponent<UiRect>()->size = {80, 80};
    b->AddComponent<Button>();
    buttons.push_back(b);
  }
  const UiBox viewBox = BoxOf(*view);
  EXPECT_FLOAT_EQ(BoxOf(*content).w, 12 * 80 + 11 * 20);
  // Judges a button by its centre, so one that is partly cut off at the view's edge can still
  // count as visible.
  auto visible = [&](GameObject* b) {
    UiNode node;
    UiLayout::Find(*b, node);
    return node.clip.Contains(node.box.Center());
  };
  EXPECT_TRUE(visible(buttons[0]));
  EXPECT_FALSE(visible(buttons[11]));
  // The content is 1180 wide in a view of 400, so the far end is a shift of 780, which brings the
  // last button's right edge onto the view's.
  scroll->SetHorizontalNormalizedPosition(1);
  EXPECT_FALSE(visible(buttons[0]));
  EXPECT_TRUE(visible(buttons[11]));
  EXPECT_FLOAT_EQ(BoxOf(*buttons[11]).Right(), viewBox.Right());
}

TEST(UiEvents, RemembersTheElementLastPressed) {
  UiSettings::SetScreenSize(1280, 720);
  GameObject* canvas = MakeCanvas();
  GameObject* first = test::MakeElement(canvas, "First", {0.25f, 0.5f}, {100, 60});
  GameObject* second = test::MakeElement(canvas, "Second", {0.75f, 0.5f}, {100, 60});
  first->AddComponent<Button>();
  second->AddComponent<Button>();
  EXPECT_EQ(UiEvents::LastPressed(), nullptr);
  const glm::vec2 at = BoxOf(*first).Center();
  UiEvents::PointerDown(0, at);
  UiEvents::PointerUp(0, at);
  EXPECT_EQ(UiEvents::LastPressed(), first);
  // A press beside every element changes nothing; a press on another one does.
  UiEvents::PointerDown(0, {640, 40});
  UiEvents::PointerUp(0, {640, 40});
  EXPECT_EQ(UiEvents::LastPressed(), first);
  UiEvents::PointerDown(0, BoxOf(*second).Center());
  // Checked before the release, because the press alone is what gets remembered.
  EXPECT_EQ(UiEvents::LastPressed(), second);
  UiEvents::PointerUp(0, BoxOf(*second).Center());
  DestroyImmediate(second);
  EXPECT_EQ(UiEvents::LastPressed(), nullptr) << "gone with its object";
}

}  // namespace
}  // namespace tarvelo

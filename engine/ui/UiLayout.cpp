/*
 * Lays out the canvases for a screen size and returns a flat list of nodes, parents before
 * children and lower sortOrder first. Place recurses in canvas units and scales each box to pixels
 * as it stores it. Nothing is cached: each Collect walks the scene again, and on the way arranges
 * layout groups and tells scroll views their drag span and scale.
 */
#include "engine/ui/UiLayout.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSettings.h"

namespace tarvelo {
namespace {

struct Walk {
  std::vector<UiNode>& out;
  Canvas* canvas;
  float scale;
};

// `parent` and `clip` in canvas units; `scroll` is the nearest scroll view above.
void Place(Walk& walk, GameObject& object, const UiBox& parent, const UiBox& clip, ScrollView* scroll,
           const UiBox& scrollBox) {
  // An inactive object drops out with its whole subtree.
  if (!object.activeInHierarchy()) return;
  UiBox box = parent;
  // A layout group sizes its own rect from its children, so it arranges before it is placed.
  if (auto* group = object.GetComponent<LayoutGroup>(); group && group->isActiveAndEnabled()) group->Arrange(parent);
  if (auto* rect = object.GetComponent<UiRect>()) box = rect->Place(parent);
  if (scroll && scroll->content.Get() == &object) {
    box = scroll->PlaceContent(scrollBox, box);
    // Content of 900 units in a view of 400 at scale 2 gives a span of 1000 pixels. It is negative
    // when the content is smaller than the view.
    scroll->SetDragSpan((box.w - scrollBox.w) * walk.scale, (box.h - scrollBox.h) * walk.scale);
    scroll->SetLayoutScale(walk.scale);
  }
  // The node carries the clip from above, so a scroll view is not clipped by its own box; only its
  // children are.
  walk.out.push_back({&object, walk.canvas, box.Scaled(walk.scale), clip.Scaled(walk.scale), walk.scale});
  UiBox childClip = clip;
  auto* ownScroll = object.GetComponent<ScrollView>();
  if (ownScroll && ownScroll->isActiveAndEnabled()) {
    childClip = clip.Intersect(box);
    scroll = ownScroll;
    // Reset before the children are walked, so the span stays zero unless the content is met
    // below.
    ownScroll->SetDragSpan(0, 0);
  }
  const UiBox& nextScrollBox = ownScroll && ownScroll == scroll ? box : scrollBox;
  for (Transform* child : object.transform().Children()) {
    Place(walk, child->gameObject(), box, childClip, scroll, nextScrollBox);
  }
}

// A canvas nested under an enabled one is reached by the outer walk, and collecting it again would
// list its elements twice.
bool UnderAnotherCanvas(const Canvas& canvas) {
  for (Transform* t = canvas.gameObject().transform().Parent(); t; t = t->Parent()) {
    if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return true;
  }
  return false;
}

}  // namespace

std::vector<UiNode> UiLayout::Collect(int screenWidth, int screenHeight) {
  std::vector<Canvas*> canvases;
  for (Canvas* c : FindObjectsOfType<Canvas>()) {
    if (c->isActiveAndEnabled() && !UnderAnotherCanvas(*c)) canvases.push_back(c);
  }
  // A stable sort keeps canvases of equal sortOrder in the order they were found.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  std::vector<UiNode> nodes;
  for (Canvas* canvas : canvases) {
    const float scale = canvas->ScaleFor(static_cast<float>(screenWidth), static_cast<float>(screenHeight));
    // The screen in canvas units: 1920 pixels at scale 2 are 960 units. The scale must not be
    // zero.
    const UiBox screen{0, 0, static_cast<float>(screenWidth) / scale, static_cast<float>(screenHeight) / scale};
    Walk walk{nodes, canvas, scale};
    // The canvas itself covers the screen; its children are placed inside it.
    nodes.push_back({&canvas->gameObject(), canvas, screen.Scaled(scale), screen.Scaled(scale), scale});
    for (Transform* child : canvas->gameObject().transform().Children()) {
      Place(walk, child->gameObject(), screen, screen, nullptr, screen);
    }
  }
  return nodes;
}

std::vector<UiNode> UiLayout::Collect() { return Collect(UiSettings::ScreenWidth(), UiSettings::ScreenHeight()); }

// Runs a full Collect for each call. Inactive objects and those under no enabled canvas have no
// node, and `out` is then left untouched.
bool UiLayout::Find(GameObject& object, UiNode& out) {
  for (const UiNode& n : Collect()) {
    if (n.object == &object) {
      out = n;
      return true;
    }
  }
  return false;
}

}  // namespace tarvelo

#pragma once
// Builds small canvases for the UI tests.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

namespace tarvelo::test {

inline GameObject* MakeCanvas(const std::string& name = "Canvas", int sortOrder = 0) {
  GameObject* o = CreateObject(name);
  o->AddComponent<Canvas>()->sortOrder = sortOrder;
  return o;
}

// An element of a fixed size centred on an anchor point (plus offset). UiRect::SetFixed puts
// the pivot on the anchor, which keeps corner elements inside; the tests place by centre.
inline GameObject* MakeElement(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 size,
                               glm::vec2 offset = {0, 0}) {
  GameObject* o = CreateObject(name, &parent->transform());
  auto* rect = o->AddComponent<UiRect>();
  rect->SetFixed(anchor, size, offset);
  rect->pivot = {0.5f, 0.5f};
  return o;
}

}  // namespace tarvelo::test

#pragma once
// What the two analytics facades share: the top object that survives scene loads with them.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace tarvelo::analytics_facade {

inline GameObject& RootOf(GameObject& object) {
  GameObject* root = &object;
  while (Transform* parent = root->transform().Parent()) root = &parent->gameObject();
  return *root;
}

// A later facade replaces an earlier one, whose object goes (with it, its run-end event).
template <class T>
void Replace(SingleInstance<T>& instance, T* later) {
  T* earlier = instance.Get();
  if (earlier && earlier != later) Destroy(&RootOf(earlier->gameObject()));
  instance = later;
}

}  // namespace tarvelo::analytics_facade

#pragma once
// Small null-safe switches for the scene references the open world's components hold: a
// reference that is not set in the scene (or whose object is gone) is skipped.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

namespace tarvelo::toggles {

inline void SetActive(const Handle<GameObject>& object, bool active) {
  if (GameObject* o = object.Get()) o->SetActive(active);
}

// Switches the object that carries the component.
template <class T>
void SetActive(const Handle<T>& component, bool active) {
  if (T* c = component.Get()) c->gameObject().SetActive(active);
}

inline void SetText(const Handle<Text>& text, const std::string& value) {
  if (Text* t = text.Get()) t->SetText(value);
}

}  // namespace tarvelo::toggles

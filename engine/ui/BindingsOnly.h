#pragma once
#include "engine/core/SceneEvent.h"

namespace tarvelo {
// A copy of an event with its scene bindings but without run-time listeners: a copied element
// must not call back into the listeners of the element it was copied from.
template <class... Args>
SceneEvent<Args...> BindingsOnly(const SceneEvent<Args...>& source) {
  SceneEvent<Args...> copy;
  for (const auto& b : source.Bindings()) copy.AddBinding(b.description, b.action);
  return copy;
}
}  // namespace tarvelo

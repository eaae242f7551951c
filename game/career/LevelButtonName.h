#pragma once
// Level buttons are named with their level number ("1", "2", ...); this reads it back.
#include <charconv>
#include <string>

#include "engine/core/GameObject.h"

namespace tarvelo {

// The object's name as a decimal number; 0 when the name is not one.
inline int LevelNumberOf(const GameObject& button) {
  const std::string& name = button.name;
  int n = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
  return ec == std::errc() && end == name.data() + name.size() ? n : 0;
}

}  // namespace tarvelo

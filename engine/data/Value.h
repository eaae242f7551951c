#pragma once
// The argument of a bindable operation, as a scene binding or a play script supplies it.
#include <string>
#include <variant>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace tarvelo {

// Argument of a bindable operation: none, whole number, decimal, bool, text or object reference.
using Value = std::variant<std::monostate, int, float, bool, std::string, Handle<GameObject>>;

// The argument kinds a bindable operation can take.
enum class ArgKind { None, Int, Float, Bool, Text, Object };

}  // namespace tarvelo

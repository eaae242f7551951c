#pragma once
// What a registered field holds, told from its C++ type the way ReadValue and WriteValue choose a
// kind (FieldIO.h). The registry keeps one shape per field, so code that knows no component
// (a schema listing, a test that fills every field of every type) can still walk its fields.
#include <cstddef>
#include <limits>
#include <type_traits>
#include <typeindex>

#include "engine/data/FieldIO.h"

namespace tarvelo {

struct FieldShape {
  enum class Kind {
    Bool, Integer, Decimal, Text, Enum, Color, Vec2, Vec3, Rotation,
    List, Array, Table, Record,
    ObjectRef, TransformRef, ComponentRef, ResourceRef, Event
  };
  Kind kind = Kind::Bool;
  std::type_index type = typeid(void);    // Enum, Record, ComponentRef, ResourceRef: the type named
  const FieldShape* element = nullptr;    // List, Array, Table: what each element holds
  size_t size = 0;                        // Array: the number of elements
  long long min = 0, max = 0;             // Integer: the range a file may give
  ArgKind eventArg = ArgKind::None;       // Event: the kind of the event's own argument
  bool (*accepts)(const Component*) = nullptr;  // ComponentRef: whether a component is of that type
};

template <class F>
const FieldShape& ShapeOf();

namespace detail {

template <class F>
FieldShape MakeShape() {
  using K = FieldShape::Kind;
  FieldShape s;
  if constexpr (std::is_same_v<F, bool>) {
    s.kind = K::Bool;
  } else if constexpr (std::is_enum_v<F>) {
    s.kind = K::Enum;
    s.type = typeid(F);
  } else if constexpr (std::is_integral_v<F>) {
    s.kind = K::Integer;
    s.min = static_cast<long long>(std::numeric_limits<F>::min());
    s.max = std::numeric_limits<F>::max() > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                ? std::numeric_limits<long long>::max()
                : static_cast<long long>(std::numeric_limits<F>::max());
  } else if constexpr (std::is_floating_point_v<F>) {
    s.kind = K::Decimal;
  } else if constexpr (std::is_same_v<F, std::string>) {
    s.kind = K::Text;
  } else if constexpr (std::is_same_v<F, Color> || std::is_same_v<F, glm::vec4>) {
    s.kind = K::Color;
  } else if constexpr (std::is_same_v<F, glm::vec2>) {
    s.kind = K::Vec2;
  } else if constexpr (std::is_same_v<F, glm::vec3>) {
    s.kind = K::Vec3;
  } else if constexpr (std::is_same_v<F, glm::quat>) {
    s.kind = K::Rotation;
  } else if constexpr (IsVector<F>::value) {
    s.kind = K::List;
    s.element = &ShapeOf<typename F::value_type>();
  } else if constexpr (IsStdArray<F>::value) {
    s.kind = K::Array;
    s.element = &ShapeOf<typename F::value_type>();
    s.size = std::tuple_size_v<F>;
  } else if constexpr (IsStringMap<F>::value) {
    s.kind = K::Table;
    s.element = &ShapeOf<typename F::mapped_type>();
  } else if constexpr (IsHandle<F>::value) {
    using T = typename IsHandle<F>::Target;
    if constexpr (std::is_same_v<T, GameObject>) {
      s.kind = K::ObjectRef;
    } else if constexpr (std::is_same_v<T, Transform>) {
      s.kind = K::TransformRef;
    } else {
      s.kind = K::ComponentRef;
      s.type = typeid(T);
      s.accepts = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    }
  } else if constexpr (IsSharedPtr<F>::value) {
    s.kind = K::ResourceRef;
    s.type = typeid(typename IsSharedPtr<F>::Target);
  } else if constexpr (std::is_pointer_v<F>) {
    s.kind = K::ResourceRef;
    s.type = typeid(std::remove_const_t<std::remove_pointer_t<F>>);
  } else if constexpr (IsSceneEvent<F>::value) {
    s.kind = K::Event;
    s.eventArg = EventArg<F>::kind;
  } else {
    s.kind = K::Record;
    s.type = typeid(F);
  }
  return s;
}

}  // namespace detail

template <class F>
const FieldShape& ShapeOf() {
  static const FieldShape shape = detail::MakeShape<F>();
  return shape;
}

}  // namespace tarvelo

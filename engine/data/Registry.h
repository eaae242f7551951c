#pragma once
// The component registry: every component, record and resource type declares, in one block in
// its own .cpp, the fields a scene file may set and the operations a binding may call. Members
// whose key in files is their own name are listed once:
//
//   TARVELO_REGISTER(Door) {
//     TARVELO_FIELDS(speed, target, onOpened);        // t.Field("speed", &Door::speed), ...
//     TARVELO_OPERATIONS(Open, Close);                // t.Operation("Open", &Door::Open), ...
//     TARVELO_OVERLOAD(Lock, bool);                   // the overload of Lock taking a bool
//     t.Field("colour", &Door::tint);                 // another key than the member's name
//   }
//   TARVELO_ENUM(DoorKind, "Sliding", "Swinging");    // names of 0, 1, ...
//
// Components (classes with TARVELO_COMPONENT) also get a factory by type name. Any other
// registered type is a plain record: usable as a field (also inside lists) and as a resource.
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/data/FieldIO.h"
#include "engine/data/FieldShape.h"
#include "engine/data/Value.h"

namespace tarvelo {

const char* ArgKindName(ArgKind kind);

namespace detail {
// A number as messages show it (up to six significant digits).
std::string NumberText(double v);
}  // namespace detail

struct FieldInfo {
  std::string name;
  std::function<void(const JsonValue&, void* self, ReadContext&)> read;
  std::function<Json(const void* self, const WriteContext&)> write;
  const FieldShape* shape = nullptr;
};

struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(void* self, const Value&)> call;
};

// A check of a whole record or component once its fields are read from a file: limits of
// numbers that size memory, sums of several fields. It reports through ctx.Error.
using RecordCheck = std::function<void(const void* self, ReadContext& ctx)>;

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  bool isComponent = false;
  std::function<std::unique_ptr<Component>()> createComponent;  // components
  std::function<void*(Component*)> fromComponent;                // Component* -> T* as void*
  std::function<std::shared_ptr<void>()> create;                 // a default instance, any kind
  std::function<std::shared_ptr<void>(const void*)> copyRecord;  // records: a copy of one
  std::deque<FieldInfo> fields;
  std::deque<OperationInfo> operations;
  std::vector<RecordCheck> checks;
  struct Base {
    std::type_index type;
    void* (*cast)(void*);
  };
  std::vector<Base> bases;

  // Looks in this type, then in its declared bases; adjusts `self` to the type that owns it.
  const FieldInfo* FindField(std::string_view fieldName, void*& self) const;
  const OperationInfo* FindOperation(std::string_view opName, void*& self) const;
  // Every field, bases first, with `self` adjusted for each.
  void ForEachField(const void* self, const std::function<void(const FieldInfo&, const void*)>& fn) const;
  // Runs the checks of the bases, then this type's own.
  void Check(const void* self, ReadContext& ctx) const;
};

struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, int>> values;
};

class Registry {
 public:
  static const TypeInfo* Find(std::string_view name);
  static const TypeInfo* Find(std::type_index type);
  static std::vector<const TypeInfo*> All();
  static void AddEnum(std::type_index type, EnumInfo info);
  static const EnumInfo* FindEnum(std::type_index type);

  template <class T, class Describe>
  static bool Add(std::string name, Describe describe);

 private:
  static TypeInfo& NewType(std::string name, std::type_index type);
};

template <class T>
class TypeBuilder {
 public:
  using Type = T;
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class F, class C>
  TypeBuilder& Field(std::string name, F C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the field belongs to another type");
    info_.fields.push_back(FieldInfo{
        std::move(name),
        [member](const JsonValue& j, void* self, ReadContext& ctx) { ReadValue(j, static_cast<T*>(self)->*member, ctx); },
        [member](const void* self, const WriteContext& ctx) {
          return WriteValue(static_cast<const T*>(self)->*member, ctx);
        },
        &ShapeOf<F>()});
    return *this;
  }

  // The same for each part of a vector field (a size, a scale).
  template <glm::length_t L, class C>
  TypeBuilder& Range(std::string name, glm::vec<L, float> C::*member, float lo, float hi) {
    info_.checks.push_back([name = std::move(name), member, lo, hi](const void* self, ReadContext& ctx) {
      const glm::vec<L, float>& v = static_cast<const T*>(self)->*member;
      for (glm::length_t i = 0; i < L; ++i) {
        if (v[i] >= lo && v[i] <= hi) continue;
        Where at(ctx, name);
        ctx.Error(detail::NumberText(static_cast<double>(v[i])) + " is out of range (" +
                  detail::NumberText(static_cast<double>(lo)) + " to " + detail::NumberText(static_cast<double>(hi)) +
                  " each)");
        return;
      }
    });
    return *this;
  }

  // Keeps a whole-number or decimal field from a file within lo..hi (counts, sizes, lengths
  // that memory is made for); a value outside is refused with a message naming the field.
  template <class F, class C>
  TypeBuilder& Range(std::string name, F C::*member, F lo, F hi) {
    static_assert(std::is_arithmetic_v<F>, "ranges are for numbers");
    info_.checks.push_back([name = std::move(name), member, lo, hi](const void* self, ReadContext& ctx) {
      const F v = static_cast<const T*>(self)->*member;
      if (!(v >= lo && v <= hi)) {
        Where at(ctx, name);
        ctx.Error(detail::NumberText(static_cast<double>(v)) + " is out of range (" +
                  detail::NumberText(static_cast<double>(lo)) + " to " + detail::NumberText(static_cast<double>(hi)) + ")");
      }
    });
    return *this;
  }

  // A check of the whole record once its fields are read (limits that depend on several
  // fields); it reports with ctx.Error.
  TypeBuilder& Check(std::function<void(const T&, ReadContext&)> check) {
    info_.checks.push_back([check = std::move(check)](const void* self, ReadContext& ctx) {
      check(*static_cast<const T*>(self), ctx);
    });
    return *this;
  }

  // Takes the fields and operations of a registered base (a record or component type).
  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>);
    info_.bases.push_back({typeid(B), [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); }});
    return *this;
  }

  template <class C, class R>
  TypeBuilder& Operation(std::string name, R (C::*op)()) {
    return AddOp(std::move(name), ArgKind::None, [op](T& self, const Value&) { (self.*op)(); });
  }
  template <class C, class R>
  TypeBuilder& Operation(std::string name, R (C::*op)() const) {
    return AddOp(std::move(name), ArgKind::None, [op](T& self, const Value&) { (self.*op)(); });
  }
  template <class A, class C, class R>
  TypeBuilder& Operation(std::string name, R (C::*op)(A)) {
    return AddOp(std::move(name), KindOf<A>(), [op](T& self, const Value& v) { (self.*op)(Convert<A>(v)); });
  }
  template <class A, class C, class R>
  TypeBuilder& Operation(std::string name, R (C::*op)(A) const) {
    return AddOp(std::move(name), KindOf<A>(), [op](T& self, const Value& v) { (self.*op)(Convert<A>(v)); });
  }

 private:
  template <class Fn>
  TypeBuilder& AddOp(std::string name, ArgKind kind, Fn fn) {
    static_assert(std::is_base_of_v<Component, T>, "operations belong to components");
    info_.operations.push_back(OperationInfo{
        std::move(name), kind, [fn](void* self, const Value& v) { fn(*static_cast<T*>(self), v); }});
    return *this;
  }

  template <class A>
  static constexpr ArgKind KindOf() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) {
      return ArgKind::Bool;
    } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
      return ArgKind::Int;
    } else if constexpr (std::is_floating_point_v<D>) {
      return ArgKind::Float;
    } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view> ||
                         std::is_same_v<D, const char*>) {
      return ArgKind::Text;
    } else if constexpr (std::is_same_v<D, GameObject*> || std::is_same_v<D, Handle<GameObject>> ||
                         std::is_same_v<D, Transform*>) {
      return ArgKind::Object;
    } else {
      static_assert(sizeof(D) == 0, "operations take no argument or an int, float, bool, text or object");
      return ArgKind::None;
    }
  }

  template <class A>
  static decltype(auto) Convert(const Value& v) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) {
      return std::get<bool>(v);
    } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
      return static_cast<D>(std::get<int>(v));
    } else if constexpr (std::is_floating_point_v<D>) {
      return static_cast<D>(std::get<float>(v));
    } else if constexpr (std::is_same_v<D, std::string>) {
      return std::get<std::string>(v);
    } else if constexpr (std::is_same_v<D, std::string_view>) {
      return std::string_view(std::get<std::string>(v));
    } else if constexpr (std::is_same_v<D, const char*>) {
      return std::get<std::string>(v).c_str();
    } else if constexpr (std::is_same_v<D, GameObject*>) {
      return std::get<Handle<GameObject>>(v).Get();
    } else if constexpr (std::is_same_v<D, Transform*>) {
      GameObject* o = std::get<Handle<GameObject>>(v).Get();
      return o ? &o->transform() : static_cast<Transform*>(nullptr);
    } else {
      return std::get<Handle<GameObject>>(v);
    }
  }

  TypeInfo& info_;
};

namespace detail {
// Components are registered under the name TypeName() gives; records under their own name
// without namespaces.
template <class T>
std::string DefaultTypeName(std::string_view spelled) {
  if constexpr (std::is_base_of_v<Component, T>) {
    return T::StaticTypeName();
  } else {
    const size_t colon = spelled.rfind("::");
    return std::string(colon == std::string_view::npos ? spelled : spelled.substr(colon + 2));
  }
}
bool RegisterEnumNames(std::type_index type, std::string name, std::initializer_list<const char*> names);
}  // namespace detail

template <class T, class Describe>
bool Registry::Add(std::string name, Describe describe) {
  static_assert(std::is_default_constructible_v<T> && std::is_copy_constructible_v<T>,
                "registered types need a default constructor and a copy");
  TypeInfo& info = NewType(std::move(name), typeid(T));
  if constexpr (std::is_base_of_v<Component, T>) {
    info.isComponent = true;
    info.createComponent = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    info.fromComponent = [](Component* c) -> void* { return static_cast<T*>(c); };
  }
  info.create = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
  if constexpr (!std::is_base_of_v<Component, T>) {
    info.copyRecord = [](const void* p) {
      return std::static_pointer_cast<void>(std::make_shared<T>(*static_cast<const T*>(p)));
    };
  }
  TypeBuilder<T> builder(info);
  describe(builder);
  return true;
}

// Calls a bindable operation on the named component of `target` (or on the object itself when
// component is "GameObject", e.g. SetActive with a bool) exactly as a scene binding would.
// The argument arrives as text from a play script: it is converted to the operation's argument
// kind (whole number, decimal, bool "true"/"false", text, or an object path in the active scene).
// Returns false with a message in *error when the component, the operation or the argument is wrong.
bool InvokeOperationFromText(GameObject& target, std::string_view component, std::string_view operation,
                             std::string_view argText, std::string* error);

// The same with an argument already converted; false with a message when something is wrong.
bool InvokeOperation(GameObject& target, std::string_view component, std::string_view operation,
                     const Value& argument, std::string* error);

// Finds the operation a binding names: on "GameObject" (SetActive) or on a registered component
// type; every component also has SetEnabled(bool). Null when there is none.
const OperationInfo* FindBindableOperation(std::string_view component, std::string_view operation);

}  // namespace tarvelo

#define TARVELO_DETAIL_CAT2(a, b) a##b
#define TARVELO_DETAIL_CAT(a, b) TARVELO_DETAIL_CAT2(a, b)

// Registers Type (in a .cpp at namespace scope) with the block that follows as its description;
// the block sees `t`, a TypeBuilder<Type>.
#define TARVELO_REGISTER(Type) TARVELO_REGISTER_AS(Type, ::tarvelo::detail::DefaultTypeName<Type>(#Type))
// The names are numbered by __COUNTER__, not the line, so that files compiled together (the
// sanitizer build compiles each folder as a few combined files) never share one.
#define TARVELO_REGISTER_AS(Type, Name)                                                  \
  TARVELO_DETAIL_REGISTER(Type, Name, TARVELO_DETAIL_CAT(tarveloDescribe_, __COUNTER__), \
                          TARVELO_DETAIL_CAT(tarveloRegistered_, __COUNTER__))
#define TARVELO_DETAIL_REGISTER(Type, Name, Fn, Flag)                                    \
  static void Fn(::tarvelo::TypeBuilder<Type>& t);                                      \
  [[maybe_unused]] static const bool Flag = ::tarvelo::Registry::Add<Type>(Name, &Fn);  \
  static void Fn([[maybe_unused]] ::tarvelo::TypeBuilder<Type>& t)

// Inside a TARVELO_REGISTER block: fields and operations whose key in files is the member's own
// name, each named once. TARVELO_FIELDS(speed, kind) is t.Field("speed", &Type::speed) and
// t.Field("kind", &Type::kind); TARVELO_OPERATIONS(Open) is t.Operation("Open", &Type::Open).
// An overloaded operation names the argument type of the overload scenes bind:
// TARVELO_OVERLOAD(Lock, bool) is t.Operation<bool>("Lock", &Type::Lock).
#define TARVELO_FIELDS(...) TARVELO_DETAIL_FOR_EACH(TARVELO_DETAIL_FIELD, __VA_ARGS__)
#define TARVELO_OPERATIONS(...) TARVELO_DETAIL_FOR_EACH(TARVELO_DETAIL_OPERATION, __VA_ARGS__)
#define TARVELO_OVERLOAD(member, Arg) t.Operation<Arg>(#member, &TARVELO_DETAIL_TYPE::member)
#define TARVELO_DETAIL_TYPE std::remove_reference_t<decltype(t)>::Type
#define TARVELO_DETAIL_FIELD(member) t.Field(#member, &TARVELO_DETAIL_TYPE::member);
#define TARVELO_DETAIL_OPERATION(member) t.Operation(#member, &TARVELO_DETAIL_TYPE::member);

// Applies macro(x) to each argument (up to 256), by deferred rescans.
#define TARVELO_DETAIL_FOR_EACH(macro, ...) \
  __VA_OPT__(TARVELO_DETAIL_EXPAND(TARVELO_DETAIL_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define TARVELO_DETAIL_FOR_EACH_STEP(macro, first, ...) \
  macro(first) __VA_OPT__(TARVELO_DETAIL_FOR_EACH_AGAIN TARVELO_DETAIL_PARENS(macro, __VA_ARGS__))
#define TARVELO_DETAIL_FOR_EACH_AGAIN() TARVELO_DETAIL_FOR_EACH_STEP
#define TARVELO_DETAIL_PARENS ()
#define TARVELO_DETAIL_EXPAND(...) TARVELO_DETAIL_EXPAND4(TARVELO_DETAIL_EXPAND4(TARVELO_DETAIL_EXPAND4(TARVELO_DETAIL_EXPAND4(__VA_ARGS__))))
#define TARVELO_DETAIL_EXPAND4(...) TARVELO_DETAIL_EXPAND3(TARVELO_DETAIL_EXPAND3(TARVELO_DETAIL_EXPAND3(TARVELO_DETAIL_EXPAND3(__VA_ARGS__))))
#define TARVELO_DETAIL_EXPAND3(...) TARVELO_DETAIL_EXPAND2(TARVELO_DETAIL_EXPAND2(TARVELO_DETAIL_EXPAND2(TARVELO_DETAIL_EXPAND2(__VA_ARGS__))))
#define TARVELO_DETAIL_EXPAND2(...) TARVELO_DETAIL_EXPAND1(TARVELO_DETAIL_EXPAND1(TARVELO_DETAIL_EXPAND1(TARVELO_DETAIL_EXPAND1(__VA_ARGS__))))
#define TARVELO_DETAIL_EXPAND1(...) __VA_ARGS__

// Names of an enumeration's values 0, 1, 2, ... in order (scene files may use names or numbers).
#define TARVELO_ENUM(Type, ...)                                                              \
  [[maybe_unused]] static const bool TARVELO_DETAIL_CAT(tarveloEnum_, __COUNTER__) =            \
      ::tarvelo::detail::RegisterEnumNames(typeid(Type), ::tarvelo::detail::DefaultTypeName<Type>(#Type), {__VA_ARGS__})

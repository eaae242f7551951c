#pragma once
// Reading field values from a JsonDocument and writing them as nlohmann JSON. One template, ReadValue/WriteValue, covers every
// field kind the registry accepts; the kind is chosen from the C++ type of the field:
//   int and other integers, float/double, bool, std::string, enums (by name or number),
//   Color (and glm::vec4), glm::vec2, glm::vec3, glm::quat (Euler degrees), std::vector,
//   std::array, std::map<std::string, T>, registered records, Handle<GameObject> (object path or
//   template), Handle<Transform>, Handle<SomeComponent>, const SomeResource* (resource by name),
//   std::shared_ptr<SomeResource> (a resource by name that code may change and share with what
//   it makes itself, such as a material) and SceneEvent<...> (a list of bindings).
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneEvent.h"
#include "engine/data/Color.h"
#include "engine/data/JsonReader.h"
#include "engine/data/Value.h"

namespace tarvelo {

using Json = nlohmann::json;

class ContentLibrary;
struct TypeInfo;

// The objects of the scene or template being loaded, by path from its roots.
struct ObjectIndex {
  std::unordered_map<std::string, GameObject*> byPath;
  std::unordered_set<std::string> ambiguous;  // paths that name more than one object

  void Add(const std::string& path, GameObject* object);
};

// Where a value is being read, so that every message names file, object and field.
class ReadContext {
 public:
  ContentLibrary* content = nullptr;
  std::string file;
  std::string objectPath;   // empty for resources
  std::string typeName;     // component or resource type being read
  std::vector<std::string>* errors = nullptr;
  const ObjectIndex* objects = nullptr;  // null: no scene objects can be referred to

  // A field name or an element index under the current field.
  struct Segment {
    std::string_view name;
    long index = -1;
  };
  std::vector<Segment> where;

  // "file: Object/Path: Type.field[2].x: message"
  void Error(std::string_view message);
  std::string Location() const;
  size_t ErrorCount() const { return errors ? errors->size() : 0; }

  // Resolves a reference: an object path, null, or {"template": name}. Reports what is wrong.
  GameObject* ResolveObject(const JsonValue& j);
  // The root of a template file by name; reports a missing or broken one.
  GameObject* ResolveTemplate(std::string_view name);
};

class WriteContext {
 public:
  const ContentLibrary* content = nullptr;
  Json ObjectRef(const GameObject* object) const;
};

// RAII step into a field or an element for messages.
class Where {
 public:
  Where(ReadContext& ctx, std::string_view name) : ctx_(ctx) { ctx.where.push_back({name, -1}); }
  Where(ReadContext& ctx, size_t index) : ctx_(ctx) { ctx.where.push_back({{}, static_cast<long>(index)}); }
  ~Where() { ctx_.where.pop_back(); }
  Where(const Where&) = delete;
  Where& operator=(const Where&) = delete;

 private:
  ReadContext& ctx_;
};

// A binding of a scene event, kept as data so copies remap their target and it can be written back.
struct BoundCall {
  Handle<GameObject> target;
  // Instead of a target: every object with this tag when the event fires, inactive ones too
  // (the parts of a car spawned at run time, which no path in the file can name).
  std::string targetTag;
  std::string component;  // registered component type or "GameObject"
  std::string operation;
  Value argument;
  bool passEventArgument = false;  // no argument in the file: the event's own argument is passed

  template <class... A>
  void operator()(A&&... args) const {
    if constexpr (sizeof...(A) == 1) {
      if (passEventArgument) {
        Call(ToValue(args...));
        return;
      }
    }
    Call(argument);
  }
  void Call(const Value& arg) const;
  std::string Description() const;

  template <class A>
  static Value ToValue(const A& a) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>) {
      return a;
    } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
      return static_cast<int>(a);
    } else if constexpr (std::is_floating_point_v<D>) {
      return static_cast<float>(a);
    } else if constexpr (std::is_convertible_v<const D&, std::string_view>) {
      return std::string(std::string_view(a));
    } else if constexpr (std::is_convertible_v<const D&, GameObject*>) {
      return Handle<GameObject>(static_cast<GameObject*>(a));
    } else {
      return std::monostate{};
    }
  }
};

namespace detail {

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsStdArray : std::false_type {};
template <class T, size_t N> struct IsStdArray<std::array<T, N>> : std::true_type {};
template <class T> struct IsStringMap : std::false_type {};
template <class T, class C, class A> struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};
template <class T> struct IsHandle : std::false_type {};
template <class T> struct IsHandle<Handle<T>> : std::true_type { using Target = T; };
template <class T> struct IsSharedPtr : std::false_type {};
template <class T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type { using Target = T; };
template <class T> struct IsSceneEvent : std::false_type {};
template <class... A> struct IsSceneEvent<SceneEvent<A...>> : std::true_type {};

// A template or resource name that stays below its folder: no empty parts, ".", ".." or
// backslashes. Names only reach the file system through this check.
bool SafeName(std::string_view name);

// Kind names used in messages ("expected a whole number").
const char* JsonKindName(const JsonValue& j);

bool ReadInteger(const JsonValue& j, long long& out, long long lo, long long hi, ReadContext& ctx);
bool ReadDecimal(const JsonValue& j, double& out, ReadContext& ctx);
// A decimal for a float field: refused when beyond a float's range rather than made infinite.
bool ReadFloatValue(const JsonValue& j, float& out, ReadContext& ctx);
bool ReadBool(const JsonValue& j, bool& out, ReadContext& ctx);
bool ReadString(const JsonValue& j, std::string& out, ReadContext& ctx);
bool ReadEnum(const JsonValue& j, std::type_index type, int& out, ReadContext& ctx);
Json WriteEnum(std::type_index type, int value);
bool ReadFloats(const JsonValue& j, float* out, size_t n, ReadContext& ctx);
bool ReadColor(const JsonValue& j, Color& out, ReadContext& ctx);
bool ReadRotation(const JsonValue& j, glm::quat& out, ReadContext& ctx);
Json WriteRotation(const glm::quat& q);
Json WriteFloats(const float* in, size_t n);
// A float as the shortest decimal that reads back to it (0.1f is written 0.1, not 0.10000000149).
Json FloatJson(float v);
bool CheckArray(const JsonValue& j, ReadContext& ctx, long exactSize = -1);
bool CheckObject(const JsonValue& j, ReadContext& ctx);
// Field values of a registered type from a JSON object; unknown names are reported.
void ReadFields(const JsonValue& j, const TypeInfo& info, void* self, ReadContext& ctx);
// The same from an nlohmann value (built in code, as tests do).
void ReadFields(const Json& j, const TypeInfo& info, void* self, ReadContext& ctx);
// Only the fields whose value differs from a default instance.
Json WriteFields(const TypeInfo& info, const void* self, const WriteContext& ctx);
void ReadRecord(const JsonValue& j, void* out, std::type_index type, ReadContext& ctx);
Json WriteRecord(const void* in, std::type_index type, const WriteContext& ctx);
const void* ReadResourceRef(const JsonValue& j, std::type_index type, ReadContext& ctx, bool& ok);
Json WriteResourceRef(const void* resource, const WriteContext& ctx);
// The owner of a loaded resource, so a field may share it; empty when it is none of the library's.
std::shared_ptr<void> SharedResource(const void* resource, ReadContext& ctx);
// eventArg: the kind of the event's own single argument (None when it has none), passed on to
// operations bound without an argument of their own.
bool ReadBindings(const JsonValue& j, std::vector<BoundCall>& out, ArgKind eventArg, ReadContext& ctx);
Json WriteBinding(const BoundCall& call, const WriteContext& ctx);
// Reports that the object exists but has no component of the wanted type.
void MissingComponent(const JsonValue& j, std::string_view typeName, ReadContext& ctx);

// The argument kind an event's single argument maps to (None when it has not exactly one).
template <class A>
constexpr ArgKind SingleArgKind() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) return ArgKind::Int;
    else if constexpr (std::is_floating_point_v<D>) return ArgKind::Float;
    else if constexpr (std::is_convertible_v<const D&, std::string_view>) return ArgKind::Text;
    else if constexpr (std::is_convertible_v<const D&, GameObject*>) return ArgKind::Object;
    else return ArgKind::None;
}
template <class T> struct EventArg;
template <class... A> struct EventArg<SceneEvent<A...>> { static constexpr ArgKind kind = ArgKind::None; };
template <class A> struct EventArg<SceneEvent<A>> { static constexpr ArgKind kind = SingleArgKind<A>(); };

template <class T>
constexpr const char* ComponentName() {
  if constexpr (requires { T::StaticTypeName(); }) {
    return T::StaticTypeName();
  } else {
    return "Component";
  }
}

}  // namespace detail

template <class F>
void ReadValue(const JsonValue& j, F& out, ReadContext& ctx);
template <class F>
Json WriteValue(const F& in, const WriteContext& ctx);

template <class F>
void ReadValue(const JsonValue& j, F& out, ReadContext& ctx) {
  using namespace detail;
  if constexpr (std::is_same_v<F, bool>) {
    ReadBool(j, out, ctx);
  } else if constexpr (std::is_enum_v<F>) {
    int v = 0;
    if (ReadEnum(j, typeid(F), v, ctx)) out = static_cast<F>(v);
  } else if constexpr (std::is_integral_v<F>) {
    long long v = 0;
    const long long lo = static_cast<long long>(std::numeric_limits<F>::min());
    const long long hi = std::numeric_limits<F>::max() > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                             ? std::numeric_limits<long long>::max()
                             : static_cast<long long>(std::numeric_limits<F>::max());
    if (ReadInteger(j, v, lo, hi, ctx)) out = static_cast<F>(v);
  } else if constexpr (std::is_same_v<F, float>) {
    ReadFloatValue(j, out, ctx);
  } else if constexpr (std::is_floating_point_v<F>) {
    double v = 0;
    if (ReadDecimal(j, v, ctx)) out = static_cast<F>(v);
  } else if constexpr (std::is_same_v<F, std::string>) {
    ReadString(j, out, ctx);
  } else if constexpr (std::is_same_v<F, Color>) {
    ReadColor(j, out, ctx);
  } else if constexpr (std::is_same_v<F, glm::vec4>) {
    Color c(out);
    if (ReadColor(j, c, ctx)) out = c.ToVec4();
  } else if constexpr (std::is_same_v<F, glm::vec2>) {
    float v[2];
    if (ReadFloats(j, v, 2, ctx)) out = glm::vec2(v[0], v[1]);
  } else if constexpr (std::is_same_v<F, glm::vec3>) {
    float v[3];
    if (ReadFloats(j, v, 3, ctx)) out = glm::vec3(v[0], v[1], v[2]);
  } else if constexpr (std::is_same_v<F, glm::quat>) {
    ReadRotation(j, out, ctx);
  } else if constexpr (IsVector<F>::value) {
    if (!CheckArray(j, ctx)) return;
    F list;
    list.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      Where at(ctx, i);
      typename F::value_type element{};
      ReadValue(j[i], element, ctx);
      list.push_back(std::move(element));
    }
    out = std::move(list);
  } else if constexpr (IsStdArray<F>::value) {
    if (!CheckArray(j, ctx, static_cast<long>(std::tuple_size_v<F>))) return;
    for (size_t i = 0; i < out.size(); ++i) {
      Where at(ctx, i);
      ReadValue(j[i], out[i], ctx);
    }
  } else if constexpr (IsStringMap<F>::value) {
    if (!CheckObject(j, ctx)) return;
    F map;
    for (auto it = j.begin(); it != j.end(); ++it) {
      Where at(ctx, it.key());
      typename F::mapped_type element{};
      ReadValue(it.value(), element, ctx);
      map.emplace(std::string(it.key()), std::move(element));
    }
    out = std::move(map);
  } else if constexpr (IsHandle<F>::value) {
    using T = typename IsHandle<F>::Target;
    const size_t before = ctx.ErrorCount();
    GameObject* object = ctx.ResolveObject(j);
    if (ctx.ErrorCount() != before) return;
    if constexpr (std::is_same_v<T, GameObject>) {
      out = object;
    } else if constexpr (std::is_same_v<T, Transform>) {
      out = object ? &object->transform() : nullptr;
    } else {
      static_assert(std::is_base_of_v<Component, T>, "Handle fields point at objects, transforms or components");
      T* component = object ? object->GetComponent<T>() : nullptr;
      if (object && !component) {
        MissingComponent(j, ComponentName<T>(), ctx);
        return;
      }
      out = component;
    }
  } else if constexpr (IsSharedPtr<F>::value) {
    using T = typename IsSharedPtr<F>::Target;
    static_assert(!std::is_const_v<T>, "shared resource fields hold what code may change");
    bool ok = false;
    const void* resource = ReadResourceRef(j, typeid(T), ctx, ok);
    if (ok) out = std::static_pointer_cast<T>(SharedResource(resource, ctx));
  } else if constexpr (std::is_pointer_v<F>) {
    using T = std::remove_pointer_t<F>;
    static_assert(std::is_const_v<T>, "resource fields are const pointers: const SomeAsset*");
    bool ok = false;
    const void* resource = ReadResourceRef(j, typeid(std::remove_const_t<T>), ctx, ok);
    if (ok) out = static_cast<F>(resource);
  } else if constexpr (IsSceneEvent<F>::value) {
    std::vector<BoundCall> calls;
    if (!ReadBindings(j, calls, EventArg<F>::kind, ctx)) return;
    out.ClearBindings();
    for (auto& call : calls) {
      std::string description = call.Description();
      out.AddBinding(std::move(description), std::move(call));
    }
  } else {
    static_assert(std::is_class_v<F>, "unsupported field type");
    ReadRecord(j, &out, typeid(F), ctx);
  }
}

template <class F>
Json WriteValue(const F& in, const WriteContext& ctx) {
  using namespace detail;
  if constexpr (std::is_same_v<F, bool>) {
    return in;
  } else if constexpr (std::is_enum_v<F>) {
    return WriteEnum(typeid(F), static_cast<int>(in));
  } else if constexpr (std::is_integral_v<F>) {
    return in;
  } else if constexpr (std::is_same_v<F, float>) {
    return FloatJson(in);
  } else if constexpr (std::is_floating_point_v<F>) {
    return in;
  } else if constexpr (std::is_same_v<F, std::string>) {
    return in;
  } else if constexpr (std::is_same_v<F, Color>) {
    const float v[4] = {in.r, in.g, in.b, in.a};
    return WriteFloats(v, 4);
  } else if constexpr (std::is_same_v<F, glm::vec4>) {
    const float v[4] = {in.x, in.y, in.z, in.w};
    return WriteFloats(v, 4);
  } else if constexpr (std::is_same_v<F, glm::vec2>) {
    const float v[2] = {in.x, in.y};
    return WriteFloats(v, 2);
  } else if constexpr (std::is_same_v<F, glm::vec3>) {
    const float v[3] = {in.x, in.y, in.z};
    return WriteFloats(v, 3);
  } else if constexpr (std::is_same_v<F, glm::quat>) {
    return WriteRotation(in);
  } else if constexpr (IsVector<F>::value || IsStdArray<F>::value) {
    Json list = Json::array();
    for (size_t i = 0; i < in.size(); ++i) {
      const typename F::value_type element = in[i];  // a copy: std::vector<bool> has no references
      list.push_back(WriteValue(element, ctx));
    }
    return list;
  } else if constexpr (IsStringMap<F>::value) {
    Json map = Json::object();
    for (auto& [key, element] : in) map[key] = WriteValue(element, ctx);
    return map;
  } else if constexpr (IsHandle<F>::value) {
    using T = typename IsHandle<F>::Target;
    if constexpr (std::is_same_v<T, GameObject>) {
      return ctx.ObjectRef(in.Get());
    } else {
      return ctx.ObjectRef(in ? &in->gameObject() : nullptr);
    }
  } else if constexpr (IsSharedPtr<F>::value) {
    return WriteResourceRef(in.get(), ctx);
  } else if constexpr (std::is_pointer_v<F>) {
    return WriteResourceRef(in, ctx);
  } else if constexpr (IsSceneEvent<F>::value) {
    Json list = Json::array();
    for (auto& binding : in.Bindings()) {
      if (const BoundCall* call = binding.action.template target<BoundCall>()) list.push_back(WriteBinding(*call, ctx));
    }
    return list;
  } else {
    return WriteRecord(&in, typeid(F), ctx);
  }
}

}  // namespace tarvelo

/*
 * Keeps the table of registered types and enumerations, and runs operations on components by name.
 * Registration blocks fill the table during static initialisation, and lookups afterwards return
 * pointers into it. A call from text is converted to a Value of the operation's argument kind and
 * handed to InvokeOperation; a scene binding arrives there directly through BoundCall::Call.
 * InvokeOperation finds the operation, checks the argument's kind, finds the component on the
 * object and then calls the member through an untyped pointer. That pointer must first be adjusted
 * to the type that declared the operation, which is why lookups through bases change self.
 */
#include "engine/data/Registry.h"

#include <cstdio>

#include <charconv>
#include <unordered_map>

#include "engine/core/FloatChars.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace tarvelo {

namespace {

// byName owns the TypeInfo objects and byType points at the same ones, so both must be updated
// together. std::less<> lets byName be searched with a string_view without building a string.
struct Store {
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName;
  std::unordered_map<std::type_index, TypeInfo*> byType;
  std::unordered_map<std::type_index, EnumInfo> enums;
};

Store& S() {
  // Built on first use, so a registration in any other .cpp can run before this file's own statics
  // are initialised.
  static Store* store = new Store;  // never destroyed: static registrations outlive everything
  return *store;
}

// Operations every object and component has without registering them.
const OperationInfo kSetActive{"SetActive", ArgKind::Bool, nullptr};
const OperationInfo kSetEnabled{"SetEnabled", ArgKind::Bool, nullptr};

// The match is exact, with no conversion: an int 1 does not fit a Float operation. The std::get
// calls behind each operation rely on this, since they throw on another alternative.
bool Fits(const Value& v, ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return std::holds_alternative<std::monostate>(v);
    case ArgKind::Int: return std::holds_alternative<int>(v);
    case ArgKind::Float: return std::holds_alternative<float>(v);
    case ArgKind::Bool: return std::holds_alternative<bool>(v);
    case ArgKind::Text: return std::holds_alternative<std::string>(v);
    case ArgKind::Object: return std::holds_alternative<Handle<GameObject>>(v);
  }
  return false;
}

// Text goes through Json so that messages show it quoted and escaped.
std::string ValueText(const Value& v) {
  if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
  if (auto* f = std::get_if<float>(&v)) return Json(*f).dump();
  if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  if (auto* s = std::get_if<std::string>(&v)) return Json(*s).dump();
  if (auto* h = std::get_if<Handle<GameObject>>(&v)) return *h ? (*h)->Path() : "none";
  return "";
}

}  // namespace

const char* ArgKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "no argument";
    case ArgKind::Int: return "a whole number";
    case ArgKind::Float: return "a decimal";
    case ArgKind::Bool: return "a bool";
    case ArgKind::Text: return "a text";
    case ArgKind::Object: return "an object";
  }
  return "?";
}

// The type's own fields win over a base's field of the same name, and bases are searched depth
// first in declared order. self changes only when a base supplies the field; on failure the
// caller's pointer is untouched.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName, void*& self) const {
  for (auto& f : fields) {
    if (f.name == fieldName) return &f;
  }
  for (auto& base : bases) {
    // Bases are resolved at lookup, not at registration, so a derived type may register before its
    // base. A base that never registered is skipped.
    const TypeInfo* info = Registry::Find(base.type);
    if (!info) continue;
    void* adjusted = base.cast(self);
    if (const FieldInfo* f = info->FindField(fieldName, adjusted)) {
      self = adjusted;
      return f;
    }
  }
  return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view opName, void*& self) const {
  for (auto& op : operations) {
    if (op.name == opName) return &op;
  }
  for (auto& base : bases) {
    const TypeInfo* info = Registry::Find(base.type);
    if (!info) continue;
    // A null self asks only whether the operation exists, as FindBindableOperation does; there is
    // no object to adjust.
    void* adjusted = self ? base.cast(self) : nullptr;
    if (const OperationInfo* op = info->FindOperation(opName, adjusted)) {
      self = adjusted;
      return op;
    }
  }
  return nullptr;
}

void TypeInfo::ForEachField(const void* self, const std::function<void(const FieldInfo&, const void*)>& fn) const {
  for (auto& base : bases) {
    if (const TypeInfo* info = Registry::Find(base.type)) {
      // The const_cast is there because cast takes a plain void*; fn still receives a const
      // pointer.
      info->ForEachField(base.cast(const_cast<void*>(self)), fn);
    }
  }
  for (auto& f : fields) fn(f, self);
}

void TypeInfo::Check(const void* self, ReadContext& ctx) const {
  for (auto& base : bases) {
    if (const TypeInfo* info = Registry::Find(base.type)) info->Check(base.cast(const_cast<void*>(self)), ctx);
  }
  for (auto& check : checks) check(self, ctx);
}

namespace detail {
std::string NumberText(double v) {
  char text[32];
  // 1234567 becomes "1.23457e+06". Even with a sign and a three-digit exponent the result is far
  // shorter than the 32 bytes.
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}
}  // namespace detail

const TypeInfo* Registry::Find(std::string_view name) {
  auto& s = S();
  auto it = s.byName.find(name);
  return it == s.byName.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::Find(std::type_index type) {
  auto& s = S();
  auto it = s.byType.find(type);
  return it == s.byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::All() {
  std::vector<const TypeInfo*> out;
  // The map's order makes the list sorted by name.
  for (auto& [name, info] : S().byName) out.push_back(info.get());
  return out;
}

TypeInfo& Registry::NewType(std::string name, std::type_index type) {
  auto& s = S();
  if (s.byName.count(name)) Log::Warn("registry: type \"", name, "\" registered twice; the last one counts");
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->type = type;
  // Taken before the move empties info. The TypeInfo stays at this heap address however the maps
  // grow.
  TypeInfo* raw = info.get();
  s.byName[name] = std::move(info);
  s.byType[type] = raw;
  return *raw;
}

void Registry::AddEnum(std::type_index type, EnumInfo info) { S().enums[type] = std::move(info); }

const EnumInfo* Registry::FindEnum(std::type_index type) {
  auto& s = S();
  auto it = s.enums.find(type);
  return it == s.enums.end() ? nullptr : &it->second;
}

namespace detail {
bool RegisterEnumNames(std::type_index type, std::string name, std::initializer_list<const char*> names) {
  EnumInfo info{std::move(name), {}};
  int value = 0;
  // Numbers follow list order from 0: "Sliding", "Swinging" become 0 and 1, so reordering the
  // names changes what they mean in files.
  for (const char* n : names) info.values.emplace_back(n, value++);
  Registry::AddEnum(type, std::move(info));
  // The result only gives TARVELO_ENUM a static bool to initialise, which is what makes the
  // registration run.
  return true;
}
}  // namespace detail

const OperationInfo* FindBindableOperation(std::string_view component, std::string_view operation) {
  if (component == "GameObject") return operation == kSetActive.name ? &kSetActive : nullptr;
  const TypeInfo* type = Registry::Find(component);
  if (!type || !type->isComponent) return nullptr;
  // Tested before the type's own operations, so a registered operation called SetEnabled is not
  // reached by name.
  if (operation == kSetEnabled.name) return &kSetEnabled;
  void* self = nullptr;
  return type->FindOperation(operation, self);
}

bool InvokeOperation(GameObject& target, std::string_view component, std::string_view operation,
                     const Value& argument, std::string* error) {
  auto fail = [&](std::string message) {
    if (error) *error = std::move(message);
    return false;
  };
  const std::string call = std::string(component) + "." + std::string(operation);
  // Checked apart from the operation so that the message can tell which of the two names is wrong.
  if (component != "GameObject") {
    const TypeInfo* type = Registry::Find(component);
    if (!type || !type->isComponent) return fail("unknown component \"" + std::string(component) + "\"");
  }
  const OperationInfo* op = FindBindableOperation(component, operation);
  if (!op) return fail("unknown operation \"" + std::string(operation) + "\" on " + std::string(component));
  // Must come before every std::get and op->call below, which assume the right alternative.
  if (!Fits(argument, op->arg)) {
    return fail(call + " takes " + ArgKindName(op->arg) + ", not " + (argument.index() == 0 ? "none" : ValueText(argument)));
  }
  // The built-in operations are recognised by address and handled here, because their call is
  // empty and invoking it would throw.
  if (op == &kSetActive) {
    target.SetActive(std::get<bool>(argument));
    return true;
  }
  Component* c = target.GetComponentByTypeName(component);
  if (!c) return fail("\"" + target.Path() + "\" has no component " + std::string(component));
  if (op == &kSetEnabled) {
    c->SetEnabled(std::get<bool>(argument));
    return true;
  }
  const TypeInfo* type = Registry::Find(component);
  // fromComponent gives a pointer to the registered type. The second FindOperation then moves self
  // to the base that declared the operation, since call casts it straight to that type.
  void* self = type->fromComponent(c);
  op = type->FindOperation(operation, self);
  op->call(self, argument);
  return true;
}

bool InvokeOperationFromText(GameObject& target, std::string_view component, std::string_view operation,
                             std::string_view argText, std::string* error) {
  auto fail = [&](std::string message) {
    if (error) *error = std::move(message);
    return false;
  };
  if (component != "GameObject" && !Registry::Find(component)) {
    return fail("unknown component \"" + std::string(component) + "\"");
  }
  const OperationInfo* op = FindBindableOperation(component, operation);
  if (!op) return fail("unknown operation \"" + std::string(operation) + "\" on " + std::string(component));
  const std::string call = std::string(component) + "." + std::string(operation);
  auto bad = [&] { return fail(call + " takes " + ArgKindName(op->arg) + ", not \"" + std::string(argText) + "\""); };
  const char* begin = argText.data();
  const char* end = argText.data() + argText.size();
  Value arg;
  switch (op->arg) {
    case ArgKind::None:
      if (!argText.empty()) return bad();
      break;
    case ArgKind::Int: {
      int v = 0;
      auto [p, ec] = std::from_chars(begin, end, v);
      // The whole text must be consumed: "12x" stops at x and "1.5" at the point, so both are
      // refused, as is a number too large for int.
      if (ec != std::errc() || p != end || argText.empty()) return bad();
      arg = v;
      break;
    }
    case ArgKind::Float: {
      float v = 0;
      auto [p, ec] = FloatFromChars(begin, end, v);
      if (ec != std::errc() || p != end || argText.empty()) return bad();
      arg = v;
      break;
    }
    case ArgKind::Bool:
      if (argText == "true") {
        arg = true;
      } else if (argText == "false") {
        arg = false;
      } else {
        return bad();
      }
      break;
    case ArgKind::Text: arg = std::string(argText); break;
    case ArgKind::Object: {
      GameObject* object = nullptr;
      // Empty text and "none" both pass a null object on purpose; any other name must be found.
      if (!argText.empty() && argText != "none") {
        if (Scene* active = SceneManager::ActiveScene()) object = active->Find(argText, true);
        // Fallback for when the active scene lacks the object or no scene is active.
        if (!object) object = FindObject(argText, true);
        if (!object) return fail(call + ": no object \"" + std::string(argText) + "\" in the active scene");
      }
      arg = Handle<GameObject>(object);
      break;
    }
  }
  return InvokeOperation(target, component, operation, arg, error);
}

void BoundCall::Call(const Value& arg) const {
  // A tag takes precedence over target. Each tagged object is called in turn, and a failure on one
  // is logged without stopping the rest.
  if (!targetTag.empty()) {
    // Objects of that tag without the component are no target of this call.
    for (GameObject* tagged : FindObjectsWithTag(targetTag, true)) {
      if (component != "GameObject" && !tagged->GetComponentByTypeName(component)) continue;
      std::string error;
      if (!InvokeOperation(*tagged, component, operation, arg, &error)) Log::Error("binding ", Description(), ": ", error);
    }
    return;
  }
  GameObject* object = target.Get();
  if (!object) return;  // the target is gone: the step is skipped
  std::string error;
  if (!InvokeOperation(*object, component, operation, arg, &error)) Log::Error("binding ", Description(), ": ", error);
}

std::string BoundCall::Description() const {
  // With tag "door", component Door, operation Lock and a stored true, this gives "tag door
  // Door.Lock(true)". An argument taken from the event shows as "event", since its value is not
  // known here.
  std::string text = !targetTag.empty() ? "tag " + targetTag : target ? target->Path() : std::string("(none)");
  text += " " + component + "." + operation + "(" + (passEventArgument ? "event" : ValueText(argument)) + ")";
  return text;
}

}  // namespace tarvelo

/*
 * Converts between JSON values and the typed fields of engine objects, in both directions. Reading
 * goes through ReadFields, which finds the registered field for each key and calls its read
 * function; ReadRecord leads back into ReadFields for a registered record type, and WriteFields
 * with WriteRecord mirror this for writing. The ReadContext is shared by the whole walk: it holds
 * the place being read, the objects that references may name and the list of messages. Bad input
 * is reported as a message with its place, and reading goes on where it can. Code that must know
 * whether a step failed compares ErrorCount before and after it, because a null result can also be
 * a valid reference.
 */
#include "engine/data/FieldIO.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/Transform.h"
#include "engine/data/Content.h"
#include "engine/data/Registry.h"

namespace tarvelo {

// The first object with a path stays in byPath and a second one only marks the path as ambiguous.
// ResolveObject looks at that mark first, so a shared path is refused instead of quietly meaning
// whichever object was added first.
void ObjectIndex::Add(const std::string& path, GameObject* object) {
  auto [it, fresh] = byPath.emplace(path, object);
  if (!fresh) ambiguous.insert(path);
}

// Builds the place from the outside in. Segments with an index of 0 or more print in brackets and
// the others as a dotted name, so field "points" followed by index 2 of type Path gives "file:
// object: Path.points[2]". The object path is left out when it is empty.
std::string ReadContext::Location() const {
  std::string text = file;
  if (!objectPath.empty()) text += ": " + objectPath;
  text += ": " + typeName;
  for (auto& seg : where) {
    if (seg.index >= 0) {
      text += "[" + std::to_string(seg.index) + "]";
    } else {
      text += ".";
      text += seg.name;
    }
  }
  return text;
}

void ReadContext::Error(std::string_view message) {
  // Without a list the message is dropped, and the location text is not built either.
  if (errors) errors->push_back(Location() + ": " + std::string(message));
}

namespace {
// A short quotation of a value for messages.
std::string Quote(const JsonValue& j) {
  std::string text = j.dump(48);
  // The cut text is 37 characters plus three dots, so a quotation never passes 40.
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

std::string Got(const JsonValue& j) { return std::string(", got ") + detail::JsonKindName(j) + " " + Quote(j); }

}  // namespace

// Turns null, a path text or {"template": name} into an object. Null in the JSON gives a null
// pointer without a message, while every failure gives a null pointer with one, so callers must
// look at ErrorCount to tell them apart.
GameObject* ReadContext::ResolveObject(const JsonValue& j) {
  if (j.is_null()) return nullptr;
  if (j.is_string()) {
    const std::string path(j.str());
    // No index of objects means that a resource is being read, and paths have nothing to be looked
    // up in there.
    if (!objects) {
      Error("a resource cannot refer to scene objects (\"" + path + "\")");
      return nullptr;
    }
    if (objects->ambiguous.count(path)) {
      Error("ambiguous reference \"" + path + "\": several objects have this path");
      return nullptr;
    }
    auto it = objects->byPath.find(path);
    if (it == objects->byPath.end()) {
      Error("dangling reference \"" + path + "\": no such object");
      return nullptr;
    }
    return it->second;
  }
  // The size test makes "template" the only key allowed, so an object with further keys is refused
  // rather than having them ignored.
  if (j.is_object() && j.size() == 1 && j["template"].is_string()) return ResolveTemplate(j["template"].str());
  Error("expected an object path or {\"template\": name}" + Got(j));
  return nullptr;
}

GameObject* ReadContext::ResolveTemplate(std::string_view templateName) {
  const std::string name(templateName);
  // The name becomes part of a file path, so it is checked before the library sees it.
  if (!content || !detail::SafeName(name)) {
    Error("missing template \"" + name + "\"");
    return nullptr;
  }
  const size_t before = ErrorCount();
  GameObject* root = content->Template(name, errors);
  // The library gives its messages only on the first failure of a template. A later reference to
  // the same broken template adds none, so this branch reports it here and asks whether the file
  // exists to choose the wording.
  if (!root && ErrorCount() == before) {
    Error(content->TemplateFileExists(name) ? "template \"" + name + "\" does not load"
                                            : "missing template \"" + name + "\"");
  } else if (!root) {
    // The messages just added tell what is wrong inside the template; this one adds the place that
    // refers to it.
    Error("template \"" + name + "\" does not load");
  }
  return root;
}

// The reverse of ResolveObject. Only the root of a loaded template has a template name; any other
// object, including a child inside a template, is written as its path.
Json WriteContext::ObjectRef(const GameObject* object) const {
  if (!object) return nullptr;
  if (content) {
    std::string name = content->TemplateName(object);
    if (!name.empty()) return Json{{"template", name}};
  }
  return object->Path();
}

namespace detail {

// Accepts relative names with forward slashes whose parts are neither empty, "." nor "..", which
// keeps a name below its folder. Parts are compared whole: "Cars/..Old" passes, "Cars/../Old" and
// "Cars//Old" do not. Backslashes are refused because some platforms treat them as separators, and
// a zero byte because it would end the path early in C calls.
bool SafeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    if (slash == std::string_view::npos) slash = name.size();
    const std::string_view part = name.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = slash + 1;
  }
  return name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

const char* JsonKindName(const JsonValue& j) {
  switch (j.type()) {
    case JsonType::Null: return "null";
    case JsonType::Bool: return "a bool";
    case JsonType::Integer:
    case JsonType::Unsigned: return "a whole number";
    case JsonType::Decimal: return "a decimal";
    case JsonType::String: return "a text";
    case JsonType::Array: return "a list";
    case JsonType::Object: return "an object";
  }
  // Reached only if type() holds none of the listed kinds.
  return "a value";
}

// Reads a whole number between lo and hi, and leaves out alone on failure. The range must include
// zero, because an unsigned value is compared with hi only.
bool ReadInteger(const JsonValue& j, long long& out, long long lo, long long hi, ReadContext& ctx) {
  if (j.is_number_unsigned()) {
    const auto v = j.AsUnsigned();
    // Compared as unsigned before the cast: a value above the long long range would otherwise turn
    // negative and could slip under hi. With int limits, 3000000000 is refused here because it is
    // above 2147483647.
    if (v > static_cast<unsigned long long>(hi)) {
      ctx.Error("whole number " + Quote(j) + " out of range");
      return false;
    }
    out = static_cast<long long>(v);
    return true;
  }
  if (j.is_number_integer()) {
    const auto v = j.AsInteger();
    if (v < lo || v > hi) {
      ctx.Error("whole number " + Quote(j) + " out of range");
      return false;
    }
    out = v;
    return true;
  }
  ctx.Error("expected a whole number" + Got(j));
  return false;
}

bool ReadDecimal(const JsonValue& j, double& out, ReadContext& ctx) {
  if (!j.is_number()) {
    ctx.Error("expected a decimal" + Got(j));
    return false;
  }
  out = j.AsDouble();
  return true;
}

// Tested as a double because casting a double outside the float range is undefined behaviour. 1e39
// fails, as the largest float is about 3.4e38. Callers must make sure first that the value is a
// number.
bool FitsFloat(const JsonValue& j) { return std::fabs(j.AsDouble()) <= static_cast<double>(std::numeric_limits<float>::max()); }

bool ReadFloatValue(const JsonValue& j, float& out, ReadContext& ctx) {
  double v = 0;
  if (!ReadDecimal(j, v, ctx)) return false;
  if (!FitsFloat(j)) {
    ctx.Error("decimal " + Quote(j) + " out of range");
    return false;
  }
  out = static_cast<float>(v);
  return true;
}

bool ReadBool(const JsonValue& j, bool& out, ReadContext& ctx) {
  if (!j.is_boolean()) {
    ctx.Error("expected a bool (true or false)" + Got(j));
    return false;
  }
  out = j.AsBool();
  return true;
}

bool ReadString(const JsonValue& j, std::string& out, ReadContext& ctx) {
  if (!j.is_string()) {
    ctx.Error("expected a text" + Got(j));
    return false;
  }
  out = j.AsString();
  return true;
}

// Takes a name, matched exactly, or a number. Without a registered enumeration no name can match,
// so texts are refused while any number in int range is accepted.
bool ReadEnum(const JsonValue& j, std::type_index type, int& out, ReadContext& ctx) {
  const EnumInfo* info = Registry::FindEnum(type);
  if (j.is_string()) {
    const std::string name(j.str());
    if (info) {
      for (auto& [n, v] : info->values) {
        if (n == name) {
          out = v;
          return true;
        }
      }
    }
    std::string names;
    if (info) {
      for (auto& [n, v] : info->values) names += (names.empty() ? "" : ", ") + n;
    }
    ctx.Error("unknown value \"" + name + "\" of " + (info ? info->name : std::string("an enumeration")) +
              (names.empty() ? "" : " (one of " + names + ")"));
    return false;
  }
  if (j.is_number_integer()) {
    long long v = 0;
    if (!ReadInteger(j, v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), ctx)) return false;
    // An enumeration registered without values has nothing to compare with, so its numbers are
    // checked for int range only.
    if (info && !info->values.empty()) {
      bool known = false;
      for (auto& value : info->values) known = known || value.second == v;
      if (!known) {
        ctx.Error("value " + std::to_string(v) + " is not one of " + info->name);
        return false;
      }
    }
    out = static_cast<int>(v);
    return true;
  }
  ctx.Error(std::string("expected a name or number of ") + (info ? info->name : "an enumeration") + Got(j));
  return false;
}

// Writes the first name registered for the value, so of two names with the same number the earlier
// one ends up in the file. A value without a name is written as its number.
Json WriteEnum(std::type_index type, int value) {
  if (const EnumInfo* info = Registry::FindEnum(type)) {
    for (auto& [n, v] : info->values) {
      if (v == value) return n;
    }
  }
  return value;
}

// A negative exactSize accepts any length; zero accepts only an empty list.
bool CheckArray(const JsonValue& j, ReadContext& ctx, long exactSize) {
  if (!j.is_array()) {
    ctx.Error("expected a list" + Got(j));
    return false;
  }
  if (exactSize >= 0 && j.size() != static_cast<size_t>(exactSize)) {
    ctx.Error("expected a list of " + std::to_string(exactSize) + " elements, got " + std::to_string(j.size()));
    return false;
  }
  return true;
}

bool CheckObject(const JsonValue& j, ReadContext& ctx) {
  if (!j.is_object()) {
    ctx.Error("expected an object" + Got(j));
    return false;
  }
  return true;
}

// Checks the shape, then every range, and writes only after both passed, so a failure never leaves
// out half filled.
bool ReadFloats(const JsonValue& j, float* out, size_t n, ReadContext& ctx) {
  bool ok = j.is_array() && j.size() == n;
  // The ok in the condition keeps the loop from indexing a value that is no list or has another
  // length.
  for (size_t i = 0; ok && i < n; ++i) ok = j[i].is_number();
  if (!ok) {
    ctx.Error("expected a list of " + std::to_string(n) + " numbers" + Got(j));
    return false;
  }
  for (size_t i = 0; i < n; ++i) {
    if (!FitsFloat(j[i])) {
      Where at(ctx, i);
      ctx.Error("decimal " + Quote(j[i]) + " out of range");
      return false;
    }
  }
  for (size_t i = 0; i < n; ++i) out[i] = j[i].AsFloat();
  return true;
}

Json FloatJson(float v) {
  if (!std::isfinite(v)) return nullptr;  // JSON has no infinities; nlohmann writes null anyway
  // Whole numbers are written without a decimal part, 3.0 as 3. The limit keeps the cast well
  // inside the range of long long; bigger values take the path below.
  if (v == std::floor(v) && std::fabs(v) < 1e9f) return static_cast<long long>(v);
  char text[32];
  // to_chars gives the shortest text that reads back as the same float, and parsing that text as a
  // double keeps the file short: 0.1f is written as 0.1, where a direct cast would give
  // 0.10000000149011612.
  auto [end, ec] = std::to_chars(text, text + sizeof text, v);
  if (ec != std::errc()) return static_cast<double>(v);
  return std::strtod(std::string(text, end).c_str(), nullptr);
}

Json WriteFloats(const float* in, size_t n) {
  Json list = Json::array();
  for (size_t i = 0; i < n; ++i) list.push_back(FloatJson(in[i]));
  return list;
}

bool ReadColor(const JsonValue& j, Color& out, ReadContext& ctx) {
  if (j.is_string()) {
    const std::string_view s = j.str();
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
    // Alpha starts at 255, so "#rrggbb" without the last pair is opaque.
    unsigned bytes[4] = {0, 0, 0, 255};
    for (size_t i = 1; ok && i < s.size(); ++i) {
      const char c = s[i];
      unsigned digit = 0;
      if (c >= '0' && c <= '9') {
        digit = static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<unsigned>(c - 'A' + 10);
      } else {
        ok = false;
      }
      // The first digit of a pair sets the high half and the second adds the low half. For
      // "#ff8000", the pair "ff" gives 15 * 16 = 240 and then 240 + 15 = 255, and "80" gives 128,
      // so the colour is about (1, 0.5, 0, 1).
      bytes[(i - 1) / 2] = ((i - 1) % 2 == 0) ? digit * 16 : bytes[(i - 1) / 2] + digit;
    }
    if (ok) {
      out = Color(static_cast<float>(bytes[0]) / 255.f, static_cast<float>(bytes[1]) / 255.f,
                  static_cast<float>(bytes[2]) / 255.f, static_cast<float>(bytes[3]) / 255.f);
      return true;
    }
  } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    bool ok = true;
    for (const JsonValue v : j) ok = ok && v.is_number() && FitsFloat(v);
    if (ok) {
      // List components are taken as they stand, not divided by 255 and not limited to 1.
      out = Color(j[0].AsFloat(), j[1].AsFloat(), j[2].AsFloat(), j.size() == 4 ? j[3].AsFloat() : 1.f);
      return true;
    }
  }
  ctx.Error("expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]" + Got(j));
  return false;
}

bool ReadRotation(const JsonValue& j, glm::quat& out, ReadContext& ctx) {
  float v[3];
  // Checked before ReadFloats so that a wrong shape gets a message that speaks of degrees;
  // ReadFloats then reports elements that are not numbers or are out of range.
  if (!j.is_array() || j.size() != 3) {
    ctx.Error("expected a rotation [x, y, z] in degrees" + Got(j));
    return false;
  }
  if (!ReadFloats(j, v, 3, ctx)) return false;
  out = Transform::FromEuler(glm::vec3(v[0], v[1], v[2]));
  return true;
}

Json WriteRotation(const glm::quat& q) {
  // Degrees through a quaternion and back pick up float noise (10 comes back 9.999998): a
  // ten-thousandth of a degree is far below anything visible and keeps files stable.
  const glm::vec3 e = Transform::ToEuler(q);
  float v[3] = {e.x, e.y, e.z};
  for (float& x : v) {
    // 9.999998 becomes 99999.98, rounds to 100000 and comes back as 10, which FloatJson then
    // writes as a whole number.
    x = std::round(x * 1e4f) / 1e4f;
    if (x == 0) x = 0;  // no -0
  }
  return WriteFloats(v, 3);
}

// Fields absent from the JSON keep what self already holds, so the caller decides the defaults by
// what it passes in. A bad field does not stop the others, so one pass reports as many problems as
// it can.
void ReadFields(const JsonValue& j, const TypeInfo& info, void* self, ReadContext& ctx) {
  if (!CheckObject(j, ctx)) return;
  const size_t before = ctx.ErrorCount();
  // A few unknown fields are named one by one; an object of a million is one more message, not
  // a million (the messages would cost more than the file).
  constexpr size_t kUnknownNamed = 20;
  size_t unknown = 0;
  for (auto it = j.begin(); it != j.end(); ++it) {
    // Set again for every key: FindField is handed owner and may change it, and the read below
    // must use what it then holds.
    void* owner = self;
    const FieldInfo* field = info.FindField(it.key(), owner);
    if (!field) {
      // Counting goes on past the limit, so 25 unknown fields give 20 single messages and one that
      // says 5 more.
      if (++unknown <= kUnknownNamed) ctx.Error("unknown field \"" + std::string(it.key()) + "\" of " + info.name);
      continue;
    }
    Where at(ctx, field->name);
    field->read(it.value(), owner, ctx);
  }
  if (unknown > kUnknownNamed) {
    ctx.Error("and " + std::to_string(unknown - kUnknownNamed) + " more unknown fields of " + info.name);
  }
  // Limits are checked on what was read; a field that did not read already has its message.
  if (ctx.ErrorCount() == before) info.Check(self, ctx);
}

void ReadFields(const Json& j, const TypeInfo& info, void* self, ReadContext& ctx) {
  JsonDocument doc;
  // Invalid UTF-8 is replaced in the dump, because the default handler of nlohmann would throw.
  if (!doc.Parse(j.dump(-1, ' ', false, Json::error_handler_t::replace))) {
    ctx.Error("unreadable value");
    return;
  }
  ReadFields(doc.Root(), info, self, ctx);
}

// Writes a freshly created object first and then self, and keeps only the fields whose JSON
// differs. Comparing the written form means that differences lost in writing, such as rotation
// noise, do not count as changes.
Json WriteFields(const TypeInfo& info, const void* self, const WriteContext& ctx) {
  std::shared_ptr<void> defaults = info.create();
  std::vector<Json> defaultValues;
  info.ForEachField(defaults.get(), [&](const FieldInfo& f, const void* owner) { defaultValues.push_back(f.write(owner, ctx)); });
  Json out = Json::object();
  size_t i = 0;
  info.ForEachField(self, [&](const FieldInfo& f, const void* owner) {
    Json value = f.write(owner, ctx);
    // The two walks are matched by position alone, so ForEachField must visit the same fields in
    // the same order for both objects, and i must advance for skipped fields too.
    if (value != defaultValues[i++]) out[f.name] = std::move(value);
  });
  return out;
}

void ReadRecord(const JsonValue& j, void* out, std::type_index type, ReadContext& ctx) {
  const TypeInfo* info = Registry::Find(type);
  if (!info) {
    ctx.Error(std::string("the record type ") + type.name() + " is not registered");
    return;
  }
  ReadFields(j, *info, out, ctx);
}

Json WriteRecord(const void* in, std::type_index type, const WriteContext& ctx) {
  const TypeInfo* info = Registry::Find(type);
  return info ? WriteFields(*info, in, ctx) : Json::object();
}

// ok tells a deliberate null (true) from a failure (false), since both return a null pointer.
const void* ReadResourceRef(const JsonValue& j, std::type_index type, ReadContext& ctx, bool& ok) {
  ok = false;
  if (j.is_null()) {
    ok = true;
    return nullptr;
  }
  if (!j.is_string()) {
    ctx.Error("expected a resource name" + Got(j));
    return nullptr;
  }
  const std::string name(j.str());
  const TypeInfo* wanted = Registry::Find(type);
  const std::string wantedName = wanted ? wanted->name : type.name();
  if (!ctx.content || !detail::SafeName(name)) {
    ctx.Error("missing resource \"" + name + "\"");
    return nullptr;
  }
  std::string actual;
  bool exists = false;
  const size_t before = ctx.ErrorCount();
  const void* resource = ctx.content->Resource(name, type, ctx.errors, &actual, &exists);
  if (resource) {
    ok = true;
    return resource;
  }
  if (!exists) {
    ctx.Error("missing resource \"" + name + "\"");
  } else if (!actual.empty() && actual != wantedName) {
    // Only when the file exists and its type is another one; an empty actual means that the type
    // is not known.
    ctx.Error("resource \"" + name + "\" is a " + actual + ", expected a " + wantedName);
  } else if (ctx.ErrorCount() == before) {
    // Added only when loading left no message of its own, so a failure is never silent and not
    // reported twice.
    ctx.Error("resource \"" + name + "\" does not load");
  }
  return nullptr;
}

Json WriteResourceRef(const void* resource, const WriteContext& ctx) {
  if (!resource || !ctx.content) return nullptr;
  std::string name = ctx.content->ResourceName(resource);
  if (name.empty()) return nullptr;
  return name;
}

std::shared_ptr<void> SharedResource(const void* resource, ReadContext& ctx) {
  if (!resource || !ctx.content) return nullptr;
  return ctx.content->SharedResource(resource);
}

void MissingComponent(const JsonValue& j, std::string_view typeName, ReadContext& ctx) {
  ctx.Error("wrong reference " + Quote(j) + ": the object has no component " + std::string(typeName));
}

// Appends each good binding to out and skips bad ones, so out may be partly filled when this
// returns false. An unknown key also makes the result false, though its binding is still read.
bool ReadBindings(const JsonValue& j, std::vector<BoundCall>& out, ArgKind eventArg, ReadContext& ctx) {
  if (!CheckArray(j, ctx)) return false;
  const size_t before = ctx.ErrorCount();
  for (size_t i = 0; i < j.size(); ++i) {
    Where at(ctx, i);
    const JsonValue b = j[i];
    if (!CheckObject(b, ctx)) continue;
    for (auto it = b.begin(); it != b.end(); ++it) {
      const std::string_view key = it.key();
      if (key != "target" && key != "component" && key != "operation" && key != "argument") {
        ctx.Error("unknown key \"" + std::string(key) + "\" in a binding (target, component, operation, argument)");
      }
    }
    if (!b.contains("target") || !b.contains("component") || !b.contains("operation")) {
      ctx.Error("a binding needs a target, a component and an operation");
      continue;
    }
    BoundCall call;
    {
      Where w(ctx, "target");
      const size_t mark = ctx.ErrorCount();
      GameObject* target = ctx.ResolveObject(b["target"]);
      // A failed reference already has its message; only an explicit null goes on to the one
      // below.
      if (ctx.ErrorCount() != mark) continue;
      if (!target) {
        ctx.Error("a binding needs a target object");
        continue;
      }
      call.target = target;
    }
    const JsonValue comp = b["component"];
    const JsonValue op = b["operation"];
    if (!comp.is_string() || !op.is_string()) {
      ctx.Error("component and operation are texts");
      continue;
    }
    call.component = comp.AsString();
    call.operation = op.AsString();
    // "GameObject" names the object itself and is not looked up as a component, so this check and
    // the one on the target skip it.
    if (call.component != "GameObject") {
      const TypeInfo* type = Registry::Find(call.component);
      if (!type || !type->isComponent) {
        Where w(ctx, "component");
        ctx.Error("unknown component \"" + call.component + "\"");
        continue;
      }
    }
    const OperationInfo* info = FindBindableOperation(call.component, call.operation);
    if (!info) {
      Where w(ctx, "operation");
      ctx.Error("unknown operation \"" + call.operation + "\" on " + call.component);
      continue;
    }
    if (call.component != "GameObject" && !call.target->GetComponentByTypeName(call.component)) {
      Where w(ctx, "target");
      ctx.Error("\"" + call.target->Path() + "\" has no component " + call.component);
      continue;
    }
    const std::string name = call.component + "." + call.operation;
    if (!b.contains("argument")) {
      if (info->arg != ArgKind::None) {
        // With no argument given, the event's own value is passed at call time, which needs
        // exactly the same kind. An operation that takes a Float on an event that sends an Int is
        // refused, as nothing is converted.
        if (eventArg != info->arg) {
          ctx.Error(name + " takes " + ArgKindName(info->arg) + ": give it an \"argument\"");
          continue;
        }
        call.passEventArgument = true;
      }
      out.push_back(std::move(call));
      continue;
    }
    Where w(ctx, "argument");
    const JsonValue a = b["argument"];
    const std::string wrong = name + " takes " + ArgKindName(info->arg) + Got(a);
    // Inside this switch, continue goes on to the next binding and drops this one, while break
    // leads to the push_back below.
    switch (info->arg) {
      case ArgKind::None: ctx.Error(name + " takes no argument"); continue;
      case ArgKind::Int: {
        long long v = 0;
        if (!a.is_number_integer()) {
          ctx.Error(wrong);
          continue;
        }
        if (!ReadInteger(a, v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), ctx)) continue;
        call.argument = static_cast<int>(v);
        break;
      }
      case ArgKind::Float:
        if (!a.is_number() || !FitsFloat(a)) {
          ctx.Error(wrong);
          continue;
        }
        call.argument = a.AsFloat();
        break;
      case ArgKind::Bool:
        if (!a.is_boolean()) {
          ctx.Error(wrong);
          continue;
        }
        call.argument = a.AsBool();
        break;
      case ArgKind::Text:
        if (!a.is_string()) {
          ctx.Error(wrong);
          continue;
        }
        call.argument = a.AsString();
        break;
      case ArgKind::Object: {
        // Null is allowed here as an explicit "no object", which WriteBinding produces for an
        // empty handle.
        if (!a.is_null() && !a.is_string() && !a.is_object()) {
          ctx.Error(wrong);
          continue;
        }
        const size_t mark = ctx.ErrorCount();
        GameObject* object = ctx.ResolveObject(a);
        if (ctx.ErrorCount() != mark) continue;
        call.argument = Handle<GameObject>(object);
        break;
      }
    }
    out.push_back(std::move(call));
  }
  return ctx.ErrorCount() == before;
}

Json WriteBinding(const BoundCall& call, const WriteContext& ctx) {
  Json b = {{"target", ctx.ObjectRef(call.target.Get())}, {"component", call.component}, {"operation", call.operation}};
  // Leaving the argument out is what makes ReadBindings set passEventArgument again.
  if (call.passEventArgument) return b;
  const Value& v = call.argument;
  // A variant holds one alternative at a time, so at most one of these tests matches; a call whose
  // operation takes nothing gets no "argument" key.
  if (auto* i = std::get_if<int>(&v)) b["argument"] = *i;
  if (auto* f = std::get_if<float>(&v)) b["argument"] = *f;
  if (auto* x = std::get_if<bool>(&v)) b["argument"] = *x;
  if (auto* s = std::get_if<std::string>(&v)) b["argument"] = *s;
  if (auto* h = std::get_if<Handle<GameObject>>(&v)) b["argument"] = ctx.ObjectRef(h->Get());
  return b;
}

}  // namespace detail
}  // namespace tarvelo

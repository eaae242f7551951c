// Copies carry every setting: for each type the game registers, every registered field is given
// a value other than its default through the registry (a scene file for components, the record
// reader for records), the thing is copied the way a template copy copies it, and every field of
// the copy is compared with the original. References into a template must point into the copy.
// A new component or a new field takes part without anything added here.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/data/Content.h"
#include "engine/data/Registry.h"
#include "tests/engine/data/DataTestSupport.h"

namespace tarvelo::test {

// A component whose copy forgets a field: the check must catch it.
class ForgetfulCopy : public Component {
  TARVELO_COMPONENT(ForgetfulCopy)
 public:
  int kept = 0;
  int forgotten = 0;
  ForgetfulCopy() = default;
  ForgetfulCopy(const ForgetfulCopy& other) : Component(other), kept(other.kept) {}
};

TARVELO_REGISTER(ForgetfulCopy) { TARVELO_FIELDS(kept, forgotten); }

namespace {

// Types that cannot take part, and why.
const std::map<std::string, std::string, std::less<>> kLeftOut = {
    {"ForgetfulCopy", "copies wrongly on purpose; CopyCheck.FindsAForgottenField expects the check to catch it"},
};

constexpr const char* kRoot = "Tpl";      // the template the samples live in
constexpr const char* kCopyRoot = "Copy";  // its copy, renamed so references show where they point

// Builds values that differ from a field's default, from the field's shape alone, and the
// objects and resources those values refer to.
class Samples {
 public:
  explicit Samples(const TempContent& dir) : dir_(dir) {}

  std::vector<std::string> problems;
  std::set<std::string> fixed;  // "Type.field" of fields that can hold only their default

  Json Fields(const TypeInfo& info, const void* defaults, int depth = 0) {
    Json out = Json::object();
    const WriteContext ctx{&CurrentContent()};
    info.ForEachField(defaults, [&](const FieldInfo& f, const void* owner) {
      const std::string where = info.name + "." + f.name;
      Json value = Value(*f.shape, f.write(owner, ctx), where, depth);
      if (!fixed.count(where)) out[f.name] = std::move(value);
    });
    return out;
  }

  // The template's children: one plain object and one per component type that is referred to.
  Json Children() const {
    Json children = Json::array({Json{{"name", "Ref"}}});
    for (const std::string& type : componentHolders_) {
      children.push_back({{"name", "With" + type}, {"components", Json::array({Json{{"type", type}}})}});
    }
    return children;
  }

 private:
  Json Value(const FieldShape& s, const Json& def, const std::string& where, int depth) {
    using K = FieldShape::Kind;
    switch (s.kind) {
      case K::Bool: return !(def.is_boolean() && def.get<bool>());
      case K::Integer: {
        if (def.is_number_unsigned() && def.get<unsigned long long>() > static_cast<unsigned long long>(s.max)) {
          return def.get<unsigned long long>() - 1;
        }
        const long long v = def.is_number() ? def.get<long long>() : 0;
        return v < s.max ? v + 1 : v - 1;
      }
      case K::Decimal: {
        // Another value, within the range a field of 0..1 (a volume) declares too.
        const double v = def.is_number() ? def.get<double>() : 0.0;
        return v >= 1 ? v - 0.25 : v + 1.25;
      }
      case K::Text: return def.is_string() && !def.get<std::string>().empty() ? def.get<std::string>() + " copied" : "copied";
      case K::Enum: {
        const EnumInfo* e = Registry::FindEnum(s.type);
        for (auto& [name, value] : e ? e->values : std::vector<std::pair<std::string, int>>{}) {
          if (!(def.is_string() && def.get<std::string>() == name) && !(def.is_number() && def.get<int>() == value)) {
            return name;
          }
        }
        // An enumeration of one value: no file can give another, so no copy can lose it.
        fixed.insert(where);
        return nullptr;
      }
      case K::Color: {
        Json c = Json::array();
        for (size_t i = 0; i < 4; ++i) {
          const double v = def.is_array() && i < def.size() ? def[i].get<double>() : 0.0;
          c.push_back(v < 0.5 ? v + 0.25 : v - 0.25);
        }
        return c;
      }
      case K::Vec2:
      case K::Vec3: {
        Json v = Json::array();
        for (size_t i = 0; i < (s.kind == K::Vec2 ? 2u : 3u); ++i) {
          v.push_back((def.is_array() && i < def.size() ? def[i].get<double>() : 0.0) + 1.5);
        }
        return v;
      }
      case K::Rotation: return def == Json::array({10, 20, 30}) ? Json::array({-10, 5, 40}) : Json::array({10, 20, 30});
      case K::List:
      case K::Array:
      case K::Table: return Elements(s, def, where, depth);
      case K::Record: return Record(s.type, where, depth);
      case K::ObjectRef:
      case K::TransformRef: return std::string(kRoot) + "/Ref";
      case K::ComponentRef: {
        const std::string holder = ComponentHolder(s);
        if (holder.empty()) {
          problems.push_back(where + ": no registered component fits the reference");
          return nullptr;
        }
        componentHolders_.insert(holder);
        return std::string(kRoot) + "/With" + holder;
      }
      case K::ResourceRef: {
        const TypeInfo* type = Registry::Find(s.type);
        if (!type) {
          problems.push_back(where + ": the resource type is not registered");
          return nullptr;
        }
        dir_.Write("resources/Samples/" + type->name + ".json", Json{{"type", type->name}}.dump());
        return "Samples/" + type->name;
      }
      case K::Event:
        return Json::array({Json{{"target", std::string(kRoot) + "/Ref"},
                                 {"component", "GameObject"},
                                 {"operation", "SetActive"},
                                 {"argument", true}}});
    }
    return def;
  }

  // Lists and tables get two elements where the default has none; otherwise each element changes.
  Json Elements(const FieldShape& s, const Json& def, const std::string& where, int depth) {
    const FieldShape& e = *s.element;
    if (s.kind == FieldShape::Kind::Table) {
      Json out = Json::object();
      if (def.is_object() && !def.empty()) {
        for (auto it = def.begin(); it != def.end(); ++it) out[it.key()] = Value(e, it.value(), where + "." + it.key(), depth);
      } else {
        out["first"] = Value(e, Blank(e), where + ".first", depth);
        out["second"] = Value(e, Blank(e), where + ".second", depth);
      }
      return out;
    }
    Json out = Json::array();
    const size_t n = s.kind == FieldShape::Kind::Array ? s.size : (def.is_array() && !def.empty() ? def.size() : 2);
    if (s.kind == FieldShape::Kind::List && depth > 2) return out;  // a tree of records stops here
    for (size_t i = 0; i < n; ++i) {
      const Json base = def.is_array() && i < def.size() ? def[i] : Blank(e);
      out.push_back(Value(e, base, where + "[" + std::to_string(i) + "]", depth + 1));
    }
    return out;
  }

  // How a value-initialised element is written (records are sampled from their own defaults).
  static Json Blank(const FieldShape& e) {
    using K = FieldShape::Kind;
    switch (e.kind) {
      case K::Bool: return false;
      case K::Integer:
      case K::Decimal: return 0;
      case K::Text: return "";
      case K::Enum: return 0;
      case K::Color: return Json::array({0, 0, 0, 0});
      case K::Vec2: return Json::array({0, 0});
      case K::Vec3:
      case K::Rotation: return Json::array({0, 0, 0});
      case K::List:
      case K::Array: return Json::array();
      case K::Table:
      case K::Record: return Json::object();
      case K::Event: return Json::array();
      default: return nullptr;
    }
  }

  Json Record(std::type_index type, const std::string& where, int depth) {
    const TypeInfo* info = Registry::Find(type);
    if (!info) {
      problems.push_back(where + ": the record type is not registered");
      return Json::object();
    }
    std::shared_ptr<void> defaults = info->create();
    return Fields(*info, defaults.get(), depth + 1);
  }

  // The registered component type a reference can point at: its own, else one derived from it.
  static std::string ComponentHolder(const FieldShape& s) {
    if (const TypeInfo* exact = Registry::Find(s.type); exact && exact->isComponent) return exact->name;
    for (const TypeInfo* t : Registry::All()) {
      if (!t->isComponent) continue;
      std::unique_ptr<Component> probe = t->createComponent();
      if (s.accepts(probe.get())) return t->name;
    }
    return "";
  }

  const TempContent& dir_;
  std::set<std::string> componentHolders_;
};

// Every string that names the template or something in it, renamed to the copy.
Json Rebased(const Json& j) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    const std::string root = kRoot;
    if (s == root || s.rfind(root + "/", 0) == 0) return kCopyRoot + s.substr(root.size());
    return j;
  }
  if (j.is_array() || j.is_object()) {
    Json out = j;
    for (auto it = out.begin(); it != out.end(); ++it) *it = Rebased(*it);
    return out;
  }
  return j;
}

// Compares every field of `copy` with `source`; a field whose sample did not take is reported too.
void CompareFields(const TypeInfo& info, const void* source, const void* copy, const void* defaults, bool rebase,
                   const std::set<std::string>& fixed, std::vector<std::string>& problems) {
  const WriteContext ctx{&CurrentContent()};
  std::vector<Json> defaultValues, copyValues;
  info.ForEachField(defaults, [&](const FieldInfo& f, const void* owner) { defaultValues.push_back(f.write(owner, ctx)); });
  info.ForEachField(copy, [&](const FieldInfo& f, const void* owner) { copyValues.push_back(f.write(owner, ctx)); });
  size_t i = 0;
  info.ForEachField(source, [&](const FieldInfo& f, const void* owner) {
    const Json original = f.write(owner, ctx);
    const Json expected = rebase ? Rebased(original) : original;
    if (original == defaultValues[i] && !fixed.count(info.name + "." + f.name)) problems.push_back(info.name + "." + f.name + ": the sample value did not take");
    if (!NearlyEqual(copyValues[i], expected)) {
      problems.push_back(info.name + "." + f.name + ": the copy has " + copyValues[i].dump() + ", expected " +
                         expected.dump());
    }
    ++i;
  });
}

// Problems of one component type: the template is a scene object with the component, copied with
// Instantiate as game code copies templates (inactive, so no hook changes a field first).
std::vector<std::string> CheckComponent(const TypeInfo& info) {
  TempContent dir;
  dir.Write("scenes.json", R"({"scenes": []})");
  SetContentDir(dir.Dir());
  Samples samples(dir);
  std::unique_ptr<Component> defaults = info.createComponent();
  const Json fields = samples.Fields(info, info.fromComponent(defaults.get()));
  std::vector<std::string> problems = samples.problems;
  const Json scene = {{"objects", Json::array({Json{{"name", kRoot},
                                                     {"active", false},
                                                     {"components", Json::array({Json{{"type", info.name}, {"fields", fields}}})},
                                                     {"children", samples.Children()}}})}};
  Loaded loaded = LoadText(CurrentContent(), scene.dump());
  for (const std::string& e : loaded.errors) problems.push_back("loading the sample: " + e);
  GameObject* source = loaded.Find(kRoot);
  if (!loaded.ok || !source) return problems;

  GameObject* copy = Instantiate(*source);
  copy->name = kCopyRoot;
  Component* original = source->GetComponentByTypeName(info.name);
  Component* copied = copy->GetComponentByTypeName(info.name);
  if (!copied) {
    problems.push_back("the copy has no " + info.name);
    return problems;
  }
  CompareFields(info, info.fromComponent(original), info.fromComponent(copied), info.fromComponent(defaults.get()),
                true, samples.fixed, problems);
  Destroy(copy);
  return problems;
}

// Problems of one record type: read through the registry, copied as a component copying it by value.
std::vector<std::string> CheckRecord(const TypeInfo& info) {
  TempContent dir;
  SetContentDir(dir.Dir());
  Samples samples(dir);
  std::shared_ptr<void> defaults = info.create();
  const Json fields = samples.Fields(info, defaults.get());
  std::vector<std::string> problems = samples.problems;
  const Json scene = {{"objects", Json::array({Json{{"name", kRoot}, {"active", false}, {"children", samples.Children()}}})}};
  Loaded loaded = LoadText(CurrentContent(), scene.dump());
  for (const std::string& e : loaded.errors) problems.push_back("loading the sample objects: " + e);
  if (!loaded.ok) return problems;

  ObjectIndex objects;
  for (const auto& object : loaded.scene->Objects()) objects.Add(object->Path(), object.get());
  std::vector<std::string> errors;
  ReadContext ctx;
  ctx.content = &CurrentContent();
  ctx.file = "sample";
  ctx.typeName = info.name;
  ctx.errors = &errors;
  ctx.objects = &objects;
  std::shared_ptr<void> source = info.create();
  detail::ReadFields(fields, info, source.get(), ctx);
  for (const std::string& e : errors) problems.push_back("reading the sample: " + e);
  std::shared_ptr<void> copy = info.copyRecord(source.get());
  CompareFields(info, source.get(), copy.get(), defaults.get(), false, samples.fixed, problems);
  return problems;
}

TEST(CopyCheck, EveryRegisteredTypeCopiesEveryField) {
  size_t components = 0, records = 0;
  for (const TypeInfo* info : Registry::All()) {
    if (kLeftOut.count(info->name)) continue;
    SCOPED_TRACE(info->name);
    const std::vector<std::string> problems = info->isComponent ? CheckComponent(*info) : CheckRecord(*info);
    EXPECT_TRUE(problems.empty()) << Joined(problems);
    ++(info->isComponent ? components : records);
  }
  // The game's own types are linked in: a registry of test types alone would prove nothing.
  EXPECT_NE(Registry::Find("GameController"), nullptr);
  EXPECT_NE(Registry::Find("VehicleController"), nullptr);
  EXPECT_GT(components, 0u);
  EXPECT_GT(records, 0u);
  for (const auto& [name, why] : kLeftOut) EXPECT_NE(Registry::Find(name), nullptr) << name << " is left out but not registered";
}

TEST(CopyCheck, FindsAForgottenField) {
  const TypeInfo* info = Registry::Find("ForgetfulCopy");
  ASSERT_NE(info, nullptr);
  const std::vector<std::string> problems = CheckComponent(*info);
  ASSERT_EQ(problems.size(), 1u) << Joined(problems);
  EXPECT_NE(problems[0].find("ForgetfulCopy.forgotten: the copy has 0"), std::string::npos) << problems[0];
}

}  // namespace
}  // namespace tarvelo::test

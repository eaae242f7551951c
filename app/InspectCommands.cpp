// Play-script checks of what an object shows and holds: expect-color (the colour its renderer
// draws) and expect-field (a registered field, as a scene file writes it).
#include <cmath>
#include <cstdio>
#include <string>

#include "app/PlayScript.h"
#include "engine/core/GameObject.h"
#include "engine/data/Content.h"
#include "engine/data/Registry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Text3D.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace tarvelo {
namespace {

// "#rrggbb", "#rrggbbaa" or "[r, g, b]" / "[r, g, b, a]" (0..1), as content files write colours.
bool ParseColor(const std::string& text, Color& out) {
  if (!text.empty() && text[0] == '#') {
    if (text.size() != 7 && text.size() != 9) return false;
    unsigned bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
      unsigned v = 0;
      if (std::sscanf(text.c_str() + i + 1, "%2x", &v) != 1) return false;
      bytes[i / 2] = v;
    }
    out = Color(static_cast<float>(bytes[0]) / 255.f, static_cast<float>(bytes[1]) / 255.f,
                static_cast<float>(bytes[2]) / 255.f, static_cast<float>(bytes[3]) / 255.f);
    return true;
  }
  const Json j = Json::parse(text, nullptr, false);
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
  for (const Json& v : j) {
    if (!v.is_number()) return false;
  }
  out = Color(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.f);
  return true;
}

std::string Hex(const Color& c) {
  auto byte = [](float v) { return static_cast<unsigned>(std::lround(std::fmin(std::fmax(v, 0.f), 1.f) * 255)); };
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
  return buffer;
}

// What is drawn at the object: its mesh's material (the shared one when it has one), else its
// UI image, its label or its 3D text.
bool DrawnColor(const GameObject& o, Color& out) {
  if (const auto* r = o.GetComponent<MeshRenderer>()) {
    out = r->Drawn().color;
    return true;
  }
  if (const auto* i = o.GetComponent<Image>()) {
    out = i->color;
    return true;
  }
  if (const auto* t = o.GetComponent<Text>()) {
    out = t->color;
    return true;
  }
  if (const auto* t = o.GetComponent<Text3D>()) {
    out = t->color;
    return true;
  }
  return false;
}

CommandResult ExpectColor(const ScriptLine& line) {
  if (auto r = Usage(line, 2, "expect-color PATH COLOR"); Failed(r)) return r;
  const std::string& path = line.words[1];
  GameObject* o = PlayScript::FindPath(path);
  if (!o) return CommandResult::Bad("no object \"" + path + "\"");
  Color want;
  if (!ParseColor(line.words[2], want)) {
    return CommandResult::Bad("\"" + line.words[2] + "\" is no colour (#rrggbb, #rrggbbaa or [r, g, b, a])");
  }
  Color have;
  if (!DrawnColor(*o, have)) return CommandResult::Bad("\"" + path + "\" draws nothing with a colour");
  // Within about one step of eight bits per channel.
  const float tolerance = 1.5f / 255;
  if (std::fabs(have.r - want.r) > tolerance || std::fabs(have.g - want.g) > tolerance ||
      std::fabs(have.b - want.b) > tolerance || std::fabs(have.a - want.a) > tolerance) {
    return CommandResult::Fail("\"" + path + "\" draws " + Hex(have) + ", expected " + Hex(want));
  }
  return CommandResult::Done();
}

// Numbers within 1e-4 (relative above 1), lists and objects element by element, the rest exactly.
bool Same(const Json& have, const Json& want) {
  if (have.is_number() && want.is_number()) {
    const double a = have.get<double>(), b = want.get<double>();
    return std::fabs(a - b) <= 1e-4 * std::fmax(1.0, std::fabs(b));
  }
  if (have.is_array() && want.is_array()) {
    if (have.size() != want.size()) return false;
    for (size_t i = 0; i < have.size(); ++i) {
      if (!Same(have[i], want[i])) return false;
    }
    return true;
  }
  if (have.is_object() && want.is_object()) {
    if (have.size() != want.size()) return false;
    for (auto it = want.begin(); it != want.end(); ++it) {
      if (!have.contains(it.key()) || !Same(have[it.key()], it.value())) return false;
    }
    return true;
  }
  return have == want;
}

// The value at a path of record fields and list indices ("customization.PrefKey",
// "wheels[1].radius") below a field written as `value` with `shape`. A record field a file
// leaves out (it has its default) reads as that default. False with a message when the path
// does not fit the shapes.
bool Descend(Json value, const FieldShape* shape, std::string_view rest, Json& out, std::string& why) {
  const WriteContext ctx{&CurrentContent()};
  while (!rest.empty()) {
    if (rest.front() == '[') {
      const size_t close = rest.find(']');
      long index = -1;
      if (close == std::string_view::npos || !PlayScript::ParseInt(std::string(rest.substr(1, close - 1)), index)) {
        why = "a list index is [N]";
        return false;
      }
      rest.remove_prefix(close + 1);
      if (!value.is_array() || index < 0 || static_cast<size_t>(index) >= value.size() || !shape->element) {
        why = "no element " + std::to_string(index);
        return false;
      }
      value = value[static_cast<size_t>(index)];
      shape = shape->element;
      continue;
    }
    if (rest.front() == '.') rest.remove_prefix(1);
    const size_t end = std::min(rest.find('.'), rest.find('['));
    const std::string name(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    const TypeInfo* info = shape->kind == FieldShape::Kind::Record ? Registry::Find(shape->type) : nullptr;
    if (!info) {
      why = "\"" + name + "\" is not inside a record";
      return false;
    }
    const std::shared_ptr<void> defaults = info->create();
    const FieldShape* found = nullptr;
    Json def;
    info->ForEachField(defaults.get(), [&](const FieldInfo& f, const void* owner) {
      if (f.name == name && !found) {
        found = f.shape;
        def = f.write(owner, ctx);
      }
    });
    if (!found) {
      why = "no field \"" + name + "\" in " + info->name;
      return false;
    }
    value = value.is_object() && value.contains(name) ? value[name] : def;
    shape = found;
  }
  out = std::move(value);
  return true;
}

CommandResult ExpectField(const ScriptLine& line) {
  if (auto r = Usage(line, 4, "expect-field PATH COMPONENT FIELD VALUE"); Failed(r)) return r;
  const std::string& path = line.words[1];
  const std::string& type = line.words[2];
  const std::string& fieldPath = line.words[3];
  GameObject* o = PlayScript::FindPath(path);
  if (!o) return CommandResult::Bad("no object \"" + path + "\"");
  Component* c = o->GetComponentByTypeName(type);
  const TypeInfo* info = Registry::Find(type);
  if (!c || !info || !info->fromComponent) return CommandResult::Bad("\"" + path + "\" has no " + type);
  const size_t end = std::min(fieldPath.find('.'), fieldPath.find('['));
  const std::string top = fieldPath.substr(0, end);
  void* self = info->fromComponent(c);
  const FieldInfo* field = info->FindField(top, self);
  if (!field) return CommandResult::Bad(type + " has no field \"" + top + "\"");
  Json have;
  std::string why;
  if (!Descend(field->write(self, WriteContext{&CurrentContent()}), field->shape,
               end == std::string::npos ? std::string_view() : std::string_view(fieldPath).substr(end), have, why)) {
    return CommandResult::Bad(type + "." + fieldPath + ": " + why);
  }
  // The value as JSON when it reads as JSON (numbers, true, [1, 2], "text"), else as a text.
  Json want = Json::parse(line.words[4], nullptr, false);
  if (want.is_discarded() || have.is_string()) want = line.words[4];
  if (!Same(have, want)) {
    return CommandResult::Fail("\"" + path + "\" " + type + "." + fieldPath + " is " + have.dump() + ", expected " +
                               want.dump());
  }
  return CommandResult::Done();
}

const CommandRegistrar kExpectColor("expect-color", ExpectColor);
const CommandRegistrar kExpectField("expect-field", ExpectField);

}  // namespace
}  // namespace tarvelo

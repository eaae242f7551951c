/*
 * Maps each game action to two keyboard keys and one gamepad button, and lets players change them.
 * All queries go through one shared state, which is filled on first use from the defaults and then
 * from the bindings stored in Prefs. Rebinding swaps with whichever action held the key and stores
 * the full set at once. Names pass through Input::KeyName before they are compared with the lists
 * of known keys and buttons, so stored text and player input are judged alike.
 */
#include "engine/input/Bindings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <nlohmann/json.hpp>
#include <map>
#include <set>

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"

namespace tarvelo {
namespace {

// The name is both the lookup text for FromName and the key in the stored JSON, so renaming an
// action makes its stored binding unknown to Load. The label plays no part in storage.
struct ActionInfo {
  const char* name;
  const char* label;
  ActionBinding defaults;
};

// Indexed by the value of BoundAction, so the order must match that enum. Each default lists two
// keys and then the pad button, with "" for an unbound slot. "a" is a key for Left and a button
// for Handbrake; the two never clash.
const std::array<ActionInfo, kBoundActionCount> kActions = {{
    {"Forward", "FORWARD / WALK", {{"w", "up", "dpup"}}},
    {"Back", "BRAKE, BACK", {{"s", "down", "dpdown"}}},
    {"Left", "LEFT", {{"a", "left", "dpleft"}}},
    {"Right", "RIGHT", {{"d", "right", "dpright"}}},
    {"Handbrake", "HANDBRAKE", {{"space", "", "a"}}},
    {"Pause", "PAUSE", {{"escape", "", "start"}}},
}};

// loaded stays false while Prefs is not open, so the next access tries to load again.
struct BindingState {
  std::array<ActionBinding, kBoundActionCount> bound;
  bool loaded = false;
};

BindingState& TheBindings() { return ResettingStatic<BindingState>(); }

// Clamping keeps an out-of-range enum value inside the arrays: it lands on the first or last
// entry.
int Index(BoundAction a) { return std::clamp(static_cast<int>(a), 0, kBoundActionCount - 1); }
int Index(BindingSlot s) { return std::clamp(static_cast<int>(s), 0, kBindingSlotCount - 1); }

// Every key a player might bind, in Input's spelling (SDL's key names, lower case, no blanks).
const std::set<std::string, std::less<>>& KeyNames() {
  // Built once, on first use. Letters, digits, the keypad digits and f1 to f12 are added by loops.
  static const std::set<std::string, std::less<>> names = [] {
    std::set<std::string, std::less<>> n = {
        "space", "return", "escape", "tab", "backspace", "left", "right", "up", "down", "leftshift", "rightshift",
        "leftctrl", "rightctrl", "leftalt", "rightalt", "insert", "delete", "home", "end", "pageup", "pagedown",
        "capslock", ",", ".", "/", ";", "'", "[", "]", "\\", "-", "=", "`", "keypad/", "keypad*", "keypad-",
        "keypad+", "keypad.",
    };
    for (char c = 'a'; c <= 'z'; ++c) n.insert(std::string(1, c));
    for (char c = '0'; c <= '9'; ++c) {
      n.insert(std::string(1, c));
      n.insert(std::string("keypad") + c);
    }
    for (int f = 1; f <= 12; ++f) n.insert("f" + std::to_string(f));
    return n;
  }();
  return names;
}

const std::set<std::string, std::less<>> kPadButtons = {
    "a", "b", "x", "y", "back", "start", "leftstick", "rightstick", "leftshoulder", "rightshoulder",
    "dpup", "dpdown", "dpleft", "dpright", "misc1", "paddle1", "paddle2", "paddle3", "paddle4", "touchpad",
};

// Neither list has an empty entry, so a caller that accepts an unbound slot has to test for it
// first, as Load does.
bool Fits(BindingSlot slot, std::string_view name) {
  return slot == BindingSlot::Pad ? Bindings::IsPadButtonName(name) : Bindings::IsKeyName(name);
}

// Writes all actions, not only changed ones, each as a list of three texts in slot order, such as
// "Handbrake": ["space", "", "a"].
void Store() {
  nlohmann::json doc = nlohmann::json::object();
  for (int a = 0; a < kBoundActionCount; ++a) {
    const ActionBinding& b = TheBindings().bound[a];
    doc[kActions[a].name] = {b.slots[0], b.slots[1], b.slots[2]};
  }
  Prefs::SetString(Bindings::kPrefKey, doc.dump());
}

// The stored bindings over the defaults; whatever is unreadable keeps its default.
void Load(BindingState& s) {
  // Defaults go in first, so each early return and each skipped entry below leaves a usable
  // binding.
  for (int a = 0; a < kBoundActionCount; ++a) s.bound[a] = kActions[a].defaults;
  s.loaded = Prefs::IsOpen();
  if (!s.loaded || !Prefs::HasKey(Bindings::kPrefKey)) return;
  // With the last argument false, a parse error gives a discarded value instead of an exception.
  // That value is no object, so the check below catches it.
  const nlohmann::json doc = nlohmann::json::parse(Prefs::GetString(Bindings::kPrefKey), nullptr, false);
  if (!doc.is_object()) {
    Log::Warn("Bindings: the stored bindings are not readable; using the defaults");
    return;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::optional<BoundAction> action = Bindings::FromName(it.key());
    if (!action || !it->is_array() || it->size() != kBindingSlotCount) {
      Log::Warn("Bindings: stored binding \"", it.key(), "\" is not one this game has; left out");
      continue;
    }
    ActionBinding& b = s.bound[Index(*action)];
    for (int slot = 0; slot < kBindingSlotCount; ++slot) {
      const nlohmann::json& v = (*it)[static_cast<size_t>(slot)];
      // A value that is no text becomes "?", which is in neither list, so it ends in the warning
      // below and the default stays.
      const std::string name = v.is_string() ? Input::KeyName(v.get<std::string>()) : std::string("?");
      // An empty name is accepted, as it is how Store writes an unbound slot.
      if (name.empty() || Fits(static_cast<BindingSlot>(slot), name)) {
        b.slots[slot] = name;
      } else {
        Log::Warn("Bindings: ", it.key(), " is stored as \"", v.is_string() ? v.get<std::string>() : v.dump(),
                  "\", which no ", slot == 2 ? "gamepad" : "keyboard", " has; keeping \"", b.slots[slot], "\"");
      }
    }
  }
}

BindingState& Loaded() {
  BindingState& s = TheBindings();
  if (!s.loaded) Load(s);
  return s;
}

}  // namespace

const char* Bindings::Name(BoundAction action) { return kActions[Index(action)].name; }
const char* Bindings::Label(BoundAction action) { return kActions[Index(action)].label; }

std::optional<BoundAction> Bindings::FromName(std::string_view name) {
  for (int a = 0; a < kBoundActionCount; ++a) {
    if (name == kActions[a].name) return static_cast<BoundAction>(a);
  }
  return std::nullopt;
}

// The reference points into the shared state, so a later Rebind or Reload changes what it shows.
const ActionBinding& Bindings::Get(BoundAction action) { return Loaded().bound[Index(action)]; }
const ActionBinding& Bindings::Default(BoundAction action) { return kActions[Index(action)].defaults; }

bool Bindings::Held(BoundAction action) {
  const ActionBinding& b = Get(action);
  for (int slot = 0; slot < 2; ++slot) {
    if (!b.slots[slot].empty() && Input::GetKey(b.slots[slot])) return true;
  }
  return PadHeld(action);
}

// Looks at the two keys only; the gamepad button has no part in the result.
bool Bindings::KeyDown(BoundAction action) {
  const ActionBinding& b = Get(action);
  return (!b.slots[0].empty() && Input::GetKeyDown(b.slots[0])) ||
         (!b.slots[1].empty() && Input::GetKeyDown(b.slots[1]));
}

bool Bindings::PadHeld(BoundAction action) {
  const std::string& pad = Get(action).slots[2];
  return !pad.empty() && Input::GetGamepadButton(pad);
}

// Binds a key or button and, if another slot held it, gives that slot the old one. Binding
// Forward's first key to "s" moves "w" to Back, and the result names Back and its first slot. If
// the target was unbound, the other slot becomes unbound. An unknown name changes nothing, fills
// error and returns nothing; a success without a swap also returns nothing but leaves error alone.
std::optional<Bindings::Moved> Bindings::Rebind(BoundAction action, BindingSlot slot, std::string_view spelling,
                                                std::string& error) {
  const std::string name = Input::KeyName(spelling);
  if (!Fits(slot, name)) {
    error = "\"" + std::string(spelling) + "\" is not a " + (slot == BindingSlot::Pad ? "gamepad button" : "key");
    return std::nullopt;
  }
  BindingState& s = Loaded();
  std::string& target = s.bound[Index(action)].slots[Index(slot)];
  std::optional<Moved> moved;
  // Keys clash with keys (either key slot), buttons with buttons.
  const bool pad = slot == BindingSlot::Pad;
  for (int a = 0; a < kBoundActionCount && !moved; ++a) {
    // Slots 0 and 1 are searched for a key, slot 2 for a button. The action's own other key slot
    // is included, so its two keys can trade places.
    for (int other = pad ? 2 : 0; other < (pad ? 3 : 2); ++other) {
      std::string& held = s.bound[a].slots[other];
      // The address check skips the target itself, so binding a key where it already sits reports
      // no move.
      if (held == name && &held != &target) {
        // This must come before target is overwritten below, or the old key would be lost and both
        // slots would hold the new one.
        held = target;
        moved = Moved{static_cast<BoundAction>(a), static_cast<BindingSlot>(other)};
        break;
      }
    }
  }
  target = name;
  Store();
  return moved;
}

void Bindings::RestoreDefaults() {
  BindingState& s = Loaded();
  for (int a = 0; a < kBoundActionCount; ++a) s.bound[a] = kActions[a].defaults;
  // With the key deleted, the next Load finds nothing stored and stays with the defaults.
  Prefs::DeleteKey(kPrefKey);
}

// Loads even if already loaded, replacing what is in memory with the stored bindings.
void Bindings::Reload() { Load(TheBindings()); }

bool Bindings::IsKeyName(std::string_view name) { return KeyNames().contains(Input::KeyName(name)); }
bool Bindings::IsPadButtonName(std::string_view name) { return kPadButtons.contains(Input::KeyName(name)); }

std::string Bindings::Display(BindingSlot slot, const std::string& name) {
  if (name.empty()) return "-";
  static const std::map<std::string, std::string, std::less<>> words = {
      {"leftshift", "L SHIFT"}, {"rightshift", "R SHIFT"}, {"leftctrl", "L CTRL"}, {"rightctrl", "R CTRL"},
      {"leftalt", "L ALT"},     {"rightalt", "R ALT"},     {"pageup", "PAGE UP"}, {"pagedown", "PAGE DOWN"},
      {"dpup", "D-PAD UP"},     {"dpdown", "D-PAD DOWN"},  {"dpleft", "D-PAD LEFT"}, {"dpright", "D-PAD RIGHT"},
      {"leftshoulder", "LB"},   {"rightshoulder", "RB"},   {"leftstick", "L STICK"}, {"rightstick", "R STICK"},
      {"escape", "ESC"},
  };
  std::string shown;
  if (auto it = words.find(name); it != words.end()) {
    shown = it->second;
  } else {
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char c : name) shown += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  // Single-letter buttons get a prefix so they are not mistaken for keys: "a" shows as "PAD A" in
  // the pad slot and "A" in a key slot. Longer names such as "start" need none.
  return slot == BindingSlot::Pad && name.size() == 1 ? "PAD " + shown : shown;
}

}  // namespace tarvelo

/*
 * Lets the player rebind controls and set the steering sensitivity. Listen records in `waiting_`
 * which binding is asked for, OnFrame then watches the input each frame, and the first fitting
 * press goes to Bind, which ends the wait and reports the result. Refresh redraws the labels from
 * Bindings and shows "..." for the one being waited on, so it has to run after `waiting_` changes.
 * The slider has no listener: OnFrame compares it with the stored value.
 */
#include "game/frontend/ControlsPage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace tarvelo {
namespace {

// Both tables are indexed by the BindingSlot number; SlotFromName casts the index straight back,
// so their order must match the enum.
constexpr const char* kSlotNames[kBindingSlotCount] = {"Key", "AltKey", "Pad"};
constexpr const char* kSlotWords[kBindingSlotCount] = {"key", "second key", "gamepad button"};

std::optional<BindingSlot> SlotFromName(const std::string& name) {
  for (int s = 0; s < kBindingSlotCount; ++s) {
    if (name == kSlotNames[s]) return static_cast<BindingSlot>(s);
  }
  return std::nullopt;
}

// Looks up a path such as "Forward/Key/Label" below `rows`; null when the row or its text is
// absent, which Refresh skips.
Text* SlotLabel(GameObject* rows, BoundAction action, int slot) {
  if (!rows) return nullptr;
  Transform* t = rows->transform().Find(std::string(Bindings::Name(action)) + "/" + kSlotNames[slot] + "/Label");
  return t ? t->gameObject().GetComponent<Text>() : nullptr;
}

}  // namespace

void ControlsPage::OnActivated() {
  waiting_.reset();
  Bindings::Reload();
  if (sensitivity) sensitivity->SetValueWithoutNotify(Prefs::GetFloat(Input::kSteeringSensitivityKey, 1.0f));
  Refresh();
  Say("Press a binding to change it");
}

void ControlsPage::OnDeactivated() { waiting_.reset(); }

// "Forward/Key" splits at the slash into the action "Forward" and the slot "Key". Without a slash
// there is no slot, so the name is refused and a wait already under way goes on.
void ControlsPage::Listen(const std::string& slot) {
  const size_t slash = slot.find('/');
  const auto action = Bindings::FromName(slot.substr(0, slash));
  const auto which = slash == std::string::npos ? std::nullopt : SlotFromName(slot.substr(slash + 1));
  if (!action || !which) {
    Log::Warn("ControlsPage: no binding \"", slot, "\"");
    return;
  }
  waiting_ = Waiting{*action, *which, Input::GamepadButtonsHeld()};
  const bool pad = *which == BindingSlot::Pad;
  Say(std::string("Press the ") + (pad ? "gamepad button" : "key") + " for " + Bindings::Label(*action) +
      (pad ? "" : " (Esc gives up)"));
  Refresh();
}

void ControlsPage::RestoreDefaults() {
  waiting_.reset();
  Bindings::RestoreDefaults();
  // With the key gone the stored value reads as 1, and the slider is set to 1 as well; left at
  // 1.4, say, it would differ from it and OnFrame would store 1.4 again.
  Prefs::DeleteKey(Input::kSteeringSensitivityKey);
  if (sensitivity) sensitivity->SetValueWithoutNotify(1.0f);
  Refresh();
  Say("Every control is back to its default");
}

void ControlsPage::OnFrame() {
  // The small tolerance keeps rounding from causing a write every frame.
  if (sensitivity && std::abs(sensitivity->value - Prefs::GetFloat(Input::kSteeringSensitivityKey, 1.0f)) > 1e-4f) {
    Prefs::SetFloat(Input::kSteeringSensitivityKey, sensitivity->value);
  }
  if (!waiting_) return;
  if (waiting_->slot == BindingSlot::Pad) {
    for (const std::string& button : Input::GamepadButtonsHeld()) {
      const auto& before = waiting_->padHeld;
      if (std::find(before.begin(), before.end(), button) == before.end()) return Bind(button);
    }
    return;
  }
  for (const std::string& key : Input::KeysDownThisFrame()) {
    if (key == "escape") {
      waiting_.reset();
      Refresh();
      return Say("Nothing changed");
    }
    return Bind(key);
  }
}

void ControlsPage::Bind(const std::string& name) {
  // Needs a wait under way. It is copied and cleared first, so that Refresh shows the binding
  // instead of "...".
  const Waiting w = *waiting_;
  waiting_.reset();
  std::string error;
  const auto moved = Bindings::Rebind(w.action, w.slot, name, error);
  Refresh();
  if (!error.empty()) return Say(error + ": nothing changed");
  std::string said = std::string(Bindings::Label(w.action)) + ": " + Bindings::Display(w.slot, name);
  // Set when another action held the name: that action's slot has received a different binding,
  // which is read back here to tell the player both halves of the swap.
  if (moved) {
    const std::string& given = Bindings::Get(moved->action)[moved->slot];
    said += " (it was " + std::string(Bindings::Label(moved->action)) + "'s " + kSlotWords[static_cast<int>(moved->slot)] +
            ", which is now " + Bindings::Display(moved->slot, given) + ")";
  }
  Say(said);
}

void ControlsPage::Refresh() {
  for (int a = 0; a < kBoundActionCount; ++a) {
    const auto action = static_cast<BoundAction>(a);
    for (int s = 0; s < kBindingSlotCount; ++s) {
      Text* label = SlotLabel(rows.Get(), action, s);
      if (!label) continue;
      const bool asked = waiting_ && waiting_->action == action && static_cast<int>(waiting_->slot) == s;
      label->SetText(asked ? "..." : Bindings::Display(static_cast<BindingSlot>(s), Bindings::Get(action).slots[s]));
    }
  }
}

void ControlsPage::Say(const std::string& text) {
  if (status) status->SetText(text);
}

TARVELO_REGISTER(ControlsPage) {
  TARVELO_FIELDS(rows, status, sensitivity);
  TARVELO_OPERATIONS(Listen, RestoreDefaults);
}

}  // namespace tarvelo

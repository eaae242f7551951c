#pragma once
// The keys and gamepad buttons the player's actions are bound to, as the controls page sets them.
// Each action has two keys and one gamepad button; the sticks and triggers work besides, as
// analogue inputs. Walking uses the same four direction actions as driving.
//
// The bindings are stored under "Bindings" as one text (JSON), so a rebind that swaps two
// bindings is one write. A stored name that no keyboard or gamepad has (an older version's, or a
// hand-edited file) leaves that binding at its default, with a warning.
#include <optional>
#include <string>
#include <string_view>

namespace tarvelo {

enum class BoundAction { Forward, Back, Left, Right, Handbrake, Pause };
inline constexpr int kBoundActionCount = 6;

enum class BindingSlot { Key, AltKey, Pad };
inline constexpr int kBindingSlotCount = 3;

struct ActionBinding {
  std::string slots[kBindingSlotCount];  // key, second key, gamepad button; empty: unbound
  const std::string& operator[](BindingSlot s) const { return slots[static_cast<int>(s)]; }
};

class Bindings {
 public:
  static constexpr const char* kPrefKey = "Bindings";

  static const char* Name(BoundAction action);   // "Forward": the stored name
  static const char* Label(BoundAction action);  // "FORWARD / WALK": the controls page's
  static std::optional<BoundAction> FromName(std::string_view name);

  static const ActionBinding& Get(BoundAction action);
  static const ActionBinding& Default(BoundAction action);

  // A bound key or gamepad button of the action is down.
  static bool Held(BoundAction action);
  // One of its keys went down this frame.
  static bool KeyDown(BoundAction action);
  // Its gamepad button is down.
  static bool PadHeld(BoundAction action);

  struct Moved {
    BoundAction action;
    BindingSlot slot;
  };
  // Binds NAME (a key name in a key slot, a gamepad button in the pad slot) and stores the
  // bindings. When another slot held NAME, that slot takes this slot's old binding (a swap) and
  // is returned, so the page can show the clash it resolved. A name no device has is refused
  // with the reason in `error` and nothing changes.
  static std::optional<Moved> Rebind(BoundAction action, BindingSlot slot, std::string_view name, std::string& error);
  // Every binding back to its default, stored.
  static void RestoreDefaults();
  // Reads the stored bindings again (the page does on opening; everything else reads lazily).
  static void Reload();

  // Names the keyboard and the gamepad have, in Input's spelling ("leftshift", "dpup").
  static bool IsKeyName(std::string_view name);
  static bool IsPadButtonName(std::string_view name);
  // "W", "Left Shift", "Pad A", "-" for an unbound slot: as the page shows a binding.
  static std::string Display(BindingSlot slot, const std::string& name);
};

}  // namespace tarvelo

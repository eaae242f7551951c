/*
 * Looks up the wheel and spoiler catalogues by resource name, holds them for later calls, and
 * registers the fields of the catalogue types.
 */
#include "game/garage/Catalogs.h"

#include "engine/data/Content.h"
#include "engine/data/Registry.h"

namespace tarvelo {

namespace {

// The held catalogue, forgotten on a runtime reset (when the content library lets its
// resources go as well).
template <class T>
const T*& Held() {
  // The initialiser runs once per catalogue type, so the reset is registered once. The reset
  // clears the same static, and the next Lookup loads the resource again.
  static const T* instance = [] {
    RegisterStaticReset([] { Held<T>() = nullptr; });
    return static_cast<const T*>(nullptr);
  }();
  return instance;
}

template <class T>
const T* Lookup(std::string_view name) {
  const T*& held = Held<T>();
  // Only a found catalogue is held; after a failed load the next call tries again.
  if (!held) held = LoadResource<T>(name);
  return held;
}

}  // namespace

const WheelCatalog* WheelCatalog::Instance() { return Lookup<WheelCatalog>("Customization/ChangableWheels"); }
const SpoilerCatalog* SpoilerCatalog::Instance() { return Lookup<SpoilerCatalog>("Customization/ChangableSpoilers"); }

// Item's own fields are registered with Item, so only the colour is listed here.
TARVELO_REGISTER(VehicleColor) {
  t.Base<Item>();
  TARVELO_FIELDS(color);
}

TARVELO_REGISTER(PaintCatalog) {
  TARVELO_FIELDS(colors);
}

TARVELO_REGISTER(ChangableWheels) {
  t.Base<Item>();
  TARVELO_FIELDS(wheel, icon);
}

TARVELO_REGISTER(ChangableSpoilers) {
  t.Base<Item>();
  TARVELO_FIELDS(spoiler, icon);
}

TARVELO_REGISTER(WheelCatalog) {
  TARVELO_FIELDS(wheels);
}

TARVELO_REGISTER(SpoilerCatalog) {
  TARVELO_FIELDS(spoilers);
}

}  // namespace tarvelo

#pragma once
// The part catalogues: colour palettes (a car names one for its body and one for its rims), the
// one wheel catalogue and the one spoiler catalogue of the game. They are content resources
// the game only reads; a stored choice is an index into one, so entries are only ever added at
// the end.
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/data/Color.h"
#include "game/garage/Item.h"

namespace tarvelo {

class GameObject;

struct VehicleColor : Item {
  Color color{1, 1, 1, 1};
};

struct PaintCatalog {
  std::vector<VehicleColor> colors;  // in display order
};

struct ChangableWheels : Item {
  Handle<GameObject> wheel;  // template copied onto each wheel; its first child ("Rim") holds the painted face first
  std::string icon;          // the list button's picture
};

struct ChangableSpoilers : Item {
  Handle<GameObject> spoiler;  // template copied into a car's spoiler mount; the wing first
  std::string icon;
};

// Entry 0 stands for the car's own wheels: its template is never fitted.
struct WheelCatalog {
  std::vector<ChangableWheels> wheels;

  // The game's catalogue, the resource "Customization/ChangableWheels", looked up on first use
  // and kept; null when that resource is missing or of another kind.
  static const WheelCatalog* Instance();
};

// Entry 0 stands for the car's own spoiler, shown only for index 0 (its template, usually empty,
// is still shown with it).
struct SpoilerCatalog {
  std::vector<ChangableSpoilers> spoilers;

  // The resource "Customization/ChangableSpoilers", as WheelCatalog::Instance.
  static const SpoilerCatalog* Instance();
};

}  // namespace tarvelo

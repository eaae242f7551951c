#pragma once
// What the three look components share: the stored keys of a car's look, reading and saving
// them, and the steps that paint a car and fit wheels on it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/data/Color.h"

namespace tarvelo {

class GameObject;
class VehicleController;
struct Material;
struct PaintCatalog;

namespace LookKeys {
// Each is appended to the car's key ("Hatch" + "_SelectedColor"), without a separator.
inline constexpr std::string_view kSelectedColor = "_SelectedColor";
inline constexpr std::string_view kSelectedWheel = "_SelectedWheel";
inline constexpr std::string_view kSelectedSpoiler = "_SelectedSpoiler";
inline constexpr std::string_view kSelectedRimColor = "_SelectedRimColor";
inline constexpr std::string_view kSuspensionFront = "_SuspensionFront";
inline constexpr std::string_view kSuspensionRear = "_SuspensionRear";
inline constexpr std::string_view kCamberFront = "_CamberFront";
inline constexpr std::string_view kCamberRear = "_CamberRear";
// One plate text for every car.
inline constexpr std::string_view kNumberPlate = "NumberPlate";
inline constexpr std::string_view kNumberPlateDefault = "Tarvelo";
}  // namespace LookKeys

// A car's stored look. The numbers default to what the car has now (its front right and rear
// right wheels), so a car never saved keeps its authored suspension and camber.
struct StoredLook {
  int color = 0, wheel = 0, spoiler = 0, rimColor = 0;
  float suspensionFront = 0, suspensionRear = 0, camberFront = 0, camberRear = 0;
};
StoredLook ReadLook(const std::string& prefKey, VehicleController& car);
// The four choices as given, the suspension and camber as the car has them now.
void SaveLook(const std::string& prefKey, int wheel, int spoiler, int color, int rimColor, VehicleController& car);
// The kit's setters, front suspension, rear suspension, front camber, rear camber in that order.
void ApplySuspension(VehicleController& car, const StoredLook& look);
std::string StoredPlate();

// The stored choices to show: each stored index that is an entry of its list, else 0 (the
// stored value stays as it is until the car is saved again). Each kind of choice found outside
// its list is logged once per `logged` (bits the caller keeps).
StoredLook ShownChoices(const StoredLook& stored, const std::string& prefKey, const PaintCatalog* bodyColors,
                        const PaintCatalog* rimColors, unsigned& logged);

namespace CarLook {

// Sets a colour property of a material (nothing without one).
void Paint(Material* material, std::string_view property, const Color& color);
// Switches every mesh renderer on and below a part: a built-in wheel drawn in several pieces
// (tyre, rim, hub) goes on and off as a whole.
void ShowRenderers(GameObject* part, bool on);
// Destroys the objects (at the end of the frame) and empties the list.
void DestroyAll(std::vector<Handle<GameObject>>& objects);
// A copy of `wheel` on physics wheel `index` of the car: at its visual model's place, under it,
// each axis of its authored scale times `scale`, mirrored in x on a right-hand wheel (model
// x > 0). Null when the wheel has no model.
GameObject* FitWheel(VehicleController& car, size_t index, GameObject& wheel, float scale);
// Shows or hides the built-in wheels and their brake parts (either may be missing).
void ShowStockWheels(const std::vector<Handle<GameObject>>& wheels, const std::vector<Handle<GameObject>>& brakes,
                     bool on);
// Each physics wheel's radius from the bounds of its built-in wheel.
void StockWheelRadii(VehicleController& car, const std::vector<Handle<GameObject>>& wheels);

// Colour `index` of a palette on the body and spoiler paints (nothing for an index outside it).
void PaintBody(const PaintCatalog* palette, int index, Material* body, Material* spoiler, std::string_view property);
void PaintRims(const PaintCatalog* palette, int index, Material* rims, std::string_view property);

// Wheel `index` of the catalogue on the car: the copies in `fitted` go first; for 0 the
// built-in wheels are shown and size the physics wheels again, otherwise they are hidden and
// a copy of the entry goes on every wheel (sizing it when `setRadius`). An index outside the
// catalogue changes nothing.
void FitWheels(VehicleController& car, int index, const std::vector<Handle<GameObject>>& stock,
               const std::vector<Handle<GameObject>>& brakes, float scale, bool setRadius,
               std::vector<Handle<GameObject>>& fitted);

}  // namespace CarLook

}  // namespace tarvelo

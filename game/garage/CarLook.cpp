/*
 * Reads, checks, saves and applies a car's look, stored in Prefs under keys that begin with the
 * car's own key. ReadLook gives the stored values, ShownChoices turns its indices into ones that
 * can be shown, and the CarLook steps paint materials and fit wheels from such indices. Fitted
 * wheel copies are tracked in a list the caller owns, and FitWheels empties it before filling it
 * again. Spoiler choices are stored, checked and painted here, but not fitted.
 */
#include "game/garage/CarLook.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/garage/Catalogs.h"
#include "game/garage/ListEntry.h"
#include "kits/vehicle/Bounds.h"
#include "kits/vehicle/VehicleController.h"

namespace tarvelo {

namespace {
std::string Key(const std::string& prefKey, std::string_view suffix) { return prefKey + std::string(suffix); }
}  // namespace

StoredLook ReadLook(const std::string& prefKey, VehicleController& car) {
  StoredLook look;
  look.color = Prefs::GetInt(Key(prefKey, LookKeys::kSelectedColor), 0);
  look.wheel = Prefs::GetInt(Key(prefKey, LookKeys::kSelectedWheel), 0);
  look.spoiler = Prefs::GetInt(Key(prefKey, LookKeys::kSelectedSpoiler), 0);
  look.rimColor = Prefs::GetInt(Key(prefKey, LookKeys::kSelectedRimColor), 0);
  // The fallbacks are the car's values at this moment, so read the look before ApplySuspension or
  // a tuning step changes the car; otherwise a car never saved would fall back to the changed
  // values.
  look.suspensionFront = Prefs::GetFloat(Key(prefKey, LookKeys::kSuspensionFront), car.FrontRightWheel().suspensionDistance);
  look.suspensionRear = Prefs::GetFloat(Key(prefKey, LookKeys::kSuspensionRear), car.RearRightWheel().suspensionDistance);
  look.camberFront = Prefs::GetFloat(Key(prefKey, LookKeys::kCamberFront), car.FrontRightWheel().camber);
  look.camberRear = Prefs::GetFloat(Key(prefKey, LookKeys::kCamberRear), car.RearRightWheel().camber);
  return look;
}

void SaveLook(const std::string& prefKey, int wheel, int spoiler, int color, int rimColor, VehicleController& car) {
  // One wheel speaks for its axle, which matches ApplySuspension setting front and rear as pairs.
  // A difference between left and right is not stored.
  const float suspensionFront = car.FrontRightWheel().suspensionDistance;
  const float suspensionRear = car.RearRightWheel().suspensionDistance;
  const float camberFront = car.FrontRightWheel().camber;
  const float camberRear = car.RearRightWheel().camber;
  Prefs::Batch look;  // a look is never saved half old, half new
  Prefs::SetInt(Key(prefKey, LookKeys::kSelectedWheel), wheel);
  Prefs::SetInt(Key(prefKey, LookKeys::kSelectedSpoiler), spoiler);
  Prefs::SetInt(Key(prefKey, LookKeys::kSelectedColor), color);
  Prefs::SetInt(Key(prefKey, LookKeys::kSelectedRimColor), rimColor);
  Prefs::SetFloat(Key(prefKey, LookKeys::kSuspensionFront), suspensionFront);
  Prefs::SetFloat(Key(prefKey, LookKeys::kSuspensionRear), suspensionRear);
  Prefs::SetFloat(Key(prefKey, LookKeys::kCamberFront), camberFront);
  Prefs::SetFloat(Key(prefKey, LookKeys::kCamberRear), camberRear);
}

void ApplySuspension(VehicleController& car, const StoredLook& look) {
  car.SetFrontSuspensionDistances(look.suspensionFront);
  car.SetRearSuspensionDistances(look.suspensionRear);
  car.SetFrontCambers(look.camberFront);
  car.SetRearCambers(look.camberRear);
}

std::string StoredPlate() {
  return Prefs::GetString(std::string(LookKeys::kNumberPlate), std::string(LookKeys::kNumberPlateDefault));
}

namespace {

// Index 0 passes without a warning even when the list is empty or missing, so a result of 0 does
// not prove that an entry exists. With five entries, 4 is kept, while 5 and -1 both become 0.
int ShownIndex(int index, size_t count, const std::string& key, unsigned bit, unsigned& logged) {
  if (index == 0 || (index > 0 && static_cast<size_t>(index) < count)) return index;
  // Each kind of choice owns one bit. After a bad wheel (2) and a bad rim colour (8) `logged` is
  // 10, so another bad wheel stays silent while a bad spoiler (4) is still reported.
  if (!(logged & bit)) {
    logged |= bit;
    Log::Warn("\"", key, "\" holds ", index, ", not one of the ", count, " entries of its list; showing 0");
  }
  return 0;
}

}  // namespace

StoredLook ShownChoices(const StoredLook& stored, const std::string& prefKey, const PaintCatalog* bodyColors,
                        const PaintCatalog* rimColors, unsigned& logged) {
  const WheelCatalog* wheels = WheelCatalog::Instance();
  const SpoilerCatalog* spoilers = SpoilerCatalog::Instance();
  // The copy carries suspension and camber through unchanged; only the four indices are checked.
  StoredLook shown = stored;
  // A missing palette or catalogue counts as having no entries, so any choice other than 0 falls
  // back to 0. The bits passed in these calls must stay distinct, or one kind's warning would
  // silence another's.
  shown.color = ShownIndex(stored.color, bodyColors ? bodyColors->colors.size() : 0,
                           prefKey + std::string(LookKeys::kSelectedColor), 1, logged);
  shown.wheel = ShownIndex(stored.wheel, wheels ? wheels->wheels.size() : 0,
                           prefKey + std::string(LookKeys::kSelectedWheel), 2, logged);
  shown.spoiler = ShownIndex(stored.spoiler, spoilers ? spoilers->spoilers.size() : 0,
                             prefKey + std::string(LookKeys::kSelectedSpoiler), 4, logged);
  shown.rimColor = ShownIndex(stored.rimColor, rimColors ? rimColors->colors.size() : 0,
                              prefKey + std::string(LookKeys::kSelectedRimColor), 8, logged);
  return shown;
}

namespace CarLook {

void Paint(Material* material, std::string_view property, const Color& color) {
  if (material) material->SetColor(property, color);
}

void ShowRenderers(GameObject* part, bool on) {
  if (!part) return;
  // Only the drawing is switched and the objects stay active, unlike the brake parts in
  // ShowStockWheels, which are deactivated whole.
  for (MeshRenderer* r : part->GetComponentsInChildren<MeshRenderer>(true)) r->SetEnabled(on);
}

void DestroyAll(std::vector<Handle<GameObject>>& objects) {
  for (Handle<GameObject>& o : objects) {
    if (GameObject* object = o.Get()) Destroy(object);
  }
  objects.clear();
}

GameObject* FitWheel(VehicleController& car, size_t index, GameObject& wheel, float scale) {
  if (index >= car.wheels.size()) return nullptr;
  Transform* model = car.wheels[index].wheelModel.Get();
  if (!model) return nullptr;
  GameObject* copy = Instantiate(wheel, model->Position(), model->Rotation(), model);
  if (!copy) return nullptr;
  // The scale comes from the template and is set after the copy is placed under the model, so the
  // model's own scale still applies on top. A template of (1, 1, 1) with a scale of 1.2 becomes
  // (-1.2, 1.2, 1.2) on the right and (1.2, 1.2, 1.2) on the left.
  const glm::vec3 authored = wheel.transform().LocalScale() * scale;
  // The side is judged in the space of the model's parent; a model at exactly x = 0 counts as
  // left.
  const bool right = model->LocalPosition().x > 0;
  copy->transform().SetLocalScale({right ? -authored.x : authored.x, authored.y, authored.z});
  return copy;
}

void ShowStockWheels(const std::vector<Handle<GameObject>>& wheels, const std::vector<Handle<GameObject>>& brakes,
                     bool on) {
  for (size_t j = 0; j < wheels.size(); ++j) {
    ShowRenderers(wheels[j].Get(), on);
    // Brakes pair with wheels by position. The brake list may be shorter, and entries beyond the
    // last wheel are not touched.
    if (j < brakes.size() && brakes[j]) brakes[j]->SetActive(on);
  }
}

void StockWheelRadii(VehicleController& car, const std::vector<Handle<GameObject>>& wheels) {
  // Physics wheel j takes its size from built-in wheel j, up to the end of the shorter list. An
  // empty slot leaves that radius as it was.
  for (size_t j = 0; j < car.wheels.size() && j < wheels.size(); ++j) {
    if (GameObject* w = wheels[j].Get()) car.wheels[j].radius = MaxBoundsExtent(*w);
  }
}

void PaintBody(const PaintCatalog* palette, int index, Material* body, Material* spoiler, std::string_view property) {
  const VehicleColor* entry = palette ? Entry(palette->colors, index) : nullptr;
  // Without an entry both paints keep their present colours. Otherwise the same entry goes on
  // both, which keeps the spoiler in the body's colour.
  if (!entry) return;
  Paint(body, property, entry->color);
  Paint(spoiler, property, entry->color);
}

void PaintRims(const PaintCatalog* palette, int index, Material* rims, std::string_view property) {
  const VehicleColor* entry = palette ? Entry(palette->colors, index) : nullptr;
  if (entry) Paint(rims, property, entry->color);
}

void FitWheels(VehicleController& car, int index, const std::vector<Handle<GameObject>>& stock,
               const std::vector<Handle<GameObject>>& brakes, float scale, bool setRadius,
               std::vector<Handle<GameObject>>& fitted) {
  const WheelCatalog* catalog = WheelCatalog::Instance();
  const ChangableWheels* entry = catalog ? Entry(catalog->wheels, index) : nullptr;
  // Index 0 needs nothing from the catalogue and goes on even without one. Any other index without
  // an entry must leave before DestroyAll, so that the car keeps the wheels it has.
  if (index != 0 && !entry) return;
  DestroyAll(fitted);
  if (index == 0) {
    // Done whatever `setRadius` says, because wheels fitted earlier may have changed the radii.
    StockWheelRadii(car, stock);
    ShowStockWheels(stock, brakes, true);
    return;
  }
  ShowStockWheels(stock, brakes, false);
  if (!entry->wheel) return;
  for (size_t j = 0; j < car.wheels.size(); ++j) {
    GameObject* copy = FitWheel(car, j, *entry->wheel, scale);
    // A wheel without a model gets no copy, so positions in `fitted` need not match wheel numbers:
    // if wheel 1 of four has no model, `fitted` holds the copies for wheels 0, 2 and 3.
    if (!copy) continue;
    fitted.push_back(copy);
    // Measured on the copy after FitWheel has scaled it, so `scale` counts towards the radius.
    // Without `setRadius` the physics wheel keeps its previous size.
    if (setRadius) car.wheels[j].radius = MaxBoundsExtent(*copy);
  }
}

}  // namespace CarLook

}  // namespace tarvelo

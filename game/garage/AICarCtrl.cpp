/*
 * Gives a car a random look each time its object is activated. OnCreated finds the vehicle
 * controller and makes this instance's own body, spoiler and rim materials; activation then leads
 * to Dress at the end of the frame. Dress draws spoiler, body colour, wheels and rim colour in
 * that order, and index 0 for spoiler or wheels stands for the car's own part. Separately, trigger
 * contacts with cones are passed to DriftCtrl.
 */
#include "game/garage/AICarCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/garage/CarLook.h"
#include "game/garage/Catalogs.h"
#include "game/modes/DriftCtrl.h"
#include "kits/vehicle/Bounds.h"
#include "kits/vehicle/VehicleController.h"

namespace tarvelo {

namespace {

// A whole number in 0..count-1; 0 for an empty list, drawn all the same so the draws that
// follow stay in step.
int Draw(size_t count) { return Random::Range(0, static_cast<int>(std::max<size_t>(count, 1))); }

// The mesh renderer on the first child of an object, or null.
MeshRenderer* FirstChildRenderer(GameObject* o) {
  // Accepts null and childless objects, so callers can pass on a copy that was not made.
  if (!o || o->transform().ChildCount() == 0) return nullptr;
  return o->transform().Child(0)->gameObject().GetComponent<MeshRenderer>();
}

}  // namespace

MeshRenderer* AICarCtrl::meshSpoiler() const { return meshSpoiler_->Get(); }
VehicleController* AICarCtrl::carController() const { return carController_.Get(); }

void AICarCtrl::OnCreated() {
  // May find nothing; Dress then still handles spoiler and body colour but fits no wheels.
  carController_ = gameObject().GetComponentInParent<VehicleController>();
  spawnedWheels_->clear();
  *bodyMat_ = Material::Create("Standard");
  *spoilerMat_ = Material::Create("Standard");
  *rimMat_ = Material::Create("Standard");
  // Body and spoiler get the same finish so that they match once painted; the rim material keeps
  // its defaults.
  for (Material* m : {bodyMat_->get(), spoilerMat_->get()}) {
    m->SetFloat("_Glossiness", 0.8f);
    m->SetFloat("_Metallic", 0.2f);
  }
}

void AICarCtrl::OnActivated() { StartRoutine(DressAtEndOfFrame()); }

Routine AICarCtrl::DressAtEndOfFrame() {
  co_await Wait::EndOfFrame();
  Dress();
}

void AICarCtrl::Dress() {
  const SpoilerCatalog* spoilers = SpoilerCatalog::Instance();
  const WheelCatalog* wheels = WheelCatalog::Instance();

  // Spoiler. The copy of an earlier showing goes first.
  if (GameObject* old = fittedSpoiler_->Get()) Destroy(old);
  *fittedSpoiler_ = nullptr;
  const int spoiler = Draw(spoilers ? spoilers->spoilers.size() : 0);
  // A missing or empty catalogue also draws 0, so the car then keeps its own spoiler.
  if (GameObject* own = defaultSpoiler.Get()) own->SetActive(spoiler == 0);
  // The size test is still needed: for an empty list Draw returns 0, which is no valid index.
  if (spoilers && static_cast<size_t>(spoiler) < spoilers->spoilers.size()) {
    const ChangableSpoilers& entry = spoilers->spoilers[static_cast<size_t>(spoiler)];
    GameObject* copy = entry.spoiler ? Instantiate(*entry.spoiler, spoilerContainer.Get()) : nullptr;
    *fittedSpoiler_ = copy;
    if (spoiler > 0) {
      *meshSpoiler_ = FirstChildRenderer(copy);
      // The wing shares this material, so the colour set on it further down reaches the wing
      // without another assignment.
      if (MeshRenderer* wing = meshSpoiler_->Get()) wing->SetSharedMaterial(*spoilerMat_);
    }
  }

  // Body colour, on the body and the spoiler paint alike.
  const int body = Draw(bodyColors ? bodyColors->colors.size() : 0);
  if (bodyColors && static_cast<size_t>(body) < bodyColors->colors.size()) {
    const Color& c = bodyColors->colors[static_cast<size_t>(body)].color;
    (*bodyMat_)->SetColor("_Color", c);
    if (MeshRenderer* r = meshBody.Get()) r->SetSharedMaterial(*bodyMat_);
    (*spoilerMat_)->SetColor("_Color", c);
  }

  // Wheels: drawn before the car is looked at; without one there is nothing to fit.
  const int wheel = Draw(wheels ? wheels->wheels.size() : 0);
  CarLook::DestroyAll(*spawnedWheels_);
  VehicleController* car = carController_.Get();
  if (car) {
    if (wheel == 0 || !wheels || static_cast<size_t>(wheel) >= wheels->wheels.size()) {
      // Stops at the shorter list: four wheels with two defaults adjust only the first two.
      for (size_t j = 0; j < car->wheels.size() && j < defaultWheels.size(); ++j) {
        if (GameObject* w = defaultWheels[j].Get()) {
          // Sets the radius again because a catalogue wheel from an earlier activation may have
          // left its own.
          car->wheels[j].radius = MaxBoundsExtent(*w);
          CarLook::ShowRenderers(w, true);
        }
      }
    } else if (GameObject* source = wheels->wheels[static_cast<size_t>(wheel)].wheel.Get()) {
      // The car's own wheels are hidden, not destroyed, so a later draw of 0 can show them again.
      for (const Handle<GameObject>& w : defaultWheels) CarLook::ShowRenderers(w.Get(), false);
      for (size_t j = 0; j < car->wheels.size(); ++j) {
        GameObject* copy = CarLook::FitWheel(*car, j, *source, wheelsScale);
        // A wheel without a copy keeps its present radius.
        if (!copy) continue;
        spawnedWheels_->push_back(copy);
        car->wheels[j].radius = MaxBoundsExtent(*copy);
      }
    }
  }

  // Rim colour, on the painted face of each fitted rim.
  if (spawnedWheels_->empty()) return;
  const int rim = Draw(rimColor ? rimColor->colors.size() : 0);
  if (!rimColor || static_cast<size_t>(rim) >= rimColor->colors.size()) return;
  (*rimMat_)->SetColor("_Color", rimColor->colors[static_cast<size_t>(rim)].color);
  for (const Handle<GameObject>& copy : *spawnedWheels_) {
    // The painted face sits two levels down: the first child of the copy is the rim node, and that
    // node's first child carries the renderer.
    GameObject* rimNode = copy && copy->transform().ChildCount() > 0 ? &copy->transform().Child(0)->gameObject() : nullptr;
    if (MeshRenderer* face = FirstChildRenderer(rimNode)) face->SetSharedMaterial(*rimMat_);
  }
}

void AICarCtrl::OnTriggerEnter(Collider& other) {
  GameObject& cone = other.gameObject();
  // In a scene without a DriftCtrl, touching a cone has no effect here.
  if (cone.CompareTag(coneTag) && DriftCtrl::ins) DriftCtrl::ins->ConePicked(&cone, false);
}

TARVELO_REGISTER(AICarCtrl) {
  TARVELO_FIELDS(coneTag, meshBody, bodyColors, rimColor, defaultSpoiler, spoilerContainer, defaultWheels,
                 wheelsScale);
}

}  // namespace tarvelo

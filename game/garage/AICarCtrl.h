#pragma once
// A random look for a computer-driven car (a drift rival): each time it is shown it draws, at
// the end of that frame and in this order, a spoiler, a body colour, wheels and a rim colour
// from the catalogues and its palettes, with paints of its own. Drift cones it drives through
// are reported to the drift run as taken by a computer car.
//
// A new showing replaces the copies of the one before.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"

namespace tarvelo {

class MeshRenderer;
class VehicleController;
struct Material;
struct PaintCatalog;

class AICarCtrl : public Component {
  TARVELO_COMPONENT(AICarCtrl)

 public:
  std::string coneTag = "Cone";
  Handle<MeshRenderer> meshBody;
  const PaintCatalog* bodyColors = nullptr;
  const PaintCatalog* rimColor = nullptr;
  Handle<GameObject> defaultSpoiler;
  Handle<Transform> spoilerContainer;
  std::vector<Handle<GameObject>> defaultWheels;
  float wheelsScale = 1;

  // The fitted spoiler's wing, and the paints made when the car is created.
  MeshRenderer* meshSpoiler() const;
  const std::shared_ptr<Material>& bodyMat() const { return *bodyMat_; }
  const std::shared_ptr<Material>& spoilerMat() const { return *spoilerMat_; }
  const std::shared_ptr<Material>& rimMat() const { return *rimMat_; }
  const std::vector<Handle<GameObject>>& spawnedWheels() const { return *spawnedWheels_; }
  VehicleController* carController() const;

  AICarCtrl() = default;
  AICarCtrl(const AICarCtrl&) = default;

  void OnCreated() override;
  void OnActivated() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  Routine DressAtEndOfFrame();
  void Dress();

  Handle<VehicleController> carController_;
  Fresh<Handle<MeshRenderer>> meshSpoiler_;
  Fresh<std::shared_ptr<Material>> bodyMat_;
  Fresh<std::shared_ptr<Material>> spoilerMat_;
  Fresh<std::shared_ptr<Material>> rimMat_;
  Fresh<std::vector<Handle<GameObject>>> spawnedWheels_;
  Fresh<Handle<GameObject>> fittedSpoiler_;
};

}  // namespace tarvelo

#pragma once
// The two descriptions of a car's look: `Vehicle`, a car of the garage (an item for sale, with
// its doors, lights and price label), and `Customization`, the same car in the gameplay scenes.
// A gameplay car shows what was chosen in the garage when its key and palettes are the garage
// twin's: the stored choices are indices into them.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "game/garage/Catalogs.h"
#include "game/garage/Item.h"

namespace tarvelo {

class GameObject;
class Text3D;
class Transform;
struct Material;

struct Vehicle : Item {
  std::shared_ptr<Material> bodyMat;     // the paint every body panel shares
  std::shared_ptr<Material> rimMat;      // the rims' paint
  std::shared_ptr<Material> spoilerMat;  // the spoilers' paint: always the body colour
  std::string bodyClrProp = "_Color";    // colour property set on bodyMat and spoilerMat
  std::string rimClrProp = "_Color";
  const PaintCatalog* bodyColors = nullptr;
  const PaintCatalog* rimColor = nullptr;  // none: the garage car loads "Customization/Rim_Colors"
  bool applyWheelRedius = false;         // fitted wheels also set the physics wheels' radius
  bool hasSpoiler = false;               // the garage offers spoilers for this car
  Handle<Transform> spoilerContainer;    // the mount spoiler copies go under
  Handle<Text3D> txtNumPlate;
  Handle<Text3D> PriceTag;               // may be empty
  bool hasLights = false;
  Handle<GameObject> lights;
  bool hasDoors = false;
  glm::vec3 doorAxis{0, 45, 0};          // the open left door's local rotation; the right one's is negated
  Handle<Transform> leftDoor;
  Handle<Transform> rightDoor;
  float doorAnimTime = 2;
};

struct Customization {
  std::string PrefKey = "Product";
  std::shared_ptr<Material> bodyMat;
  std::shared_ptr<Material> rimMat;
  std::shared_ptr<Material> spoilerMat;
  std::string bodyClrProp = "_Color";
  std::string rimClrProp = "_Color";
  const PaintCatalog* bodyColors = nullptr;
  const PaintCatalog* rimColor = nullptr;
  bool applyWheelRedius = false;
  Handle<Transform> spoilerContainer;
  Handle<Text3D> txtNumPlate;
};

}  // namespace tarvelo

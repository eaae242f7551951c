// Car templates are data: every kit component builds from a scene file, references included,
// and a bound operation reaches the kit as a scene binding would.
#include <gtest/gtest.h>

#include "engine/data/Registry.h"
#include "kits/vehicle/AiCarController.h"
#include "kits/vehicle/ChaseCamera.h"
#include "tests/kits/vehicle/CarRig.h"

namespace tarvelo::test {
namespace {

// Camera stands before Rival here, so its playerCar names an object that comes later in the text.
// References are written as object names or slash paths such as Rival/W, and enum fields as the
// names of their values.
const char* kScene = R"({
  "objects": [
    {"name": "Camera", "components": [
      {"type": "ChaseCamera", "fields": {"playerCar": "Rival", "cameraMode": "Cinematic", "tpsDistance": 9,
                                          "tpsHeight": 3.5, "collisionRadius": 0.4}}]},
    {"name": "Route", "children": [{"name": "A"}, {"name": "B"}]},
    {"name": "Rival", "components": [
      {"type": "Rigidbody", "fields": {"mass": 900}},
      {"type": "VehicleController", "fields": {"driveType": "AllWheels", "engineForce": 5000, "maxSpeed": 150,
        "handlingPreset": 5, "useFuelConsumption": true, "fuelTank": 12, "fuelTankCapacity": 40,
        "wheels": [{"name": "FrontLeft", "wheelModel": "Rival/W", "radius": 0.3, "suspensionDistance": 0.15, "camber": -2}]}},
      {"type": "AiCarController", "fields": {"driveMode": "ChaseTarget", "targetTag": "Cone", "targetSpeed": 45,
        "waypoints": ["Route/A", "Route/B"], "loopWaypoints": false}}
    ], "children": [{"name": "W"}]}
  ]
})";

TEST(SceneData, KitComponentsBuildFromAScene) {
  // Whatever LoadSceneText puts into errors is what the check on LastErrors below is there to
  // show.
  SceneManager::Register("Data", 0, [](Scene& scene, std::vector<std::string>& errors) {
    return LoadSceneText(CurrentContent(), "Data.json", kScene, scene, errors);
  });
  SceneManager::LoadScene("Data");
  // The fields are read only after one step has run, so the loaded values must also outlast the
  // components' first frame.
  Runtime::Frame(kStep);
  // The message is evaluated only when the check fails, so taking element 0 never touches an empty
  // list.
  ASSERT_TRUE(SceneManager::LastErrors().empty()) << SceneManager::LastErrors()[0];

  auto* car = FindObject("Rival")->GetComponent<VehicleController>();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->driveType, DriveType::AllWheels);
  EXPECT_EQ(car->engineForce, 5000);
  EXPECT_EQ(car->handlingPreset, 5);
  EXPECT_TRUE(car->useFuelConsumption);
  EXPECT_EQ(car->fuelTankCapacity, 40);
  // A fatal check, because wheels[0] is indexed below; the size must be the single wheel the scene
  // lists.
  ASSERT_EQ(car->wheels.size(), 1u);
  // Compares addresses: the wheel must point at the transform of the child W itself, not at an
  // equal one.
  EXPECT_EQ(car->wheels[0].wheelModel.Get(), FindObject("Rival/W") ? &FindObject("Rival/W")->transform() : nullptr);
  EXPECT_EQ(car->wheels[0].camber, -2);

  auto* cam = FindObject("Camera")->GetComponent<ChaseCamera>();
  // The scene names only the object Rival, yet the field must end up holding that object's
  // VehicleController.
  EXPECT_EQ(cam->playerCar.Get(), car);
  EXPECT_EQ(cam->cameraMode, ChaseCameraMode::Cinematic);
  EXPECT_EQ(cam->tpsDistance, 9);

  auto* ai = FindObject("Rival")->GetComponent<AiCarController>();
  EXPECT_EQ(ai->driveMode, AiDriveMode::ChaseTarget);
  EXPECT_EQ(ai->targetTag, "Cone");
  ASSERT_EQ(ai->waypoints.size(), 2u);
  // Index 1 must be Route/B, which shows that the list keeps the order of the scene text.
  EXPECT_EQ(ai->waypoints[1].Get(), &FindObject("Route/B")->transform());

  // Bound operations, as buttons and scene events call them.
  std::string error;
  EXPECT_TRUE(InvokeOperationFromText(car->gameObject(), "VehicleController", "StopEngine", "", &error)) << error;
  EXPECT_FALSE(car->engineRunning);
  // The argument travels as text: "-3.5" must become a number and replace the -2 loaded for the
  // wheel FrontLeft. The value is exact in binary, so plain equality holds.
  EXPECT_TRUE(InvokeOperationFromText(car->gameObject(), "VehicleController", "SetFrontCambers", "-3.5", &error)) << error;
  EXPECT_EQ(car->wheels[0].camber, -3.5f);
  // An enum argument is given by number here: 0 must turn Cinematic into ThirdPerson.
  EXPECT_TRUE(InvokeOperationFromText(cam->gameObject(), "ChaseCamera", "SetCameraMode", "0", &error)) << error;
  EXPECT_EQ(cam->cameraMode, ChaseCameraMode::ThirdPerson);
}

// Every kit type is registered with its fields, and its operations can be bound by name. (That
// each field is written and read back through the registry is tests/app/RegistryCopyTest.cpp's.)
TEST(SceneData, EveryKitTypeIsDeclared) {
  for (const char* type : {"VehicleController", "VehicleWheel", "ChaseCamera", "AiCarController", "HandlingPreset",
                           "VehicleSettings", "VehicleSound", "SpeedDisplay", "FuelDisplay", "DamageDisplay"}) {
    const TypeInfo* info = Registry::Find(type);
    // Fatal, since info is dereferenced next; the first type not found ends the whole test.
    ASSERT_NE(info, nullptr) << type;
    EXPECT_FALSE(info->fields.empty()) << type;
  }
  EXPECT_TRUE(Registry::Find("VehicleController")->isComponent);
  // A wheel is a plain record inside the controller's wheels list, not something attached to an
  // object.
  EXPECT_FALSE(Registry::Find("VehicleWheel")->isComponent);
  for (const char* op : {"StartEngine", "StopEngine", "Repair", "ManualReset", "SetCanControl", "SetUseFuelConsumption",
                         "SetFrontSuspensionDistances", "SetRearSuspensionDistances", "SetFrontCambers", "SetRearCambers"}) {
    // This only looks the operation up and calls nothing; a missing name is reported and the loop
    // goes on to the rest.
    EXPECT_NE(FindBindableOperation("VehicleController", op), nullptr) << op;
  }
}

}  // namespace
}  // namespace tarvelo::test

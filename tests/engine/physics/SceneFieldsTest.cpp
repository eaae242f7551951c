// Bodies and colliders come from scene files like any component.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/data/Content.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace tarvelo {
namespace {

using namespace test;

// Registers the text as the loader of a scene called Physics, asks for that scene and runs one
// frame before looking at the result. Refused text shows up as a different active scene, so true
// means something only if no scene named Physics was active before the call. The loader keeps
// errorsOut as a bare pointer, so it must point to something that outlives the load.
bool LoadText(const std::string& text, std::vector<std::string>* errorsOut = nullptr) {
  SceneManager::Register("Physics", 0, [text, errorsOut](Scene& scene, std::vector<std::string>& errors) {
    const bool ok = LoadSceneText(CurrentContent(), "Physics.json", text, scene, errors);
    if (errorsOut) *errorsOut = errors;
    return ok;
  });
  SceneManager::LoadScene("Physics");
  Runtime::Frame(0.02);
  return SceneManager::ActiveScene()->name == "Physics";
}

TEST(SceneFields, BodiesAndCollidersReadTheirFields) {
  // The floor is two triangles sharing the edge 0-2. Both are wound so that their normals point
  // up: for 0, 2, 1 the edges (18, 0, 18) and (18, 0, 0) have a cross product along +y, towards
  // the falling ball.
  ASSERT_TRUE(LoadText(R"({"objects": [
    {"name": "Floor", "components": [
      {"type": "MeshCollider", "fields": {"vertices": [[-9, 0, -9], [9, 0, -9], [9, 0, 9], [-9, 0, 9]],
                                          "indices": [0, 2, 1, 0, 3, 2], "friction": 0.9}}]},
    {"name": "Frozen", "transform": {"position": [3, 4, 0]}, "components": [
      {"type": "Rigidbody", "fields": {"mass": 1200, "drag": 0.1, "angularDrag": 0.2, "useGravity": true,
                                       "isKinematic": false, "interpolate": false, "constraints": "FreezeAll",
                                       "centerOfMass": [0, -0.3, 0]}},
      {"type": "BoxCollider", "fields": {"size": [2, 1, 4], "center": [0, 0.5, 0], "bounciness": 0.1}},
      {"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.5, "direction": 2}}]},
    {"name": "Ball", "transform": {"position": [-3, 2, 0]}, "components": [
      {"type": "Rigidbody", "fields": {"constraints": "None"}},
      {"type": "SphereCollider", "fields": {"radius": 0.5}}]},
    {"name": "Zone", "transform": {"position": [-3, 0.5, 0]}, "components": [
      {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 1, 2]}}]},
    {"name": "Walker", "transform": {"position": [0, 1.1, 5]}, "components": [
      {"type": "CharacterCapsule", "fields": {"radius": 0.4, "height": 1.8, "stepOffset": 0.25,
                                              "slopeLimit": 50, "skinWidth": 0.01, "collisionMask": 1}}]}
  ]})"));
  GameObject* frozen = FindObject("Frozen");
  auto* rb = frozen->GetComponent<Rigidbody>();
  EXPECT_EQ(rb->mass, 1200.0f);
  EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezeAll);
  EXPECT_FALSE(rb->interpolate);
  EXPECT_EQ(rb->centerOfMass, glm::vec3(0, -0.3f, 0));
  EXPECT_EQ(frozen->GetComponent<BoxCollider>()->size, glm::vec3(2, 1, 4));
  EXPECT_EQ(frozen->GetComponent<BoxCollider>()->center, glm::vec3(0, 0.5f, 0));
  EXPECT_EQ(frozen->GetComponent<CapsuleCollider>()->direction, 2);
  EXPECT_EQ(FindObject("Floor")->GetComponent<MeshCollider>()->indices.size(), 6u);
  EXPECT_TRUE(FindObject("Zone")->GetComponent<BoxCollider>()->isTrigger);
  auto* cc = FindObject("Walker")->GetComponent<CharacterCapsule>();
  EXPECT_EQ(cc->stepOffset, 0.25f);
  EXPECT_EQ(cc->collisionMask, 1u);

  // The recorder joins after the loading frame but still in time for the ball. The ball's lowest
  // point starts at 2 - 0.5 = 1.5, above the zone's top at y = 1.
  ContactLog().clear();
  Record(FindObject("Zone"), "Z");
  Steps(60);
  // Gravity is on and the body is not kinematic, so only the constraint read from the file can
  // hold it at 4.
  EXPECT_NEAR(frozen->transform().Position().y, 4.0f, 1e-5f) << "frozen in the air";
  // A ball of radius 0.5 resting on the mesh at y = 0 has its centre at 0.5.
  EXPECT_NEAR(FindObject("Ball")->transform().Position().y, 0.5f, 0.03f) << "landed on the mesh";
  // The ball comes to rest inside the zone, which spans y = 0 to 1, so it enters once and never
  // leaves.
  EXPECT_EQ(Count(ContactLog(), "Z:enter:Ball"), 1);
  // One for each of the five objects: Frozen's two colliders count as one body, and objects
  // without a Rigidbody count too.
  EXPECT_EQ(PhysicsWorld::Get().BodyCount(), 5u);
}

TEST(SceneFields, UnknownConstraintIsRefusedWithItsNames) {
  std::vector<std::string> errors;
  EXPECT_FALSE(LoadText(R"({"objects": [{"name": "Car", "components": [
    {"type": "Rigidbody", "fields": {"constraints": "FreezeSome"}}]}]})",
                        &errors));
  // One bad value gives exactly one error, which must quote the refused word and also list an
  // accepted one.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("FreezeSome"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("FreezeAll"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace tarvelo

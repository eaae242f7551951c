// Layers named and matched from scene data, and a trigger riding on a body that keeps its own
// layer: a zone by a car's door that meets the walking figure only.
#include <gtest/gtest.h>

#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLayers.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace tarvelo {
namespace {

using namespace test;

int Entered(const std::string& entry) { return Count(ContactLog(), entry); }

TEST(PhysicsLayers, ATriggerOnABodyMeetsOnlyTheLayersItsOwnLayerMeets) {
  ContactLog().clear();
  GameObject* holder = CreateObject("Layers");
  holder->SetActive(false);  // as a scene file fills it before it goes live
  auto* layers = holder->AddComponent<PhysicsLayers>();
  layers->layers = {{8, "Walker", {}}, {9, "Zone", {"Walker"}}, {-1, "Nowhere", {}}, {10, "Odd", {"Unnamed"}}};
  layers->gameObject().SetActive(true);
  EXPECT_EQ(Physics::NameToLayer("Zone"), 9);
  EXPECT_EQ(Physics::LayerToName(8), "Walker");
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 0));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(9, 8));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(10, 0)) << "a layer that meets only unnamed ones meets none";
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 0));

  MakeGround();
  // A parked car (a body, no gravity) with its door zone on layer 9.
  GameObject* car = MakeBox("Car", {0, 1, 0}, {2, 1, 4});
  AddBody(car, 1000, false);
  GameObject* zone = CreateObject("Zone", &car->transform());
  zone->layer = 9;
  zone->transform().SetLocalPosition({-2.5f, 0, 0});
  auto* box = zone->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = {2, 2, 3};
  Record(zone, "Z");
  // A crate on the default layer drops through the zone; the walker walks into it.
  GameObject* crate = MakeBox("Crate", {-2.5f, 4, 0}, {0.5f, 0.5f, 0.5f});
  AddBody(crate, 1);
  GameObject* walker = CreateObject("Walker");
  walker->layer = 8;
  walker->transform().SetPosition({-8, 1.05f, 0});
  auto* capsule = walker->AddComponent<CharacterCapsule>();
  capsule->radius = 0.3f;
  capsule->height = 1.8f;
  for (int i = 0; i < 100; ++i) {
    capsule->Move({0.06f, -0.05f, 0});
    Steps(1);
  }
  EXPECT_EQ(Entered("Z:enter:Crate"), 0) << "the crate is on a layer the zone does not meet";
  EXPECT_EQ(Entered("Z:enter:Walker"), 1);
}

}  // namespace
}  // namespace tarvelo

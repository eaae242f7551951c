// The animation controller: parameters, and the blend between two poses of named nodes.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Animator.h"

namespace tarvelo {
namespace {

TEST(Animator, BlendsTheNamedNodesByItsBooleanAndPutsTheFiguresPoseOnANewRig) {
  Runtime::NewScene("Test", 0);
  GameObject* figure = CreateObject("Figure");
  auto* anim = figure->AddComponent<Animator>();
  auto rig = [&](const char* name) {
    GameObject* root = CreateObject(name, &figure->transform());
    CreateObject("Leg", &root->transform());
    GameObject* arm = CreateObject("Arm", &root->transform());
    arm->transform().SetLocalPosition({5, 5, 5});
    return root;
  };
  GameObject* first = rig("First");
  GameObject* second = rig("Second");
  anim->avatar = &first->transform();
  anim->blendParameter = "sit";
  anim->blendTime = 0.5f;
  anim->poseOff.nodes = {PoseNode{"Leg", {0, 1, 0}, {0, 0, 0}}};
  anim->poseOn.nodes = {PoseNode{"Leg", {0, 0.5f, 0}, {-90, 0, 0}}};
  Runtime::Frame(0.1);
  Transform* leg = first->transform().Find("Leg");
  EXPECT_NEAR(leg->LocalPosition().y, 1, 1e-4);

  anim->SetBool("sit", true);
  EXPECT_TRUE(anim->GetBool("sit"));
  EXPECT_FALSE(anim->GetBool("other"));
  Runtime::Frame(0.25);
  EXPECT_NEAR(anim->Weight(), 0.5f, 1e-3);
  EXPECT_NEAR(leg->LocalPosition().y, 0.75f, 1e-3);
  for (int i = 0; i < 5; ++i) Runtime::Frame(0.1);
  EXPECT_EQ(anim->Weight(), 1);
  EXPECT_NEAR(leg->LocalPosition().y, 0.5f, 1e-4);
  // Forward: the leg's downward axis now points along +Z.
  EXPECT_NEAR((leg->LocalRotation() * glm::vec3(0, -1, 0)).z, 1, 1e-3);
  // A node no pose names is left where it was.
  EXPECT_EQ(first->transform().Find("Arm")->LocalPosition(), glm::vec3(5, 5, 5));

  // A new look sits at once, the old one keeps its last pose.
  anim->SetAvatar(&second->transform());
  EXPECT_NEAR(second->transform().Find("Leg")->LocalPosition().y, 0.5f, 1e-4);
  anim->SetBool("sit", false);
  for (int i = 0; i < 6; ++i) Runtime::Frame(0.1);
  EXPECT_NEAR(second->transform().Find("Leg")->LocalPosition().y, 1, 1e-4);
  EXPECT_NEAR(leg->LocalPosition().y, 0.5f, 1e-4);
}

}  // namespace
}  // namespace tarvelo

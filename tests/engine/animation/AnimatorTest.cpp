// The animation controller: parameters and transitions, clips and blends, rigs taken over, and
// the inverse-kinematics pass (two-bone limbs, the head's look-at).
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/animation/TwoBoneIk.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace tarvelo {
namespace {

// A clip holding one bone at one height (moves) or one pitch.
AnimClip Hold(const char* bone, float y, float pitch = 0, float length = 1) {
  AnimClip c;
  c.length = length;
  c.tracks.push_back(BoneTrack{bone, true, {BoneKey{0, {0, y, 0}, Transform::FromEuler({pitch, 0, 0})}}});
  return c;
}

AnimState State(const char* name, const AnimClip* clip = nullptr) {
  AnimState s;
  s.name = name;
  s.clip = clip;
  return s;
}

float Y(GameObject* root, const char* path) { return root->transform().Find(path)->LocalPosition().y; }

struct Figure {
  GameObject* root = nullptr;
  Animator* anim = nullptr;
};

Figure NewFigure(const AnimatorController* controller) {
  Runtime::NewScene("Test", 0);
  Figure f;
  f.root = CreateObject("Figure");
  GameObject* hips = CreateObject("Hips", &f.root->transform());
  hips->transform().SetLocalPosition({0, 5, 0});
  f.anim = f.root->AddComponent<Animator>();
  f.anim->controller = controller;
  return f;
}

TEST(Animator, TransitionsFadeByTheirConditionsAndUseUpTriggers) {
  const AnimClip low = Hold("Hips", 0), high = Hold("Hips", 1), spin = Hold("Hips", 3);
  AnimatorController c;
  c.parameters = {{"up", AnimParameterType::Bool, 0}, {"jump", AnimParameterType::Trigger, 0},
                  {"gear", AnimParameterType::Int, 0}};
  c.states = {State("Low", &low), State("High", &high), State("Spin", &spin)};
  c.transitions = {
      {"Low", "High", {{"up", AnimConditionMode::If, 0}}, 0.5f, -1},
      {"High", "Low", {{"up", AnimConditionMode::IfNot, 0}}, 0, -1},
      {"", "Spin", {{"jump", AnimConditionMode::If, 0}, {"gear", AnimConditionMode::Greater, 1}}, 0, -1},
      {"Spin", "Low", {}, 0, 0.5f},  // leaves by itself half way through
  };
  Figure f = NewFigure(&c);
  Runtime::Frame(0.1);
  EXPECT_EQ(f.anim->CurrentState(), "Low");
  EXPECT_NEAR(Y(f.root, "Hips"), 0, 1e-5);

  f.anim->SetBool("up", true);
  Runtime::Frame(0.25);
  EXPECT_EQ(f.anim->CurrentState(), "High");
  EXPECT_TRUE(f.anim->IsInTransition());
  EXPECT_NEAR(Y(f.root, "Hips"), 0.5f, 1e-4) << "half way through the fade";
  Runtime::Frame(0.3);
  EXPECT_FALSE(f.anim->IsInTransition());
  EXPECT_NEAR(Y(f.root, "Hips"), 1, 1e-5);
  f.anim->SetBool("up", false);
  Runtime::Frame(0.01);
  EXPECT_NEAR(Y(f.root, "Hips"), 0, 1e-5) << "a transition of no duration cuts";

  // The trigger alone is not enough, and waits until the other condition holds.
  f.anim->SetTrigger("jump");
  Runtime::Frame(0.1);
  EXPECT_EQ(f.anim->CurrentState(), "Low");
  EXPECT_TRUE(f.anim->GetBool("jump"));
  f.anim->SetInteger("gear", 2);
  Runtime::Frame(0.1);
  EXPECT_EQ(f.anim->CurrentState(), "Spin");
  EXPECT_FALSE(f.anim->GetBool("jump")) << "the trigger is used up";
  Runtime::Frame(0.3);
  Runtime::Frame(0.3);
  EXPECT_EQ(f.anim->CurrentState(), "Spin") << "before its exit time";
  EXPECT_NEAR(f.anim->NormalizedTime(), 0.7f, 1e-4);
  Runtime::Frame(0.01);
  EXPECT_EQ(f.anim->CurrentState(), "Low");

  // Names the controller does not declare are ignored.
  f.anim->SetFloat("nothing", 4);
  EXPECT_EQ(f.anim->GetFloat("nothing"), 0);
}

TEST(Animator, BlendsClipsByAParameterInStepAndLeavesUnkeyedBonesAtRest) {
  // Walk (1 s) and run (0.5 s) clips that raise the hips through their length.
  auto ramp = [](float top, float length) {
    AnimClip c;
    c.length = length;
    c.tracks.push_back(BoneTrack{"Hips", true, {BoneKey{0, {0, 0, 0}}, BoneKey{length, {0, top, 0}}}});
    return c;
  };
  const AnimClip idle = Hold("Hips", 0), walk = ramp(1, 1), run = ramp(3, 0.5f);
  AnimatorController c;
  c.parameters = {{"Speed", AnimParameterType::Float, 0}};
  AnimState move = State("Move");
  move.blendParameter = "Speed";
  move.blend = {{&idle, 0}, {&walk, 2}, {&run, 6}};
  c.states = {move};
  Figure f = NewFigure(&c);
  GameObject* arm = CreateObject("Arm", &f.root->transform());
  arm->transform().SetLocalPosition({7, 7, 7});
  Runtime::Frame(0.1);

  struct Case {
    float speed;
    float dt;          // time played since the last case
    float normalized;  // where the blend stands after it
    float hips;
  };
  // At Speed 4 the blend is half walk, half run, of a length of 0.75 s.
  const Case cases[] = {
      {-1, 0.2f, 0.3f, 0},         // below the first point: idle alone (and its length, 1 s)
      {2, 0.1f, 0.4f, 0.4f},       // walk alone, 0.4 of its way up
      {4, 0.075f, 0.5f, 0.5f * 0.5f + 0.5f * 1.5f},
      {9, 0.125f, 0.75f, 0.75f * 3},  // above the last point: run alone
  };
  for (const Case& k : cases) {
    f.anim->SetFloat("Speed", k.speed);
    Runtime::Frame(k.dt);
    EXPECT_NEAR(f.anim->NormalizedTime(), k.normalized, 1e-4) << "Speed " << k.speed;
    EXPECT_NEAR(Y(f.root, "Hips"), k.hips, 1e-4) << "Speed " << k.speed;
  }
  EXPECT_EQ(arm->transform().LocalPosition(), glm::vec3(7, 7, 7));
}

TEST(Animator, ANewRigTakesThePoseAtOnceAndTheOldOneKeepsItsLast) {
  const AnimClip stand = Hold("Leg", 1), sit = Hold("Leg", 0.5f, -90);
  AnimatorController c;
  c.parameters = {{"sit", AnimParameterType::Bool, 0}};
  c.states = {State("Stand", &stand), State("Sit", &sit)};
  c.transitions = {{"Stand", "Sit", {{"sit", AnimConditionMode::If, 0}}, 0.5f, -1},
                   {"Sit", "Stand", {{"sit", AnimConditionMode::IfNot, 0}}, 0.5f, -1}};
  Figure f = NewFigure(&c);
  auto rig = [&](const char* name) {
    GameObject* root = CreateObject(name, &f.root->transform());
    CreateObject("Leg", &root->transform());
    return root;
  };
  GameObject* first = rig("First");
  GameObject* second = rig("Second");
  f.anim->avatar = &first->transform();
  f.anim->SetBool("sit", true);
  for (int i = 0; i < 8; ++i) Runtime::Frame(0.1);
  Transform* leg = first->transform().Find("Leg");
  EXPECT_NEAR(leg->LocalPosition().y, 0.5f, 1e-4);
  EXPECT_NEAR((leg->LocalRotation() * glm::vec3(0, -1, 0)).z, 1, 1e-3) << "the leg reaches forward";

  f.anim->SetAvatar(&second->transform());
  EXPECT_NEAR(Y(second, "Leg"), 0.5f, 1e-4);
  f.anim->SetBool("sit", false);
  for (int i = 0; i < 8; ++i) Runtime::Frame(0.1);
  EXPECT_NEAR(Y(second, "Leg"), 1, 1e-4);
  EXPECT_NEAR(leg->LocalPosition().y, 0.5f, 1e-4);
}

TEST(TwoBoneIk, ReachesKeepsBoneLengthsStretchesOutOfReachAndBendsTowardTheHint) {
  const glm::vec3 upper{0, 0, 0}, lower{0, -1, 0}, end{0, -2, 0};
  struct Case {
    glm::vec3 goal, hint;
    glm::vec3 reached;
  };
  const Case cases[] = {
      {{1, -1, 0}, {0, 0, 1}, {1, -1, 0}},       // within reach
      {{0, -1.5f, 0}, {1, 0, 0}, {0, -1.5f, 0}},  // straight below, bent to the hint's side
      {{0, 0, 5}, {0, 0, 0}, {0, 0, 2}},          // out of reach: straight toward it
      {{0, 0, 0.0001f}, {0, 0, 1}, {0, 0, 0}},    // closer than the bones fold: as far as they go
  };
  for (const Case& k : cases) {
    const TwoBoneResult r = SolveTwoBone(upper, lower, end, k.goal, k.hint);
    const glm::vec3 newLower = upper + r.upperTurn * (lower - upper);
    const glm::vec3 newEnd = newLower + r.lowerTurn * (r.upperTurn * (end - lower));
    EXPECT_NEAR(glm::length(newLower - upper), 1, 1e-4);
    EXPECT_NEAR(glm::distance(newEnd, newLower), 1, 1e-4);
    EXPECT_NEAR(glm::distance(newEnd, k.reached), 0, 2e-3) << k.goal.x << " " << k.goal.y << " " << k.goal.z;
    EXPECT_NEAR(glm::distance(r.reached, newEnd), 0, 2e-3);
    if (k.hint.x > 0) {
      EXPECT_GT(newLower.x, 0.5f) << "the knee bends toward the hint";
    }
  }
}

// Sets its goals from the animator's inverse-kinematics hook.
class ReachFor : public Component {
  TARVELO_COMPONENT(ReachFor)
 public:
  glm::vec3 hand{0.0f};
  float weight = 1;
  glm::vec3 look{0.0f};
  int calls = 0;
  void OnAnimatorIK(int) override {
    ++calls;
    Animator* a = gameObject().GetComponent<Animator>();
    a->SetIKPosition(AvatarIKGoal::RightHand, hand);
    a->SetIKPositionWeight(AvatarIKGoal::RightHand, weight);
    a->SetIKRotation(AvatarIKGoal::RightHand, Transform::FromEuler({0, 90, 0}));
    a->SetIKRotationWeight(AvatarIKGoal::RightHand, weight);
    a->SetLookAtPosition(look);
    a->SetLookAtWeight(weight);
  }
};

TEST(Animator, SolvesHandGoalsAndTheLookAtFromItsHookByTheirWeights) {
  Runtime::NewScene("Test", 0);
  GameObject* root = CreateObject("Figure");
  GameObject* arm = CreateObject("Arm", &root->transform());
  arm->transform().SetLocalPosition({0, 2, 0});
  GameObject* fore = CreateObject("Fore", &arm->transform());
  fore->transform().SetLocalPosition({0, -0.5f, 0});
  GameObject* hand = CreateObject("Hand", &fore->transform());
  hand->transform().SetLocalPosition({0, -0.5f, 0});
  GameObject* head = CreateObject("Head", &root->transform());
  head->transform().SetLocalPosition({0, 2.5f, 0});
  auto* anim = root->AddComponent<Animator>();
  anim->ikPass = true;
  anim->boneMap = {{"RightUpperArm", "Arm"}, {"RightLowerArm", "Arm/Fore"}, {"RightHand", "Arm/Fore/Hand"}};
  auto* reach = root->AddComponent<ReachFor>();
  reach->hand = {0.6f, 2, 0.3f};
  reach->look = {10, 2.5f, 0};  // to the right: beyond the head's 70 degrees

  Runtime::Frame(0.1);
  EXPECT_GT(reach->calls, 0);
  EXPECT_NEAR(glm::distance(hand->transform().Position(), reach->hand), 0, 1e-3);
  EXPECT_NEAR(glm::dot(hand->transform().Forward(), glm::vec3(1, 0, 0)), 1, 1e-3) << "the hand turned too";
  const glm::vec3 gaze = head->transform().Forward();
  EXPECT_NEAR(glm::degrees(std::atan2(gaze.x, gaze.z)), 70, 0.5) << "turned as far as the limit";

  // Half the weight: half way from the animated pose (hanging down), and the next frame starts
  // from that pose again, not from the solved one.
  reach->weight = 0.5f;
  for (int i = 0; i < 3; ++i) Runtime::Frame(0.1);
  const glm::vec3 halfway = glm::mix(glm::vec3(0, 1, 0), reach->hand, 0.5f);
  EXPECT_NEAR(glm::distance(hand->transform().Position(), halfway), 0, 1e-3);
  reach->weight = 0;
  Runtime::Frame(0.1);
  EXPECT_NEAR(glm::distance(hand->transform().Position(), glm::vec3(0, 1, 0)), 0, 1e-4);
  EXPECT_NEAR(head->transform().Forward().z, 1, 1e-4);
}

}  // namespace
}  // namespace tarvelo

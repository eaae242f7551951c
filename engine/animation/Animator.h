#pragma once
// The animation controller of a figure. A figure is a tree of bone nodes carrying primitive
// meshes (the rig: this object, or the look `avatar` names). Every frame it
//   1. runs the controller's state machine on its parameters (float, int, bool, trigger):
//      transitions whose conditions hold start a cross-fade into their state;
//   2. samples the state (a clip, or a 1-D blend of clips by a parameter), cross-faded with
//      the state it leaves, into the bones' local poses (bones no clip keys take their rest pose);
//   3. when `ikPass` is on, calls OnAnimatorIK on the components of its object, which set hand
//      and foot goals (position, rotation, weights) and a head look-at, then solves them: two-
//      bone IK per limb bending toward a hint, the head turned toward the look-at point.
// The humanoid bones are found through `boneMap` (humanoid name to path from the rig, e.g.
// "LeftUpperArm": "Hips/Spine/ArmL"), or at the path of their own name when the map has none.
// Everything it needs is laid out when it binds to a rig (the first frame, a new avatar or
// controller), so a frame allocates nothing.
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"

namespace tarvelo {

enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

class Animator : public Component {
  TARVELO_COMPONENT(Animator)
 public:
  const AnimatorController* controller = nullptr;
  Handle<Transform> avatar;                    // the rig the bone paths start from; empty: this object
  std::map<std::string, std::string> boneMap;  // humanoid bone name -> path from the rig
  float speed = 1;                             // playback rate of every state
  bool ikPass = false;                         // call OnAnimatorIK and solve the goals
  float lookAtLimit = 70;                      // degrees the head turns at most toward its look-at

  // Parameters the controller declares; other names are ignored (and read 0).
  void SetFloat(std::string_view name, float value);
  void SetInteger(std::string_view name, int value);
  void SetBool(std::string_view name, bool value);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  float GetFloat(std::string_view name) const;
  int GetInteger(std::string_view name) const;
  bool GetBool(std::string_view name) const;

  // The state playing (the one faded into during a cross-fade), "" before the first frame.
  const std::string& CurrentState() const;
  bool IsInTransition() const { return run_->previous >= 0; }
  // The share of the cross-fade done, 1 when none runs.
  float TransitionProgress() const;
  // The playing state's time in units of its length (1 = once through).
  float NormalizedTime() const;
  // Starts a cross-fade into a state by name at once; false when there is none of that name.
  bool CrossFade(std::string_view state, float duration);

  // Hands over another rig; the pose in force is put on it at once.
  void SetAvatar(Transform* rig);
  void SetController(const AnimatorController* c);
  // A bone by humanoid name (or path), null when the rig has none.
  Transform* GetBoneTransform(std::string_view humanBone) const;

  // Inverse-kinematics goals, set from OnAnimatorIK. Weights are 0..1 and stay set until changed.
  void SetIKPosition(AvatarIKGoal goal, const glm::vec3& position);
  void SetIKRotation(AvatarIKGoal goal, const glm::quat& rotation);
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  // The point the middle joint bends toward (elbow, knee), and how much it counts over the
  // bend the animation gives.
  void SetIKHintPosition(AvatarIKGoal goal, const glm::vec3& position);
  void SetIKHintWeight(AvatarIKGoal goal, float weight);
  glm::vec3 GetIKPosition(AvatarIKGoal goal) const;
  glm::quat GetIKRotation(AvatarIKGoal goal) const;
  float GetIKPositionWeight(AvatarIKGoal goal) const;
  float GetIKRotationWeight(AvatarIKGoal goal) const;
  void SetLookAtPosition(const glm::vec3& position);
  void SetLookAtWeight(float weight);
  float GetLookAtWeight() const { return run_->lookAtWeight; }
  glm::vec3 GetLookAtPosition() const { return run_->lookAt; }

  // Runs one frame's animation at once (the every-frame hook calls it with the frame time).
  void Evaluate(float dt);

  void OnFirstFrame() override;
  void OnAfterFrame() override;

 private:
  struct Goal {
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 hint{0.0f};
    float positionWeight = 0, rotationWeight = 0, hintWeight = 0;
  };
  struct Limb {
    int upper = -1, lower = -1, end = -1;  // bones
  };
  // The rig's bones as bound: the nodes, their rest poses and this frame's blend.
  struct Bones {
    std::vector<Transform*> nodes;
    std::vector<glm::vec3> restPosition, position;
    std::vector<glm::quat> restRotation, rotation;
    std::vector<float> weight;
    std::vector<uint8_t> moved;  // some track of this frame moved the bone
  };
  struct Run {
    bool bound = false;
    const AnimatorController* boundController = nullptr;
    Transform* boundRig = nullptr;
    std::vector<float> values;                      // by parameter
    std::vector<std::vector<int>> trackBones;       // by clip, by track: bone or -1
    std::vector<const AnimClip*> clips;
    std::vector<int> stateClip;                     // by state: clip index or -1
    std::vector<std::vector<int>> stateBlendClips;  // by state, by blend point
    std::vector<int> stateBlendParameter;
    std::vector<int> transitionFrom, transitionTo;
    std::vector<std::vector<int>> conditionParameter;
    int current = -1, previous = -1;
    float currentTime = 0, previousTime = 0;  // normalized
    float fade = 0, fadeDuration = 0;
    std::array<Goal, 4> goals{};
    std::array<Limb, 4> limbs{};
    int head = -1;
    glm::vec3 lookAt{0.0f};
    float lookAtWeight = 0;
  };

  Transform* Rig() const;
  void Bind();
  int Parameter(std::string_view name) const;
  int StateIndex(std::string_view name) const;
  int BoneIndex(std::string_view name, std::map<std::string, int, std::less<>>& seen);
  bool ConditionsHold(size_t transition) const;
  void StepStateMachine();
  float StateLength(int state) const;
  void AccumulateState(int state, float normalizedTime, float weight);
  void AccumulateClip(int clip, float time, float weight);
  void ApplyPose();
  void SolveIk();
  void SolveLimb(const Limb& limb, const Goal& goal);
  void SolveLookAt();

  Fresh<Run> run_;
  Fresh<Bones> bones_;
};

}  // namespace tarvelo

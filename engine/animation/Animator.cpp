/*
 * Plays a controller's states on a rig. Bind turns the names of bones, clips, states and
 * parameters into indices, and the work of a frame then runs on those, which is why a changed
 * controller or rig needs a new Bind first. Evaluate steps the state machine, moves the times on,
 * sums the weighted poses of the current and the fading state bone by bone, and writes them to the
 * transforms. Limbs and head are bent towards their goals last, on top of the written pose.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/TwoBoneIk.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"

namespace tarvelo {

namespace {

// Differs from the -1 of a state name that was not found: a transition with an unknown source must
// not fire, while one with an empty source may leave any state but its own target.
constexpr int kAnyState = -2;

// The bones of each goal's limb, from the body out, in the order of AvatarIKGoal.
constexpr std::array<std::array<const char*, 3>, 4> kLimbBones = {{
    {"LeftUpperLeg", "LeftLowerLeg", "LeftFoot"},
    {"RightUpperLeg", "RightLowerLeg", "RightFoot"},
    {"LeftUpperArm", "LeftLowerArm", "LeftHand"},
    {"RightUpperArm", "RightLowerArm", "RightHand"},
}};

// A value past the last goal lands on index 3 instead of reading outside the four limbs.
size_t GoalIndex(AvatarIKGoal goal) { return std::min<size_t>(static_cast<size_t>(goal), 3); }

// Where a 1-D blend stands: the two blend points around the value and the share of the second.
void BlendAt(const std::vector<BlendPoint>& points, float value, size_t& first, size_t& second, float& share) {
  // Outside the thresholds, both indices meet on the end point with a share of 0, so first ==
  // second tells the caller that one clip carries the whole weight. The points have to be sorted
  // by threshold.
  first = second = 0;
  share = 0;
  if (points.empty() || value <= points.front().threshold) return;
  if (value >= points.back().threshold) {
    first = second = points.size() - 1;
    return;
  }
  // With thresholds 0, 2 and 6 and a value of 3, the walk stops at k = 1 and the share is (3 - 2)
  // / (6 - 2) = 0.25.
  size_t k = 0;
  while (k + 2 < points.size() && points[k + 1].threshold <= value) ++k;
  first = k;
  second = k + 1;
  const float span = points[second].threshold - points[first].threshold;
  share = span > 0 ? (value - points[first].threshold) / span : 1.0f;
}

// Static, because CurrentState returns a reference that has to outlive the call.
const std::string& NoState() {
  static const std::string none;
  return none;
}

}  // namespace

// ---- Parameters ----

int Animator::Parameter(std::string_view name) const {
  if (!controller) return -1;
  const auto& params = controller->parameters;
  for (size_t i = 0; i < params.size(); ++i) {
    if (params[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

void Animator::SetFloat(std::string_view name, float value) {
  const int p = Parameter(name);
  if (p < 0) return;
  // Bind comes before the write: for a new controller it refills the values with the defaults, and
  // a value written earlier would be lost.
  if (!run_->bound || run_->boundController != controller) Bind();
  run_->values[static_cast<size_t>(p)] = value;
}

void Animator::SetInteger(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
void Animator::SetBool(std::string_view name, bool value) { SetFloat(name, value ? 1.0f : 0.0f); }
void Animator::SetTrigger(std::string_view name) { SetFloat(name, 1.0f); }
void Animator::ResetTrigger(std::string_view name) { SetFloat(name, 0.0f); }

float Animator::GetFloat(std::string_view name) const {
  const int p = Parameter(name);
  if (p < 0) return 0;
  // A const getter cannot bind, so until the values belong to the present controller it answers
  // with the parameter's default.
  if (run_->boundController == controller && static_cast<size_t>(p) < run_->values.size()) {
    return run_->values[static_cast<size_t>(p)];
  }
  return controller->parameters[static_cast<size_t>(p)].defaultValue;
}

// Values are stored as floats whatever their type; a parameter set to 2.6 reads as 3 here.
int Animator::GetInteger(std::string_view name) const { return static_cast<int>(std::lround(GetFloat(name))); }
bool Animator::GetBool(std::string_view name) const { return GetFloat(name) != 0.0f; }

// ---- States ----

const std::string& Animator::CurrentState() const {
  // After a change of controller, the index still refers to the former one's states until Bind
  // runs, so no name is given.
  if (!controller || run_->boundController != controller || run_->current < 0) return NoState();
  return controller->states[static_cast<size_t>(run_->current)].name;
}

float Animator::TransitionProgress() const { return run_->previous >= 0 ? run_->fade : 1.0f; }
// Counted in lengths of the state and not wrapped: 2.5 is halfway through the third pass of a
// looping state.
float Animator::NormalizedTime() const { return run_->currentTime; }

int Animator::StateIndex(std::string_view name) const {
  if (!controller) return -1;
  for (size_t i = 0; i < controller->states.size(); ++i) {
    if (controller->states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

bool Animator::CrossFade(std::string_view state, float duration) {
  if (!run_->bound || run_->boundController != controller) Bind();
  const int to = StateIndex(state);
  if (to < 0) return false;
  Run& r = *run_;
  // A duration of zero or less cuts straight over. A fade already under way loses its older state
  // at once, as only one previous state is kept. Naming the state that is playing starts it again
  // from 0 while its old run fades out.
  r.previous = duration > 0 && r.current >= 0 ? r.current : -1;
  r.previousTime = r.currentTime;
  r.current = to;
  r.currentTime = 0;
  r.fade = 0;
  r.fadeDuration = duration;
  return true;
}

// ---- Binding ----

Transform* Animator::Rig() const { return avatar ? avatar.Get() : &transform(); }

Transform* Animator::GetBoneTransform(std::string_view humanBone) const {
  // The bone map is asked first; a name it does not hold is taken as a path from the rig, and a
  // name mapped to an empty path gives null.
  const auto it = boneMap.find(std::string(humanBone));
  const std::string_view path = it != boneMap.end() ? std::string_view(it->second) : humanBone;
  return path.empty() ? nullptr : Rig()->Find(path);
}

// Misses are remembered as -1 too, so a name is looked up once per bind. Two names that lead to
// the same node share one index and so one sum. A node new to the list gives its present local
// pose as its rest pose, so it has to be added before a pose is written to it.
int Animator::BoneIndex(std::string_view name, std::map<std::string, int, std::less<>>& seen) {
  if (const auto it = seen.find(name); it != seen.end()) return it->second;
  Transform* node = GetBoneTransform(name);
  int index = -1;
  if (node) {
    Bones& b = *bones_;
    const auto found = std::find(b.nodes.begin(), b.nodes.end(), node);
    if (found != b.nodes.end()) {
      index = static_cast<int>(found - b.nodes.begin());
    } else {
      index = static_cast<int>(b.nodes.size());
      b.nodes.push_back(node);
      b.restPosition.push_back(node->LocalPosition());
      b.restRotation.push_back(node->LocalRotation());
    }
  }
  seen.emplace(std::string(name), index);
  return index;
}

void Animator::Bind() {
  Run& r = *run_;
  Transform* rig = Rig();
  // A rig bound before keeps the rest poses it was bound with: its nodes now show a pose.
  Bones old = std::move(*bones_);
  *bones_ = Bones{};
  if (r.boundRig == rig) {
    bones_->nodes = old.nodes;
    bones_->restPosition = old.restPosition;
    bones_->restRotation = old.restRotation;
  }
  std::map<std::string, int, std::less<>> seen;

  // Values and states start over only for a new controller or a first bind. When just the rig
  // changes they stay, so a swapped figure carries on at the same point of the same state; the
  // index tables below are rebuilt either way.
  if (r.boundController != controller || !r.bound) {
    r.values.clear();
    r.current = controller && !controller->states.empty() ? 0 : -1;
    r.previous = -1;
    r.currentTime = r.previousTime = r.fade = 0;
    if (controller) {
      // Same order as the controller's parameters, so an index from Parameter fits both lists.
      for (const AnimParameter& p : controller->parameters) r.values.push_back(p.defaultValue);
    }
  }
  r.clips.clear();
  r.trackBones.clear();
  r.stateClip.clear();
  r.stateBlendClips.clear();
  r.stateBlendParameter.clear();
  r.transitionFrom.clear();
  r.transitionTo.clear();
  r.conditionParameter.clear();

  // A clip shared by several states is stored once, with the bone index of each of its tracks
  // beside it in trackBones. A null clip becomes -1, which AccumulateClip skips.
  auto clipIndex = [&](const AnimClip* clip) -> int {
    if (!clip) return -1;
    const auto it = std::find(r.clips.begin(), r.clips.end(), clip);
    if (it != r.clips.end()) return static_cast<int>(it - r.clips.begin());
    r.clips.push_back(clip);
    std::vector<int> tracks;
    for (const BoneTrack& t : clip->tracks) tracks.push_back(BoneIndex(t.bone, seen));
    r.trackBones.push_back(std::move(tracks));
    return static_cast<int>(r.clips.size()) - 1;
  };
  if (controller) {
    // Every state adds one entry to each of its lists, and every transition below does the same,
    // even when a name is not found. That keeps the controller's own indices valid for these
    // tables.
    for (const AnimState& s : controller->states) {
      r.stateClip.push_back(clipIndex(s.clip));
      std::vector<int> blend;
      for (const BlendPoint& p : s.blend) blend.push_back(clipIndex(p.clip));
      r.stateBlendClips.push_back(std::move(blend));
      r.stateBlendParameter.push_back(s.blendParameter.empty() ? -1 : Parameter(s.blendParameter));
    }
    for (const AnimTransition& t : controller->transitions) {
      r.transitionFrom.push_back(t.from.empty() ? kAnyState : StateIndex(t.from));
      r.transitionTo.push_back(StateIndex(t.to));
      std::vector<int> conditions;
      for (const AnimCondition& c : t.conditions) conditions.push_back(Parameter(c.parameter));
      r.conditionParameter.push_back(std::move(conditions));
    }
  }
  // The limbs and the head are posed anew every frame too, so the solved pose never builds on
  // the last frame's.
  for (size_t g = 0; g < kLimbBones.size(); ++g) {
    Limb& limb = r.limbs[g];
    limb = Limb{};
    if (!ikPass) continue;
    limb.upper = BoneIndex(kLimbBones[g][0], seen);
    limb.lower = BoneIndex(kLimbBones[g][1], seen);
    limb.end = BoneIndex(kLimbBones[g][2], seen);
  }
  r.head = ikPass ? BoneIndex("Head", seen) : -1;

  Bones& b = *bones_;
  const size_t n = b.nodes.size();
  b.position.assign(n, glm::vec3(0.0f));
  // All zeros and not the identity, since this is the start of a sum: an identity would count as
  // an extra pose of weight one.
  b.rotation.assign(n, glm::quat(0, 0, 0, 0));
  b.weight.assign(n, 0.0f);
  b.moved.assign(n, 0);
  r.boundController = controller;
  r.boundRig = rig;
  r.bound = true;
}

// Binding here takes the rest pose of a new rig from its transforms before Evaluate writes a pose
// over them.
void Animator::SetAvatar(Transform* rig) {
  avatar = rig;
  Bind();
  // A new look takes the pose the figure is in, not its modelled one.
  Evaluate(0);
}

// Handing over the controller already bound keeps its values and state; a different one starts
// from its defaults and its first state. The transforms change at the next Evaluate.
void Animator::SetController(const AnimatorController* c) {
  controller = c;
  Bind();
}

// ---- Every frame ----

void Animator::OnFirstFrame() {
  if (!run_->bound || run_->boundController != controller || run_->boundRig != Rig()) Bind();
  // A step of zero poses the figure without moving time on, though a transition whose conditions
  // already hold can start.
  Evaluate(0);
}

// After the frame's moves, so goals on moving things (a steering wheel) are where they are drawn.
void Animator::OnAfterFrame() { Evaluate(Time::DeltaTime()); }

// All conditions have to hold, so a transition without any passes and only its exit time holds it
// back. An unknown parameter fails the test, which lets StepStateMachine use the indices of a
// passed transition unchecked.
bool Animator::ConditionsHold(size_t transition) const {
  const Run& r = *run_;
  const AnimTransition& t = controller->transitions[transition];
  for (size_t i = 0; i < t.conditions.size(); ++i) {
    const int p = r.conditionParameter[transition][i];
    if (p < 0) return false;
    const float v = r.values[static_cast<size_t>(p)];
    const float th = t.conditions[i].threshold;
    bool holds = false;
    switch (t.conditions[i].mode) {
      case AnimConditionMode::If: holds = v != 0; break;
      case AnimConditionMode::IfNot: holds = v == 0; break;
      case AnimConditionMode::Greater: holds = v > th; break;
      case AnimConditionMode::Less: holds = v < th; break;
      case AnimConditionMode::Equals: holds = std::fabs(v - th) < 1e-4f; break;
      case AnimConditionMode::NotEqual: holds = std::fabs(v - th) >= 1e-4f; break;
    }
    if (!holds) return false;
  }
  return true;
}

// Starts at most one transition a call, the first in the controller's order that fits, so the
// order of the list is the order of priority.
void Animator::StepStateMachine() {
  Run& r = *run_;
  if (r.current < 0) return;
  for (size_t i = 0; i < controller->transitions.size(); ++i) {
    const int from = r.transitionFrom[i], to = r.transitionTo[i];
    // A transition from any state is passed over while its target is playing; otherwise a bool
    // left on would restart that state every frame. One with a named source may lead back to
    // itself.
    if (to < 0 || (from == kAnyState ? to == r.current : from != r.current)) continue;
    const AnimTransition& t = controller->transitions[i];
    // Both sides count in state lengths: an exit time of 0.8 in a 2 s state opens after 1.6 s at
    // normal speed. A negative exit time sets no limit.
    if (t.exitTime >= 0 && r.currentTime < t.exitTime) continue;
    if (!ConditionsHold(i)) continue;
    // Triggers are used up by the transition they start.
    for (size_t c = 0; c < t.conditions.size(); ++c) {
      const int p = r.conditionParameter[i][c];
      if (controller->parameters[static_cast<size_t>(p)].type == AnimParameterType::Trigger) {
        r.values[static_cast<size_t>(p)] = 0;
      }
    }
    r.previous = t.duration > 0 ? r.current : -1;
    r.previousTime = r.currentTime;
    r.current = to;
    r.currentTime = 0;
    r.fade = 0;
    r.fadeDuration = t.duration;
    return;
  }
}

// A blend's length is mixed like its pose: halfway between clips of 1.0 s and 0.6 s it is 0.8 s. A
// missing clip counts as 0.
float Animator::StateLength(int state) const {
  const Run& r = *run_;
  const auto s = static_cast<size_t>(state);
  const AnimState& st = controller->states[s];
  if (!st.blend.empty()) {
    const int p = r.stateBlendParameter[s];
    size_t a = 0, b = 0;
    float share = 0;
    BlendAt(st.blend, p >= 0 ? r.values[static_cast<size_t>(p)] : 0.0f, a, b, share);
    const float la = st.blend[a].clip ? st.blend[a].clip->length : 0.0f;
    const float lb = st.blend[b].clip ? st.blend[b].clip->length : 0.0f;
    return la + (lb - la) * share;
  }
  return st.clip ? st.clip->length : 0.0f;
}

void Animator::AccumulateClip(int clip, float time, float weight) {
  if (clip < 0 || weight <= 0) return;
  const Run& r = *run_;
  Bones& b = *bones_;
  const AnimClip& c = *r.clips[static_cast<size_t>(clip)];
  const std::vector<int>& bones = r.trackBones[static_cast<size_t>(clip)];
  const float t = ClipTime(c, time);
  for (size_t k = 0; k < c.tracks.size(); ++k) {
    const int bone = bones[k];
    if (bone < 0) continue;
    const auto i = static_cast<size_t>(bone);
    // Sampling starts from the rest pose, so a track without keys adds the bone at rest.
    glm::vec3 p = b.restPosition[i];
    glm::quat q = b.restRotation[i];
    SampleTrack(c.tracks[k], t, p, q);
    // Keys may carry a position even when the track only turns its bone; the rest position
    // replaces it.
    if (!c.tracks[k].moves) p = b.restPosition[i];
    // Summed on one side of the sphere, so blends of nearly opposite signs do not cancel.
    if (glm::dot(q, b.restRotation[i]) < 0) q = -q;
    b.position[i] += p * weight;
    b.rotation[i] = b.rotation[i] + q * weight;
    b.weight[i] += weight;
  }
}

void Animator::AccumulateState(int state, float normalizedTime, float weight) {
  // Evaluate also calls this for the previous state, which is -1 when nothing is fading.
  if (state < 0 || weight <= 0) return;
  const Run& r = *run_;
  const auto s = static_cast<size_t>(state);
  const AnimState& st = controller->states[s];
  if (st.blend.empty()) {
    if (st.clip) AccumulateClip(r.stateClip[s], normalizedTime * st.clip->length, weight);
    return;
  }
  const int p = r.stateBlendParameter[s];
  size_t a = 0, b = 0;
  float share = 0;
  BlendAt(st.blend, p >= 0 ? r.values[static_cast<size_t>(p)] : 0.0f, a, b, share);
  // Clips of a blend run in step: each at the same share of its own length.
  const auto at = [&](size_t point) { return st.blend[point].clip ? normalizedTime * st.blend[point].clip->length : 0; };
  AccumulateClip(r.stateBlendClips[s][a], at(a), weight * (1 - share));
  // Skipped at the ends of the blend, where the share is 0 and the first call has added the full
  // weight.
  if (b != a) AccumulateClip(r.stateBlendClips[s][b], at(b), weight * share);
}

void Animator::ApplyPose() {
  Bones& b = *bones_;
  for (size_t i = 0; i < b.nodes.size(); ++i) {
    // Weight that no clip claimed goes to the rest pose. A bone moved only by a state at a share
    // of 0.3 gets 0.7 of its rest pose, and with no state at all the listed bones return to rest.
    const float rest = 1 - b.weight[i];
    if (rest > 0) {
      b.position[i] += b.restPosition[i] * rest;
      b.rotation[i] = b.rotation[i] + b.restRotation[i] * rest;
    }
    // A weighted sum of differing rotations is shorter than one and has to be scaled back to a
    // unit quaternion. A sum near zero has no direction left, so the rest rotation stands in.
    const float len = glm::length(b.rotation[i]);
    const glm::quat q = len > 1e-6f ? b.rotation[i] / len : b.restRotation[i];
    b.nodes[i]->SetLocalPosition(b.position[i]);
    b.nodes[i]->SetLocalRotation(q);
    // The sums are cleared here for the next frame, as AccumulateClip only adds to them.
    b.position[i] = glm::vec3(0.0f);
    b.rotation[i] = glm::quat(0, 0, 0, 0);
    b.weight[i] = 0;
  }
}

void Animator::Evaluate(float dt) {
  if (!run_->bound || run_->boundController != controller || run_->boundRig != Rig()) Bind();
  Run& r = *run_;
  if (r.current >= 0) {
    // Runs before the length is read, because it may change the current state; the state just
    // entered then gets this frame's step.
    StepStateMachine();
    const float step = dt * speed;
    const float length = StateLength(r.current);
    const float rate = controller->states[static_cast<size_t>(r.current)].speed;
    // Seconds become shares of the length: a step of 0.1 s in a 2 s state at speed 1 adds 0.05. A
    // state without length stays where it is.
    if (length > 0) r.currentTime += step * rate / length;
    if (r.previous >= 0) {
      const float prevLength = StateLength(r.previous);
      const float prevRate = controller->states[static_cast<size_t>(r.previous)].speed;
      if (prevLength > 0) r.previousTime += step * prevRate / prevLength;
      // The fade follows the animator's speed but not the states' own: a step of 0.05 over a fade
      // of 0.25 s adds 0.2.
      r.fade = r.fadeDuration > 0 ? r.fade + step / r.fadeDuration : 1.0f;
      if (r.fade >= 1) {
        r.fade = 1;
        r.previous = -1;
      }
    }
    // The two shares add up to 1, so a bone keyed by both states takes nothing from its rest pose.
    const float share = r.previous >= 0 ? r.fade : 1.0f;
    AccumulateState(r.current, r.currentTime, share);
    AccumulateState(r.previous, r.previousTime, 1 - share);
  }
  // Also runs without a state, so the limbs are solved from the rest pose and not from last
  // frame's result.
  ApplyPose();
  if (ikPass) SolveIk();
}

// ---- Inverse kinematics ----

void Animator::SetIKPosition(AvatarIKGoal goal, const glm::vec3& position) { run_->goals[GoalIndex(goal)].position = position; }
void Animator::SetIKRotation(AvatarIKGoal goal, const glm::quat& rotation) { run_->goals[GoalIndex(goal)].rotation = rotation; }
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
  run_->goals[GoalIndex(goal)].positionWeight = std::clamp(weight, 0.0f, 1.0f);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
  run_->goals[GoalIndex(goal)].rotationWeight = std::clamp(weight, 0.0f, 1.0f);
}
void Animator::SetIKHintPosition(AvatarIKGoal goal, const glm::vec3& position) { run_->goals[GoalIndex(goal)].hint = position; }
void Animator::SetIKHintWeight(AvatarIKGoal goal, float weight) {
  run_->goals[GoalIndex(goal)].hintWeight = std::clamp(weight, 0.0f, 1.0f);
}
glm::vec3 Animator::GetIKPosition(AvatarIKGoal goal) const { return run_->goals[GoalIndex(goal)].position; }
glm::quat Animator::GetIKRotation(AvatarIKGoal goal) const { return run_->goals[GoalIndex(goal)].rotation; }
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const { return run_->goals[GoalIndex(goal)].positionWeight; }
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const { return run_->goals[GoalIndex(goal)].rotationWeight; }
void Animator::SetLookAtPosition(const glm::vec3& position) { run_->lookAt = position; }
void Animator::SetLookAtWeight(float weight) { run_->lookAtWeight = std::clamp(weight, 0.0f, 1.0f); }

void Animator::SolveIk() {
  // Called once the pose is written and before any limb is solved, so components can read the
  // animated bones and set goals that count in this same frame.
  for (const auto& c : gameObject().Components()) {
    if (c.get() != this && c->isActiveAndEnabled()) c->OnAnimatorIK(0);
  }
  Run& r = *run_;
  for (size_t g = 0; g < r.goals.size(); ++g) SolveLimb(r.limbs[g], r.goals[g]);
  SolveLookAt();
}

void Animator::SolveLimb(const Limb& limb, const Goal& goal) {
  // A limb with a bone missing keeps its animated pose.
  if (limb.upper < 0 || limb.lower < 0 || limb.end < 0) return;
  if (goal.positionWeight <= 0 && goal.rotationWeight <= 0) return;
  const Bones& b = *bones_;
  Transform* upper = b.nodes[static_cast<size_t>(limb.upper)];
  Transform* lower = b.nodes[static_cast<size_t>(limb.lower)];
  Transform* end = b.nodes[static_cast<size_t>(limb.end)];
  if (goal.positionWeight > 0) {
    const glm::vec3 a = upper->Position(), m = lower->Position(), e = end->Position();
    // A weight of 0.5 aims halfway between the animated end and the goal. With a hint weight of 0
    // the hint is the animated middle joint itself.
    const glm::vec3 target = glm::mix(e, goal.position, goal.positionWeight);
    const glm::vec3 hint = glm::mix(m, goal.hint, goal.hintWeight);
    const TwoBoneResult solved = SolveTwoBone(a, m, e, target, hint);
    upper->SetRotation(solved.upperTurn * upper->Rotation());
    // The lower bone's rotation is read only after the upper one has turned, so these two lines
    // cannot change places.
    lower->SetRotation(solved.lowerTurn * lower->Rotation());
  }
  // Comes after the position, since bending the limb also turns the bone at its end.
  if (goal.rotationWeight > 0) end->SetRotation(glm::slerp(end->Rotation(), goal.rotation, goal.rotationWeight));
}

void Animator::SolveLookAt() {
  const Run& r = *run_;
  if (r.head < 0 || r.lookAtWeight <= 0) return;
  Transform* head = bones_->nodes[static_cast<size_t>(r.head)];
  glm::quat turn = RotationBetween(head->Forward(), r.lookAt - head->Position());
  const float angle = glm::angle(turn);
  const float limit = glm::radians(std::max(0.0f, lookAtLimit));
  // Too wide a turn is shortened along its own arc: 90 degrees against a limit of 60 is scaled by
  // 2/3.
  if (angle > limit && angle > 0) turn = glm::slerp(glm::quat(1, 0, 0, 0), turn, limit / angle);
  // The weight applies after the limit, so a weight of 0.5 with a limit of 60 degrees turns the
  // head by at most 30.
  turn = glm::slerp(glm::quat(1, 0, 0, 0), turn, r.lookAtWeight);
  head->SetRotation(turn * head->Rotation());
}

// What is playing is left out of the fields; Bind sets it up from the controller.
TARVELO_REGISTER(Animator) {
  TARVELO_FIELDS(controller, avatar, boneMap, speed, ikPass, lookAtLimit);
}

}  // namespace tarvelo

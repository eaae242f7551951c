/*
 * Blends a rig between two poses by a weight that runs from 0 to 1. Game code sets parameters;
 * each frame the weight steps toward the end that the blend parameter picks, and the nodes are
 * written only when it moved. The first frame and a change of rig skip the blend and go straight
 * to the target.
 */
#include "engine/render/Animator.h"

#include <algorithm>
#include <map>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"

namespace tarvelo {

// Booleans share one map with decimals, so setting either kind under a name replaces the other.
void Animator::SetBool(const std::string& name, bool value) { (*parameters_)[name] = value ? 1.0f : 0.0f; }

bool Animator::GetBool(const std::string& name) const { return GetFloat(name) != 0.0f; }

void Animator::SetFloat(const std::string& name, float value) { (*parameters_)[name] = value; }

float Animator::GetFloat(const std::string& name) const {
  const auto it = parameters_->find(name);
  return it == parameters_->end() ? 0.0f : it->second;
}

void Animator::SetAvatar(Transform* rig) {
  // Must precede Apply, which reads it to choose the rig; null falls back to this object's own
  // transform.
  avatar = rig;
  // A new look takes the pose the figure is in, not its modelled one.
  weight_ = Target();
  Apply();
}

float Animator::Target() const { return !blendParameter.empty() && GetBool(blendParameter) ? 1.0f : 0.0f; }

void Animator::OnFirstFrame() {
  weight_ = Target();
  Apply();
}

void Animator::OnFrame() {
  const float target = Target();
  if (weight_ == target) return;
  const float step = blendTime > 0 ? Time::DeltaTime() / blendTime : 1.0f;
  // The clamp lands exactly on the target, which the equality test above relies on to stop. With
  // blendTime 0.25 and a 0.05 s frame the step is 0.2, so 0.9 becomes 1, not 1.1.
  weight_ = target > weight_ ? std::min(target, weight_ + step) : std::max(target, weight_ - step);
  Apply();
}

void Animator::Apply() {
  Transform* rig = avatar ? avatar.Get() : &transform();
  // Each node named by either pose, with what the other pose says of it (its own placement
  // when the other names it not).
  std::map<std::string, std::pair<const PoseNode*, const PoseNode*>> nodes;
  // A path listed twice in one pose keeps its last entry.
  for (const PoseNode& n : poseOff.nodes) nodes[n.path].first = &n;
  for (const PoseNode& n : poseOn.nodes) nodes[n.path].second = &n;
  for (const auto& [path, pair] : nodes) {
    Transform* node = rig->Find(path);
    if (!node) continue;
    const glm::vec3 p0 = pair.first ? pair.first->position : node->LocalPosition();
    const glm::vec3 p1 = pair.second ? pair.second->position : node->LocalPosition();
    const glm::quat r0 = pair.first ? Transform::FromEuler(pair.first->rotation) : node->LocalRotation();
    const glm::quat r1 = pair.second ? Transform::FromEuler(pair.second->rotation) : node->LocalRotation();
    node->SetLocalPosition(glm::mix(p0, p1, *weight_));
    node->SetLocalRotation(glm::slerp(r0, r1, *weight_));
  }
}

TARVELO_REGISTER(PoseNode) {
  TARVELO_FIELDS(path, position, rotation);
}

TARVELO_REGISTER(AnimPose) {
  TARVELO_FIELDS(nodes);
}

TARVELO_REGISTER(Animator) {
  TARVELO_FIELDS(avatar, blendParameter, poseOff, poseOn, blendTime);
}

}  // namespace tarvelo

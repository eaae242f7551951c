#pragma once
// A small animation controller: named parameters (booleans and decimals) that game code sets,
// and two poses of named child nodes of a rig that it blends between by one boolean. A pose
// gives each node it names a local position and rotation; nodes it does not name are left
// alone. The rig is the object itself unless another one is handed over (a figure with several
// looks hands over the look it shows).
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"

namespace tarvelo {

struct PoseNode {
  std::string path;          // from the rig, e.g. "Legs/LegL"
  glm::vec3 position{0.0f};  // local
  glm::vec3 rotation{0.0f};  // local Euler angles, degrees
};

struct AnimPose {
  std::vector<PoseNode> nodes;
};

class Animator : public Component {
  TARVELO_COMPONENT(Animator)
 public:
  Handle<Transform> avatar;          // the rig the pose paths start from; empty: this object
  std::string blendParameter;        // the boolean that blends from poseOff (false) to poseOn (true)
  AnimPose poseOff;
  AnimPose poseOn;
  float blendTime = 0.25f;           // seconds from one pose to the other; 0 snaps

  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  // Hands over another rig; the pose in force is put on it at once.
  void SetAvatar(Transform* rig);
  // 0 in poseOff, 1 in poseOn.
  float Weight() const { return weight_; }

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  float Target() const;
  void Apply();

  Fresh<std::map<std::string, float>> parameters_;
  Fresh<float> weight_;
};

}  // namespace tarvelo

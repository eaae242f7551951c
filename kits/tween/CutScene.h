#pragma once
// A cut-scene: moves an object (a camera, a car, a prop) through timed poses when it is
// activated, in game time, then fires `onFinished`. Between two poses the position is blended
// and the rotation turned the short way, eased by `ease`; before the first pose's time the
// object waits at the first pose.
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/Transform.h"
#include "kits/tween/Ease.h"

namespace tarvelo {

struct CutScenePose {
  float time = 0;  // seconds from the start
  glm::vec3 position{0, 0, 0};
  glm::quat rotation{1, 0, 0, 0};  // Euler degrees in files
};

class CutScene : public Component {
  TARVELO_COMPONENT(CutScene)
 public:
  Handle<Transform> target;         // what moves; this object when empty
  std::vector<CutScenePose> poses;  // in time order
  bool local = false;               // poses in the target's parent's space rather than the world's
  Ease ease = Ease::InOutQuad;
  bool playOnActivate = true;
  SceneEvent<> onFinished;

  // From the start (the first pose at once).
  void Play();
  // To the last pose at once, and finished.
  void Skip();
  // Where it is, without the finished event.
  void Stop();
  bool IsPlaying() const { return playing_; }
  float Duration() const;
  float Elapsed() const { return elapsed_; }
  // The pose at a time since the start.
  CutScenePose Sample(float t) const;

  void OnActivated() override;
  void OnDeactivated() override { playing_ = false; }
  void OnFrame() override;

 private:
  Transform& Target();
  void Apply(const CutScenePose& pose);
  void Finish();

  // A copy is not playing.
  Fresh<bool> playing_{false};
  Fresh<float> elapsed_{0.0f};
};

}  // namespace tarvelo

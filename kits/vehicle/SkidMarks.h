#pragma once
// Skid marks of one car: while a wheel slides on the ground it lays dark strips along its track,
// from a ring of `maxMarks` strips that are reused oldest first. Nothing is laid while the
// kit's `skidMarksOff` setting is on.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/data/Color.h"

namespace tarvelo {

class VehicleController;
class GameObject;

class SkidMarks : public Component {
  TARVELO_COMPONENT(SkidMarks)

 public:
  float minSlip = 0.35f;     // share of the grip used up before a tyre marks
  float markWidth = 0.25f;
  float markLength = 0.6f;   // metres of track per strip
  int maxMarks = 120;
  Color color{0.05f, 0.05f, 0.05f, 0.6f};

  int LaidCount() const { return laid_; }

  void OnFirstFrame() override;
  void OnPhysicsStep() override;
  void OnDestroyed() override;

 private:
  void Lay(const glm::vec3& from, const glm::vec3& to, const glm::vec3& normal);

  Handle<VehicleController> car_;
  Handle<GameObject> holder_;
  glm::vec3 last_[4] = {};
  bool marking_[4] = {};
  int next_ = 0;
  int laid_ = 0;
};

}  // namespace tarvelo

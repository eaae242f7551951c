#pragma once
// On a humanoid figure: pins its hands and feet to target nodes and turns its head toward a
// point, from its animator's inverse-kinematics pass. Switched off, the four limbs go back to
// the animation; the gaze keeps its last weight.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace tarvelo {

class Animator;

class IkControll : public Component {
  TARVELO_COMPONENT(IkControll)
 public:
  Handle<Animator> animator;  // found on the object when empty
  bool ikActive = false;
  Handle<Transform> rightHandObj;
  Handle<Transform> leftHandObj;
  Handle<Transform> leftFoot;
  Handle<Transform> rightFoot;
  Handle<Transform> headLookAt;

  void OnCreated() override;
  void OnAnimatorIK(int layer) override;
};

}  // namespace tarvelo

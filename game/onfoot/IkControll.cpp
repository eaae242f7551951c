/*
 * Sets the goals and weights of the four limbs and the gaze anew in each inverse-kinematics pass.
 * The animator is found once on creation, and without one the pass does nothing.
 */
#include "game/onfoot/IkControll.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"

namespace tarvelo {

void IkControll::OnCreated() {
  if (!animator) animator = gameObject().GetComponent<Animator>();
}

void IkControll::OnAnimatorIK(int) {
  Animator* a = animator.Get();
  if (!a) return;
  const AvatarIKGoal limbs[] = {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand, AvatarIKGoal::RightFoot,
                                AvatarIKGoal::LeftFoot};
  if (!ikActive) {
    for (AvatarIKGoal g : limbs) {
      a->SetIKPositionWeight(g, 0);
      a->SetIKRotationWeight(g, 0);
    }
    return;
  }
  // Index i pairs a target with limbs[i], so both lists must keep the same order: right hand, left
  // hand, right foot, left foot. The fields are declared with the left foot first, so swapping
  // these two would cross the legs.
  const Handle<Transform>* targets[] = {&rightHandObj, &leftHandObj, &rightFoot, &leftFoot};
  for (size_t i = 0; i < 4; ++i) {
    const Transform* t = targets[i]->Get();
    if (!t) continue;  // keeps the weights it had
    a->SetIKPositionWeight(limbs[i], 1);
    a->SetIKRotationWeight(limbs[i], 1);
    a->SetIKPosition(limbs[i], t->Position());
    a->SetIKRotation(limbs[i], t->Rotation());
  }
  if (const Transform* look = headLookAt.Get()) {
    a->SetLookAtPosition(look->Position());
    a->SetLookAtWeight(1);
  }
}

TARVELO_REGISTER(IkControll) {
  TARVELO_FIELDS(animator, ikActive, rightHandObj, leftHandObj, leftFoot, rightFoot, headLookAt);
}

}  // namespace tarvelo

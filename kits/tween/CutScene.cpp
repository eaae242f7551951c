/*
 * Each frame adds the frame time to a clock, turns it into a blended pose and writes that to the
 * target transform. Play rewinds the clock and applies the first pose. OnFrame and Skip both end
 * through Finish, so either way the target lands exactly on the last pose before the event fires.
 */
#include "kits/tween/CutScene.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"

namespace tarvelo {

float CutScene::Duration() const { return poses.empty() ? 0 : poses.back().time; }

CutScenePose CutScene::Sample(float t) const {
  if (poses.empty()) return {};
  if (t <= poses.front().time) return poses.front();
  if (t >= poses.back().time) return poses.back();
  // The first pose later than t, and the one before it.
  const auto next = std::upper_bound(poses.begin(), poses.end(), t,
                                     [](float time, const CutScenePose& p) { return time < p.time; });
  // Past the two early returns t lies between the first and last times, so with poses in time
  // order both neighbours exist. With poses at 0, 2 and 6 s, t = 3 blends from the second to the
  // third at 0.25 before easing.
  const CutScenePose& b = *next;
  const CutScenePose& a = *(next - 1);
  const float span = b.time - a.time;
  const float u = Evaluate(ease, span > 0 ? (t - a.time) / span : 1);
  return {t, glm::mix(a.position, b.position, u), glm::slerp(a.rotation, b.rotation, u)};
}

Transform& CutScene::Target() {
  Transform* t = target.Get();
  return t ? *t : transform();
}

void CutScene::Apply(const CutScenePose& pose) {
  Transform& t = Target();
  if (local) {
    t.SetLocalPosition(pose.position);
    t.SetLocalRotation(pose.rotation);
  } else {
    t.SetPositionAndRotation(pose.position, pose.rotation);
  }
}

void CutScene::Play() {
  elapsed_ = 0;
  playing_ = true;
  // Without poses the duration is 0, so the next OnFrame finishes and still fires the event.
  if (!poses.empty()) Apply(poses.front());
}

void CutScene::Stop() { playing_ = false; }

void CutScene::Skip() {
  if (!playing_) return;
  elapsed_ = Duration();
  Finish();
}

void CutScene::Finish() {
  if (!poses.empty()) Apply(poses.back());
  // Cleared before the event, so a listener that calls Play again keeps its new run.
  playing_ = false;
  onFinished.Invoke();
}

void CutScene::OnActivated() {
  if (playOnActivate) Play();
}

void CutScene::OnFrame() {
  if (!playing_) return;
  elapsed_ += Time::DeltaTime();
  // Frame times summed in floats fall a hair short of the total; a tenth of a millisecond is
  // no frame anyone sees.
  if (elapsed_ >= Duration() - 1e-4f) {
    Finish();
    return;
  }
  Apply(Sample(elapsed_));
}

TARVELO_REGISTER(CutScenePose) {
  TARVELO_FIELDS(time, position, rotation);
}

TARVELO_ENUM(Ease, "Linear", "InQuad", "OutQuad", "InOutQuad");

TARVELO_REGISTER(CutScene) {
  TARVELO_FIELDS(target, poses, local, ease, playOnActivate, onFinished);
  TARVELO_OPERATIONS(Play, Skip, Stop);
}

}  // namespace tarvelo

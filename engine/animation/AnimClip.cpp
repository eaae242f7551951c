/*
 * Turns a time in seconds into a bone's pose by blending the two keys around it, once the time has
 * been brought into the clip's range.
 */
#include "engine/animation/AnimClip.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Registry.h"

namespace tarvelo {

void SampleTrack(const BoneTrack& track, float time, glm::vec3& position, glm::quat& rotation) {
  const std::vector<BoneKey>& keys = track.keys;
  // Position and rotation keep what the caller put in them, so AccumulateClip can pass the rest
  // pose in as a fallback.
  if (keys.empty()) return;
  if (keys.size() == 1 || time <= keys.front().time) {
    position = keys.front().position;
    rotation = keys.front().rotation;
    return;
  }
  if (time >= keys.back().time) {
    position = keys.back().position;
    rotation = keys.back().rotation;
    return;
  }
  // Clips hold a handful of keys a bone: a walk along them beats a search.
  size_t next = 1;
  while (next + 1 < keys.size() && keys[next].time < time) ++next;
  const BoneKey& a = keys[next - 1];
  const BoneKey& b = keys[next];
  const float span = b.time - a.time;
  // Keys at 1.0 and 2.0 s sampled at 1.25 s give f = 0.25.
  const float f = span > 0 ? std::clamp((time - a.time) / span, 0.0f, 1.0f) : 1.0f;
  position = glm::mix(a.position, b.position, f);
  rotation = glm::slerp(a.rotation, b.rotation, f);
}

float ClipTime(const AnimClip& clip, float time) {
  if (clip.length <= 0) return 0;
  if (!clip.loop) return std::clamp(time, 0.0f, clip.length);
  const float t = std::fmod(time, clip.length);
  // fmod keeps the sign, so -0.25 s in a 1 s clip is moved up to 0.75.
  return t < 0 ? t + clip.length : t;
}

TARVELO_REGISTER(BoneKey) {
  TARVELO_FIELDS(time, position, rotation);
}

TARVELO_REGISTER(BoneTrack) {
  TARVELO_FIELDS(bone, moves, keys);
}

TARVELO_REGISTER(AnimClip) {
  TARVELO_FIELDS(length, loop, tracks);
}

}  // namespace tarvelo

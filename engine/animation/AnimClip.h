#pragma once
// A clip: key frames of named bones over a length of time, a content resource
// (resources/Anim/<name>.json). A bone is named by its humanoid name ("LeftUpperArm", looked up
// in the figure's bone map) or by its path from the rig ("Upper/ArmL"). Between two keys the
// position is mixed and the rotation turned along the shorter way; before the first key and
// after the last a track holds its end key.
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tarvelo {

struct BoneKey {
  float time = 0;                   // seconds from the clip's start
  glm::vec3 position{0.0f};         // local; only used when the track moves its bone
  glm::quat rotation{1, 0, 0, 0};   // local (Euler degrees in files)
};

struct BoneTrack {
  std::string bone;
  bool moves = false;  // keys set the local position too, not only the rotation
  std::vector<BoneKey> keys;  // by time
};

struct AnimClip {
  float length = 1;  // seconds; a looping clip wraps at it
  bool loop = true;
  std::vector<BoneTrack> tracks;
};

// The track's pose at `time` (seconds, already wrapped or clamped by the caller).
void SampleTrack(const BoneTrack& track, float time, glm::vec3& position, glm::quat& rotation);
// A clip's local time for a state's time: wrapped for a looping clip, held at the end otherwise.
float ClipTime(const AnimClip& clip, float time);

}  // namespace tarvelo

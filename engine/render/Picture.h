#pragma once
// A picture made from a template: the template's drawn parts seen from one direction, framed to
// fill the picture. A UI image shows it by naming the resource as its sprite
// ("Pictures/Cars/Hatch"); the window renders it into a texture once, the first time it is
// shown (car pictures, wheel and spoiler icons). Headless runs draw nothing but keep the size,
// so layouts that size an image to its picture come out the same.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "engine/data/Color.h"

namespace tarvelo {

class GameObject;
class MeshRenderer;

struct Picture {
  Handle<GameObject> source;   // a template: {"template": "Cars/Hatch"}
  glm::vec2 size{128, 128};    // pixels
  // The view: turned `yaw` degrees round the template from straight ahead (its +Z side; +90
  // looks at its right side), `pitch` degrees down from level, with a vertical field of view;
  // `zoom` above 1 comes closer than the framing of the whole bounds.
  float yaw = 30;
  float pitch = 15;
  float fieldOfView = 30;
  float zoom = 1;
  Color background{0, 0, 0, 0};  // transparent by default
};

// Where a picture's camera stands and what it sees.
struct PictureCamera {
  glm::mat4 viewProjection{1.0f};
  glm::vec3 eye{0.0f};
  glm::vec3 forward{0, 0, 1};
};

// The renderers a template draws (objects switched off and disabled renderers left out), as
// it stands outside any scene.
std::vector<const MeshRenderer*> PictureParts(GameObject& root);

// Frames the parts in the picture's view; false when the template draws nothing.
bool FramePicture(const Picture& picture, const std::vector<const MeshRenderer*>& parts, PictureCamera& out);

}  // namespace tarvelo

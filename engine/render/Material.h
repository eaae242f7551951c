#pragma once
// How a surface looks: a colour, a generated texture with its tiling and offset, and named float
// properties. The renderer reads "Glossiness" (0..1, highlight strength) and "Emission" (0..1,
// share of the colour shown unlit); other names are kept for the game's own use.
#include <map>
#include <string>

#include <glm/glm.hpp>

#include "engine/data/Color.h"
#include "engine/render/TextureKind.h"

namespace tarvelo {

struct Material {
  Color color{1, 1, 1, 1};
  TextureKind texture = TextureKind::None;
  glm::vec2 textureScale{1, 1};   // repeats of the texture across the mesh's UV range
  glm::vec2 textureOffset{0, 0};  // scrolls the texture (moving water, a spinning tyre)
  std::map<std::string, float> floats;

  float GetFloat(const std::string& name, float def = 0) const {
    auto it = floats.find(name);
    return it == floats.end() ? def : it->second;
  }
  void SetFloat(const std::string& name, float value) { floats[name] = value; }
  bool HasFloat(const std::string& name) const { return floats.count(name) != 0; }
};

}  // namespace tarvelo

#pragma once
// How a surface looks: a colour, a generated texture with its tiling and offset, and named
// colour and float properties.
//
// A renderer either keeps a material of its own or shares one: a shared material is a resource
// (named in content, "Materials/HatchBody") or one made by code (Create("Standard")), and a change
// to it shows on every renderer that uses it. Named properties follow the usual shader names:
// the colour "_Color" is the colour drawn; the renderer reads the floats "_Glossiness" (0..1,
// highlight strength and tightness; also spelled "Glossiness"), "_Metallic" (0..1, darker diffuse,
// highlight in the surface's colour) and "Emission" (0..1, share of the colour shown unlit).
// Other names are kept for the game's own use.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/data/Color.h"
#include "engine/render/TextureKind.h"

namespace tarvelo {

struct Material {
  Color color{1, 1, 1, 1};
  TextureKind texture = TextureKind::None;
  glm::vec2 textureScale{1, 1};   // repeats of the texture across the mesh's UV range
  glm::vec2 textureOffset{0, 0};  // scrolls the texture (moving water, a spinning tyre)
  std::map<std::string, float, std::less<>> floats;
  std::map<std::string, Color, std::less<>> colors;  // named colours other than "_Color"

  static constexpr std::string_view kMainColor = "_Color";

  float GetFloat(std::string_view name, float def = 0) const {
    auto it = floats.find(name);
    return it == floats.end() ? def : it->second;
  }
  void SetFloat(std::string_view name, float value) { floats[std::string(name)] = value; }
  bool HasFloat(std::string_view name) const { return floats.find(name) != floats.end(); }

  // "_Color" reads and writes `color`; other names their own entry (white until set).
  Color GetColor(std::string_view name) const;
  void SetColor(std::string_view name, const Color& value);
  bool HasColor(std::string_view name) const { return name == kMainColor || colors.find(name) != colors.end(); }

  // What the renderer reads.
  float Glossiness() const { return GetFloat("_Glossiness", GetFloat("Glossiness", 0.1f)); }
  float Metallic() const { return GetFloat("_Metallic", 0); }
  float Emission() const { return GetFloat("Emission", 0); }

  // A new material for code to give to renderers. "Standard" is the lit surface every mesh is
  // drawn with: white, "_Glossiness" 0.5, "_Metallic" 0. Another name is logged and gives the
  // same.
  static std::shared_ptr<Material> Create(std::string_view shader);
};

}  // namespace tarvelo

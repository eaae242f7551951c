/*
 * Routes named colour access so the main colour stays in its own field and other names go to a
 * map, and builds materials with preset surface floats.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"

namespace tarvelo {

Color Material::GetColor(std::string_view name) const {
  if (name == kMainColor) return color;
  auto it = colors.find(name);
  return it == colors.end() ? Color() : it->second;
}

void Material::SetColor(std::string_view name, const Color& value) {
  if (name == kMainColor) {
    color = value;
  } else {
    colors[std::string(name)] = value;
  }
}

std::shared_ptr<Material> Material::Create(std::string_view shader) {
  if (shader != "Standard") Log::Warn("Material: no shader \"", shader, "\"; using \"Standard\"");
  auto m = std::make_shared<Material>();
  // Without this entry Glossiness() would fall back to 0.1.
  m->SetFloat("_Glossiness", 0.5f);
  m->SetFloat("_Metallic", 0);
  return m;
}

}  // namespace tarvelo

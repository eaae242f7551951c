#pragma once
// Textures the game generates itself instead of loading pictures.
namespace tarvelo {

enum class TextureKind { None, Asphalt, Pavement, Grass, Water, Checker, Stripes, Facade };
constexpr int kTextureKindCount = 8;

}  // namespace tarvelo

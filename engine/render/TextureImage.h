#pragma once
// The game's generated textures as RGBA8 pictures (rows from the bottom, as GL uploads them).
// Every kind is made from a fixed hash, so the same kind and size give the same bytes on every
// run and machine, and tiles seamlessly.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/TextureKind.h"

namespace tarvelo {

struct TextureImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  const uint8_t* Pixel(int x, int y) const { return &rgba[static_cast<size_t>((y * width + x) * 4)]; }
};

// `size` is the edge in pixels, a power of two (rounded up otherwise; at least 8).
TextureImage GenerateTexture(TextureKind kind, int size = 256);

}  // namespace tarvelo

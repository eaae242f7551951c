/*
 * Computes square RGBA textures from formulas instead of image files. GenerateTexture visits every
 * texel centre, passes its u and v to the pattern function of the requested kind and stores the
 * colour as bytes. The rougher patterns draw on Fractal, which layers Noise, which in turn blends
 * hashed lattice values. Nothing is kept between calls and the seeds are constants, so the same
 * kind and size give the same image.
 */
#include "engine/render/TextureImage.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

namespace tarvelo {

namespace {

// Unsigned arithmetic wraps, so the large products are well defined. The shifts fold high bits
// down into the low ones, which are the part Hash01 keeps.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

float Hash01(uint32_t x, uint32_t y, uint32_t seed) {
  // Keeping 24 bits lets a float hold the integer exactly; both 0 and 1 can come out.
  return static_cast<float>(Hash(x, y, seed) & 0xffffffu) / static_cast<float>(0xffffff);
}

// Value noise on a lattice of `period` cells across the texture, wrapping at the edges.
float Noise(float u, float v, int period, uint32_t seed) {
  const float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  auto at = [&](int ix, int iy) {
    // The second modulo handles negative cells: with period 4, -1 becomes 3. Cell 4 becomes 0,
    // which joins the right edge to the left.
    const auto wx = static_cast<uint32_t>(((ix % period) + period) % period);
    const auto wy = static_cast<uint32_t>(((iy % period) + period) % period);
    return Hash01(wx, wy, seed);
  };
  // Smoothed weights have zero slope at the lattice points, which hides the cell borders: 0.25
  // becomes 0.156.
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float top = glm::mix(at(x0, y0), at(x0 + 1, y0), sx);
  const float bottom = glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), sx);
  return glm::mix(top, bottom, sy);
}

// A few octaves of noise in 0..1.
float Fractal(float u, float v, int period, uint32_t seed) {
  float sum = 0, weight = 0, amplitude = 1;
  for (int octave = 0; octave < 4; ++octave) {
    // Doubling a whole-number period keeps every octave wrapping. The weights 1, 0.5, 0.25 and
    // 0.125 add up to 1.875, and dividing by that sum keeps the result in 0..1.
    sum += Noise(u, v, period << octave, seed + static_cast<uint32_t>(octave)) * amplitude;
    weight += amplitude;
    amplitude *= 0.5f;
  }
  return sum / weight;
}

glm::vec3 Asphalt(float u, float v, float texel) {
  // Dividing by `texel` recovers the pixel's own column and row, so this part of the grain differs
  // from pixel to pixel.
  const float grain = Fractal(u, v, 16, 11) * 0.6f + Hash01(static_cast<uint32_t>(u / texel),
                                                           static_cast<uint32_t>(v / texel), 12) * 0.4f;
  glm::vec3 c = glm::vec3(0.20f, 0.20f, 0.21f) + (grain - 0.5f) * 0.08f;
  // Solid edge lines and a dashed centre line running along v.
  const bool edge = std::abs(u - 0.06f) < 0.015f || std::abs(u - 0.94f) < 0.015f;
  // Paint covers v from 0 to 0.25 and from 0.5 to 0.75, so two dashes fit one repeat.
  const bool centre = std::abs(u - 0.5f) < 0.012f && std::fmod(v, 0.5f) < 0.25f;
  if (edge) c = glm::vec3(0.86f, 0.86f, 0.82f);
  if (centre) c = glm::vec3(0.92f, 0.80f, 0.25f);
  return c;
}

glm::vec3 Pavement(float u, float v) {
  constexpr int kTiles = 4;
  const float tu = u * kTiles, tv = v * kTiles;
  const float fu = tu - std::floor(tu), fv = tv - std::floor(tv);
  // Truncated coordinates are the tile's number, so a whole tile shares one shade.
  const float tileShade = Hash01(static_cast<uint32_t>(tu), static_cast<uint32_t>(tv), 21) * 0.08f;
  const float grain = (Fractal(u, v, 32, 22) - 0.5f) * 0.06f;
  // Joints are drawn on the low sides only; the next tile, or the next repeat, closes the other
  // sides.
  const bool grout = fu < 0.04f || fv < 0.04f;
  if (grout) return glm::vec3(0.42f, 0.41f, 0.40f) + grain;
  return glm::vec3(0.66f, 0.65f, 0.63f) + tileShade + grain;
}

glm::vec3 Grass(float u, float v) {
  const float patches = Fractal(u, v, 4, 31);
  const float blades = Fractal(u, v, 64, 32);
  return glm::vec3(0.22f, 0.42f, 0.16f) + glm::vec3(0.10f, 0.14f, 0.05f) * (patches - 0.5f) +
         glm::vec3(0.05f, 0.10f, 0.03f) * (blades - 0.5f);
}

glm::vec3 Water(float u, float v) {
  constexpr float kTwoPi = 6.2831853f;
  // Whole-number factors on u and v make the waves meet at the edges, and the sum stays within
  // 0..1.
  const float waves = 0.5f + 0.25f * std::sin(kTwoPi * (u * 3 + v * 2)) + 0.25f * std::sin(kTwoPi * (v * 5 - u));
  const float ripple = Fractal(u, v, 8, 41);
  const float shade = waves * 0.6f + ripple * 0.4f;
  return glm::mix(glm::vec3(0.08f, 0.25f, 0.42f), glm::vec3(0.25f, 0.52f, 0.70f), shade);
}

glm::vec3 Checker(float u, float v) {
  constexpr int kSquares = 8;
  const int cu = static_cast<int>(u * kSquares), cv = static_cast<int>(v * kSquares);
  // An even number of squares keeps the alternation going across repeats.
  return (cu + cv) % 2 == 0 ? glm::vec3(0.95f) : glm::vec3(0.08f);
}

glm::vec3 Stripes(float u, float v) {
  constexpr int kStripes = 4;
  const float s = (u + v) * kStripes;
  return s - std::floor(s) < 0.5f ? glm::vec3(0.95f) : glm::vec3(0.10f);
}

// A building front: a light wall with rows of dark window panes. One repeat is one storey of
// two windows, so the material's texture scale sets the storeys and bays.
glm::vec3 Facade(float u, float v) {
  // Position within one of the two windows: u = 0.3 gives 0.6, which lies between the pane's
  // sides.
  const float bay = u * 2 - std::floor(u * 2);
  const bool pane = bay > 0.18f && bay < 0.82f && v > 0.3f && v < 0.85f;
  return pane ? glm::vec3(0.22f, 0.3f, 0.38f) : glm::vec3(0.92f);
}

}  // namespace

TextureImage GenerateTexture(TextureKind kind, int size) {
  // The edge is rounded up to a power of two and is at least 8: a size of 100 gives 128.
  int edge = 8;
  while (edge < size) edge *= 2;
  TextureImage image;
  image.width = image.height = edge;
  image.rgba.resize(static_cast<size_t>(edge * edge * 4));
  const float texel = 1.0f / static_cast<float>(edge);
  for (int y = 0; y < edge; ++y) {
    for (int x = 0; x < edge; ++x) {
      // Sampling at centres keeps u and v strictly inside 0..1, so the cell numbers derived from
      // them stay below their counts.
      const float u = (static_cast<float>(x) + 0.5f) * texel, v = (static_cast<float>(y) + 0.5f) * texel;
      glm::vec3 c(1);
      switch (kind) {
        case TextureKind::None: break;
        case TextureKind::Asphalt: c = Asphalt(u, v, texel); break;
        case TextureKind::Pavement: c = Pavement(u, v); break;
        case TextureKind::Grass: c = Grass(u, v); break;
        case TextureKind::Water: c = Water(u, v); break;
        case TextureKind::Checker: c = Checker(u, v); break;
        case TextureKind::Stripes: c = Stripes(u, v); break;
        case TextureKind::Facade: c = Facade(u, v); break;
      }
      uint8_t* p = &image.rgba[static_cast<size_t>((y * edge + x) * 4)];
      // Clamping comes before the conversion because grain may push a channel out of range, and
      // such a value would not fit a byte.
      for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255));
      p[3] = 255;
    }
  }
  return image;
}

}  // namespace tarvelo

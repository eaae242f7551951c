#pragma once
namespace tarvelo {
// Where a text sits in its box.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                        LowerLeft, LowerCenter, LowerRight };
// Horizontal (0 left, 0.5 centre, 1 right) and vertical (0 bottom .. 1 top) placement factors.
inline float AnchorX(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
inline float AnchorY(TextAnchor a) { return 1.0f - static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }
}  // namespace tarvelo

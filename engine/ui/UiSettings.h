#pragma once
// Settings shared by every canvas: the player's UI scale and the size of the screen the UI
// is laid out for (the window, or the reference size when headless).
namespace tarvelo {

class UiSettings {
 public:
  // Smallest side of a touch target in canvas units: 44 px at the 720p reference.
  static constexpr float kMinTouchTarget = 44;
  static constexpr float kMinScale = 0.5f;
  static constexpr float kMaxScale = 2.0f;

  static float Scale();
  static void SetScale(float scale);  // clamped to kMinScale..kMaxScale

  static int ScreenWidth();
  static int ScreenHeight();
  static void SetScreenSize(int width, int height);
};

}  // namespace tarvelo

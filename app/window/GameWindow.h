#pragma once
// The one game window: SDL2 window, OpenGL 3.3 core context, ImGui, the scene and UI
// renderers and input capture. The window loop (RunWindowed), the render benchmark and the
// window tests drive it.
#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_opengl.h>

#include "app/window/InputCapture.h"
#include "app/window/SceneRenderer.h"
#include "app/window/UiRenderer.h"
#include "app/window/WindowSettings.h"
#include "engine/data/Color.h"

namespace tarvelo {

// How the 3D scene's edges are smoothed: not at all, by a pass over the finished picture that
// blends across the edges it finds (FXAA), or by four samples a pixel (multisampling).
enum class AntiAliasing { Off, Fxaa, Msaa };

class GameWindow {
 public:
  GameWindow() = default;
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;
  ~GameWindow() { Close(); }

  // The open window, or null (headless runs).
  static GameWindow* Current();

  bool Open(const WindowMode& mode, std::string& error);
  void Close();
  bool IsOpen() const { return window_ != nullptr; }

  // Handles waiting events. False once the player closed the window.
  bool PumpEvents();
  // Samples the controller and sensors before a game frame.
  void BeforeFrame() { input_.BeforeFrame(); }
  // Draws the scene, the UI and the window layers into the back buffer.
  void Render();
  void Present();
  // The back buffer as RGBA rows from the top; call after Render.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);

  // Framebuffer pixels.
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The share of the window's size the 3D scene is drawn at (clamped to 0.25..1). Below 1 it is
  // drawn into an offscreen buffer and stretched over the window with linear filtering; the UI
  // and screenshots keep the window's full size.
  void SetRenderScale(float scale);
  float RenderScale() const { return renderScale_; }
  void SetAntiAliasing(AntiAliasing aa) { antiAliasing_ = aa; }
  AntiAliasing GetAntiAliasing() const { return antiAliasing_; }
  // The size the last Render drew the scene at.
  int SceneWidth() const { return sceneWidth_; }
  int SceneHeight() const { return sceneHeight_; }
  bool Paused() const { return paused_; }
  // While automation runs, focus changes of the desktop must not pause the game.
  void SetIgnoreFocus(bool ignore) { ignoreFocus_ = ignore; }
  void SetFullscreen(bool fullscreen);
  // The window's size when it is not full screen (remembered); applied at once when windowed.
  void Resize(int width, int height);
  WindowMode Mode() const { return mode_; }

  SceneRenderer& Scene() { return scene_; }
  SDL_Window* Handle() const { return window_; }

 private:
  void UpdateSize();
  void SetPaused(bool paused);
  // The offscreen colour and depth buffers at this size; false when GL cannot make them.
  bool SceneTarget(int width, int height);
  void FreeSceneTarget();
  // The multisampled colour and depth buffers at this size; false when GL cannot make them.
  bool MsaaTarget(int width, int height);
  void FreeMsaaTarget();
  // Draws the offscreen scene over the whole back buffer: stretched, smoothed when FXAA is on,
  // and darkened by the UI's dimmer.
  void ComposeScene(bool fxaa, const Color& tint);
  // Draws the 3D scene at its size into the back buffer, through the offscreen buffers that the
  // scale, the anti-aliasing and the dimmer need.
  void DrawScene(int sceneW, int sceneH, const Color& tint);

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool imgui_ = false;
  int width_ = 0, height_ = 0;
  float renderScale_ = DefaultRenderScale();
  int sceneWidth_ = 0, sceneHeight_ = 0;
  GLuint sceneFramebuffer_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  GLuint stretchProgram_ = 0, smoothProgram_ = 0, stretchVao_ = 0;
  GLuint msaaFramebuffer_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
  int msaaWidth_ = 0, msaaHeight_ = 0;
  bool msaaFailed_ = false;
  AntiAliasing antiAliasing_ = AntiAliasing::Fxaa;
  int targetWidth_ = 0, targetHeight_ = 0;
  bool targetFailed_ = false;
  bool paused_ = false;
  bool ignoreFocus_ = false;
  WindowMode mode_;
  SceneRenderer scene_;
  UiRenderer ui_;
  InputCapture input_;
};

}  // namespace tarvelo

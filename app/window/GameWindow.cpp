#include "app/window/GameWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <malloc.h>

#include <SDL_opengl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "app/WindowLayer.h"
#include "app/window/GlProfile.h"
#include "app/window/GlUtil.h"
#include "app/window/NoticeRenderer.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSettings.h"

namespace tarvelo {

std::vector<WindowLayer*>& WindowLayers();

namespace {

GameWindow* g_current = nullptr;

// Mesa's software renderer frees and allocates megabytes of binning memory every frame. With
// glibc's defaults that memory goes back to the system at the free and is faulted in again
// page by page at the next frame, a fifth of the frame's time. Keeping a generous top of the
// heap costs nothing on a GPU driver.
void KeepFreedHeap() {
#ifdef __GLIBC__
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_TOP_PAD, 64 << 20);
#endif
}

}  // namespace

GameWindow* GameWindow::Current() { return g_current; }

bool GameWindow::Open(const WindowMode& mode, std::string& error) {
  if (window_) return true;
  KeepFreedHeap();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot start SDL video: ") + SDL_GetError();
    return false;
  }
  SDL_InitSubSystem(SDL_INIT_SENSOR);  // optional: most desktops have none
  gl::RequestContext();
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  mode_ = mode;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (mode.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("Tarvelo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, mode.width, mode.height, flags);
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
    Close();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  // Wait for the display when it can; some servers (Xvfb) cannot, which is fine.
  if (SDL_GL_SetSwapInterval(1) != 0) SDL_ClearError();

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  ui_.LoadFonts();
  ImGui_ImplSDL2_InitForOpenGL(window_, context_);
  ImGui_ImplOpenGL3_Init(gl::ShaderVersion());
  ImGui_ImplOpenGL3_CreateFontsTexture();
  imgui_ = true;

  if (!scene_.Init(error)) {
    error = "renderer: " + error;
    Close();
    return false;
  }
  scene_.SetFont(ui_.Regular(), static_cast<unsigned>(reinterpret_cast<intptr_t>(io.Fonts->TexID)));
  ui_.SetTextures(&scene_);
  input_.Init(window_);
  UpdateSize();
  g_current = this;
  for (WindowLayer* layer : WindowLayers()) layer->Init(window_);
  Log::Info("window " + std::to_string(width_) + "x" + std::to_string(height_) + " on " +
            SDL_GetCurrentVideoDriver() + ", GL " + reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  return true;
}

void GameWindow::Close() {
  if (g_current == this) {
    for (WindowLayer* layer : WindowLayers()) layer->Shutdown();
    g_current = nullptr;
  }
  if (!window_) return;
  input_.Shutdown();
  if (context_) {
    FreeSceneTarget();
    if (stretchProgram_) glDeleteProgram(stretchProgram_);
    if (stretchVao_) glDeleteVertexArrays(1, &stretchVao_);
    stretchProgram_ = stretchVao_ = 0;
    scene_.Shutdown();
  }
  if (imgui_) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    imgui_ = false;
  }
  if (context_) SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

void GameWindow::UpdateSize() {
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  width_ = std::max(width_, 1);
  height_ = std::max(height_, 1);
  UiSettings::SetScreenSize(width_, height_);
  Camera::SetScreenSize(width_, height_);
}

void GameWindow::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (paused) {
    input_.ReleaseAll();
    Runtime::ApplicationPause(true);
    Prefs::Save();
  } else {
    Runtime::ApplicationPause(false);
  }
}

void GameWindow::SetFullscreen(bool fullscreen) {
  if (!window_ || fullscreen == mode_.fullscreen) return;
  SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  mode_.fullscreen = fullscreen;
  RememberWindowMode(mode_);
  UpdateSize();
}

bool GameWindow::PumpEvents() {
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    bool taken = false;
    for (WindowLayer* layer : WindowLayers()) {
      if (layer->HandleEvent(e)) {
        taken = true;
        break;
      }
    }
    if (taken) continue;
    if (e.type == SDL_QUIT) {
      open = false;
      continue;
    }
    if (e.type == SDL_WINDOWEVENT) {
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          UpdateSize();
          if (!mode_.fullscreen) {
            SDL_GetWindowSize(window_, &mode_.width, &mode_.height);
            RememberWindowMode(mode_);
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          if (!ignoreFocus_ && PauseOnFocusLoss()) SetPaused(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
          SetPaused(false);
          break;
        case SDL_WINDOWEVENT_CLOSE:
          open = false;
          break;
        default:
          break;
      }
      continue;
    }
    // F11 or Alt+Enter switches between the window and the full screen, and is remembered.
    if (e.type == SDL_KEYDOWN && !e.key.repeat &&
        (e.key.keysym.sym == SDLK_F11 || (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
      SetFullscreen(!mode_.fullscreen);
      continue;
    }
    if (!paused_) input_.HandleEvent(e);
  }
  return open;
}

void GameWindow::SetRenderScale(float scale) { renderScale_ = ClampRenderScale(scale); }

namespace {

// One triangle covering the window, sampling the scene's texture.
constexpr const char* kStretchVertex = R"(#version 330 core
out vec2 uv;
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  uv = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";
constexpr const char* kStretchFragment = R"(#version 330 core
in vec2 uv;
uniform sampler2D scene;
out vec4 color;
void main() { color = vec4(texture(scene, uv).rgb, 1.0); }
)";

}  // namespace

void GameWindow::FreeSceneTarget() {
  if (sceneFramebuffer_) glDeleteFramebuffers(1, &sceneFramebuffer_);
  if (sceneColor_) glDeleteTextures(1, &sceneColor_);
  if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
  sceneFramebuffer_ = sceneColor_ = sceneDepth_ = 0;
  targetWidth_ = targetHeight_ = 0;
}

bool GameWindow::SceneTarget(int width, int height) {
  if (sceneFramebuffer_ && width == targetWidth_ && height == targetHeight_) return true;
  FreeSceneTarget();
  if (!stretchProgram_) {
    std::string error;
    stretchProgram_ = gl::BuildProgram(kStretchVertex, kStretchFragment, error);
    if (!stretchProgram_) {
      Log::Warn("render scale: " + error);
      return false;
    }
    glUseProgram(stretchProgram_);
    glUniform1i(glGetUniformLocation(stretchProgram_, "scene"), 0);
    glUseProgram(0);
    glGenVertexArrays(1, &stretchVao_);
  }
  glGenFramebuffers(1, &sceneFramebuffer_);
  glGenTextures(1, &sceneColor_);
  glGenRenderbuffers(1, &sceneDepth_);
  glBindTexture(GL_TEXTURE_2D, sceneColor_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    FreeSceneTarget();
    return false;
  }
  targetWidth_ = width;
  targetHeight_ = height;
  return true;
}

// A textured triangle rather than glBlitFramebuffer: Mesa's software renderer takes a slow
// path for filtered blits (about a third of the scene's own cost at 1280x720).
void GameWindow::StretchScene() {
  // Every window pixel is written, so the back buffer needs no clear of its own.
  glViewport(0, 0, width_, height_);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glUseProgram(stretchProgram_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sceneColor_);
  // A whole-number enlargement is exact with the nearest texel (each scene pixel becomes a
  // square block) and takes half the time of filtering in software; other ratios are filtered.
  const bool whole = width_ % targetWidth_ == 0 && height_ % targetHeight_ == 0;
  const GLint filter = whole ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glBindVertexArray(stretchVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  glDepthMask(GL_TRUE);
}

void GameWindow::Render() {
  if (!window_) return;
  UpdateSize();
  const int sceneW = std::max(1, static_cast<int>(std::lround(static_cast<float>(width_) * renderScale_)));
  const int sceneH = std::max(1, static_cast<int>(std::lround(static_cast<float>(height_) * renderScale_)));
  const bool scaled = (sceneW != width_ || sceneH != height_) && !targetFailed_;
  scene_.RenderPictures();  // those the UI asked for last frame, before anything is drawn
  if (scaled && SceneTarget(sceneW, sceneH)) {
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer_);
    scene_.Draw(sceneW, sceneH);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    StretchScene();
    sceneWidth_ = sceneW;
    sceneHeight_ = sceneH;
  } else {
    if (scaled) {
      targetFailed_ = true;
      Log::Warn("no offscreen buffer for the 3D scene; drawing it at the window's size");
    }
    scene_.Draw(width_, height_);
    sceneWidth_ = width_;
    sceneHeight_ = height_;
  }
  // The game's screen-to-world mapping works in window pixels, whatever the scene was drawn at.
  Camera::SetScreenSize(width_, height_);

  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  const ImGuiIO& io = ImGui::GetIO();
  const float ratio = io.DisplayFramebufferScale.x > 0 ? io.DisplayFramebufferScale.x : 1.0f;
  ui_.Build(*ImGui::GetBackgroundDrawList(), width_, height_, ratio, Time::RealTimeSinceStart());
  DrawNotices(*ImGui::GetForegroundDrawList(), ui_.Regular(), width_, height_, ratio, Time::RealTimeSinceStart());
  ImGui::Render();
  glViewport(0, 0, width_, height_);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

  for (WindowLayer* layer : WindowLayers()) layer->Draw(width_, height_);
}

void GameWindow::Present() {
  if (window_) SDL_GL_SwapWindow(window_);
}

bool GameWindow::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!window_) return false;
  width = width_;
  height = height_;
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> raw(row * static_cast<size_t>(height));
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  if (glGetError() != GL_NO_ERROR) return false;
  // GL rows start at the bottom; pictures start at the top.
  rgba.resize(raw.size());
  for (int y = 0; y < height; ++y) {
    std::memcpy(&rgba[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(height - 1 - y) * row], row);
  }
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

}  // namespace tarvelo

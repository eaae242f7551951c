#include "app/window/GameWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <malloc.h>
#include <sched.h>

#include <SDL_opengl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "app/Headless.h"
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
constexpr int kRasteriserThreadsPerCore = 2;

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

// Mesa's software renderer splits the picture among as many rasteriser threads as the machine
// has cores, in tiles handed out in a fixed order, and they finish unevenly: one waits while
// another still has its share. More threads than cores keep every core busy to the end
// (measured on two and four cores). It reads the number when the GL context is made; a number
// the user set stays.
[[maybe_unused]] int RasteriserThreads(int cores) { return std::clamp(cores * kRasteriserThreadsPerCore, 2, 32); }

void ChooseRasteriserThreads() {
#ifdef __EMSCRIPTEN__
  return;  // the browser draws with its own WebGL, never with Mesa in this process
#else
  if (std::getenv("LP_NUM_THREADS")) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  const int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 2;
  setenv("LP_NUM_THREADS", std::to_string(RasteriserThreads(cores)).c_str(), 0);
#endif
}

}  // namespace

GameWindow* GameWindow::Current() { return g_current; }

bool GameWindow::Open(const WindowMode& mode, std::string& error) {
  if (window_) return true;
  KeepFreedHeap();
  ChooseRasteriserThreads();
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
    FreeMsaaTarget();
    ui_.Shutdown();
    if (stretchProgram_) glDeleteProgram(stretchProgram_);
    if (smoothProgram_) glDeleteProgram(smoothProgram_);
    if (stretchVao_) glDeleteVertexArrays(1, &stretchVao_);
    stretchProgram_ = smoothProgram_ = stretchVao_ = 0;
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
  // A zero size becomes 1, so the modulo, texture sizes and ratios computed from it stay valid.
  width_ = std::max(width_, 1);
  height_ = std::max(height_, 1);
  UiSettings::SetScreenSize(width_, height_);
  Camera::SetScreenSize(width_, height_);
}

void GameWindow::SetPaused(bool paused) {
  // Losing focus and being minimised can both arrive for one action; only the first changes the
  // state and notifies the game.
  if (paused == paused_) return;
  paused_ = paused;
  if (paused) {
    // PumpEvents forwards no input while paused, so a key or button let go during the pause would
    // stay held if it were not released here.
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

void GameWindow::Resize(int width, int height) {
  if (!window_ || width < 64 || height < 64) return;
  mode_.width = width;
  mode_.height = height;
  if (!mode_.fullscreen) SDL_SetWindowSize(window_, width, height);
  RememberWindowMode(mode_);
  UpdateSize();
}

bool GameWindow::PumpEvents() {
  bool open = !StopRequested();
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
// The scene over the window, darkened by `tint` (the UI's full-screen dimmer, applied here
// rather than as a blended quad over the whole window).
constexpr const char* kStretchFragment = R"(#version 330 core
in vec2 uv;
uniform sampler2D scene;
uniform vec4 tint;
out vec4 color;
void main() { color = vec4(mix(texture(scene, uv).rgb, tint.rgb, tint.a), 1.0); }
)";
// The same with the edges smoothed, after the manner of the well-known FXAA filter: a pixel
// whose neighbours' brightness (green stands for it) differs clearly from its own is blended
// with the neighbour across the edge, the more the more it stands out from them. A software
// renderer runs every line of a shader for every pixel, branches or not, and pays most for
// filtered samples at computed places: the neighbours' green comes in two gathers of four and
// the blend partner unfiltered.
constexpr const char* kSmoothFragment = R"(#version 330 core
#extension GL_ARB_texture_gather : enable
#extension GL_ARB_gpu_shader5 : enable
in vec2 uv;
uniform sampler2D scene;
uniform vec4 tint;
out vec4 color;
void main() {
  ivec2 size = textureSize(scene, 0);
  vec2 texel = 1.0 / vec2(size);
  ivec2 at = min(ivec2(uv * vec2(size)), size - 1);
  vec3 rgbM = texelFetch(scene, at, 0).rgb;
#if defined(GL_ARB_texture_gather) && defined(GL_ARB_gpu_shader5)
  // Below-left: (w, m, s, sw) as x, y, z, w; above-right: (n, ne, e, m).
  vec4 low = textureGather(scene, uv - 0.5 * texel, 1);
  vec4 high = textureGather(scene, uv + 0.5 * texel, 1);
  float w = low.x, s = low.z, n = high.x, e = high.z;
#else
  float w = texelFetch(scene, max(at - ivec2(1, 0), ivec2(0)), 0).g;
  float s = texelFetch(scene, max(at - ivec2(0, 1), ivec2(0)), 0).g;
  float n = texelFetch(scene, min(at + ivec2(0, 1), size - 1), 0).g;
  float e = texelFetch(scene, min(at + ivec2(1, 0), size - 1), 0).g;
#endif
  float m = rgbM.g;
  float lo = min(m, min(min(n, s), min(e, w)));
  float hi = max(m, max(max(n, s), max(e, w)));
  float range = hi - lo;
  float edge = step(max(0.0312, hi * 0.125), range);
  // An edge along x (brightness changing up or down) blends with the pixel above or below.
  bool alongX = abs(n + s - 2.0 * m) >= abs(e + w - 2.0 * m);
  ivec2 across = alongX ? ivec2(0, abs(n - m) >= abs(s - m) ? 1 : -1) : ivec2(abs(e - m) >= abs(w - m) ? 1 : -1, 0);
  vec3 partner = texelFetch(scene, clamp(at + across, ivec2(0), size - 1), 0).rgb;
  float stand = smoothstep(0.0, 1.0, clamp(abs((n + s + e + w) * 0.25 - m) / max(range, 1e-4), 0.0, 1.0));
  float blend = edge * max(0.25, stand * stand * 0.75);
  color = vec4(mix(mix(rgbM, partner, blend), tint.rgb, tint.a), 1.0);
}
)";
}  // namespace

// Clearing the names and sizes makes the next SceneTarget call rebuild. The stretch program and
// vertex array stay, since they do not depend on the size.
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
    smoothProgram_ = gl::BuildProgram(kStretchVertex, kSmoothFragment, error);
    if (smoothProgram_) {
      glUseProgram(smoothProgram_);
      glUniform1i(glGetUniformLocation(smoothProgram_, "scene"), 0);
    } else {
      Log::Warn("anti-aliasing: " + error);
    }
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

void GameWindow::FreeMsaaTarget() {
  if (msaaFramebuffer_) glDeleteFramebuffers(1, &msaaFramebuffer_);
  if (msaaColor_) glDeleteRenderbuffers(1, &msaaColor_);
  if (msaaDepth_) glDeleteRenderbuffers(1, &msaaDepth_);
  msaaFramebuffer_ = msaaColor_ = msaaDepth_ = 0;
  msaaWidth_ = msaaHeight_ = 0;
}

bool GameWindow::MsaaTarget(int width, int height) {
  if (msaaFramebuffer_ && width == msaaWidth_ && height == msaaHeight_) return true;
  FreeMsaaTarget();
  constexpr GLsizei kSamples = 4;
  glGenFramebuffers(1, &msaaFramebuffer_);
  glGenRenderbuffers(1, &msaaColor_);
  glGenRenderbuffers(1, &msaaDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_DEPTH_COMPONENT24, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, msaaFramebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    FreeMsaaTarget();
    return false;
  }
  msaaWidth_ = width;
  msaaHeight_ = height;
  return true;
}

// A textured triangle rather than glBlitFramebuffer: Mesa's software renderer takes a slow
// path for filtered blits (about a third of the scene's own cost at 1280x720).
void GameWindow::ComposeScene(bool fxaa, const Color& tint) {
  // Every window pixel is written, so the back buffer needs no clear of its own.
  glViewport(0, 0, width_, height_);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  fxaa = fxaa && smoothProgram_;
  const GLuint program = fxaa ? smoothProgram_ : stretchProgram_;
  glUseProgram(program);
  glUniform4f(glGetUniformLocation(program, "tint"), tint.r, tint.g, tint.b, std::clamp(tint.a, 0.0f, 1.0f));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sceneColor_);
  // A whole-number enlargement is exact with the nearest texel (each scene pixel becomes a
  // square block) and takes half the time of filtering in software; other ratios, and the
  // smoothing's samples between pixels, are filtered.
  const bool whole = width_ % targetWidth_ == 0 && height_ % targetHeight_ == 0;
  const GLint filter = whole && !fxaa ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glBindVertexArray(stretchVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  glDepthMask(GL_TRUE);
}

void GameWindow::DrawScene(int sceneW, int sceneH, const Color& tint) {
  const bool scaled = sceneW != width_ || sceneH != height_;
  const bool dimmed = tint.a > 0;
  // Smoothing runs at full scale only: below it the stretch's filter softens the edges anyway,
  // and the pass would cost as much as the smaller scene saves.
  const bool fxaa = antiAliasing_ == AntiAliasing::Fxaa && !scaled;
  bool composed = (scaled || fxaa || dimmed) && !targetFailed_;
  if (composed && !SceneTarget(sceneW, sceneH)) {
    targetFailed_ = true;
    composed = false;
    Log::Warn("no offscreen buffer for the 3D scene; drawing it at the window's size");
  }
  sceneWidth_ = composed ? sceneW : width_;
  sceneHeight_ = composed ? sceneH : height_;
  bool msaa = antiAliasing_ == AntiAliasing::Msaa && !msaaFailed_;
  if (msaa && !MsaaTarget(sceneWidth_, sceneHeight_)) {
    msaaFailed_ = true;
    msaa = false;
    Log::Warn("no multisampled buffer for the 3D scene; drawing it without anti-aliasing");
  }
  if (msaa) {
    // Drawn with four samples a pixel, then resolved into the picture that is shown.
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFramebuffer_);
    scene_.Draw(sceneWidth_, sceneHeight_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, composed ? sceneFramebuffer_ : 0);
    glBlitFramebuffer(0, 0, sceneWidth_, sceneHeight_, 0, 0, sceneWidth_, sceneHeight_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  } else if (composed) {
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer_);
    scene_.Draw(sceneWidth_, sceneHeight_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  } else {
    scene_.Draw(width_, height_);
  }
  if (composed) ComposeScene(fxaa && !msaa, tint);
}

void GameWindow::Render() {
  if (!window_) return;
  UpdateSize();
  const int sceneW = std::max(1, static_cast<int>(std::lround(static_cast<float>(width_) * renderScale_)));
  const int sceneH = std::max(1, static_cast<int>(std::lround(static_cast<float>(height_) * renderScale_)));
  scene_.RenderPictures();  // those the UI asked for last frame, before anything is drawn

  // The UI is laid out first: a full-screen dimmer it holds darkens the scene's own pass.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  const ImGuiIO& io = ImGui::GetIO();
  const float ratio = io.DisplayFramebufferScale.x > 0 ? io.DisplayFramebufferScale.x : 1.0f;
  // Without an offscreen buffer there is no pass of the scene's to darken: the dimmer is drawn.
  const Color tint =
      ui_.Build(*ImGui::GetBackgroundDrawList(), width_, height_, ratio, Time::RealTimeSinceStart(), !targetFailed_);
  DrawNotices(*ImGui::GetForegroundDrawList(), ui_.Regular(), width_, height_, ratio, Time::RealTimeSinceStart());
  ImGui::Render();

  DrawScene(sceneW, sceneH, tint);
  // The game's screen-to-world mapping works in window pixels, whatever the scene was drawn at.
  Camera::SetScreenSize(width_, height_);

  glViewport(0, 0, width_, height_);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

  for (WindowLayer* layer : WindowLayers()) layer->Draw(width_, height_);
}

void GameWindow::Present() {
  // With a swap interval of 1, this is where the loop can wait for the display.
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
  // On this failure width and height are already set, but rgba keeps its old contents.
  if (glGetError() != GL_NO_ERROR) return false;
  // GL rows start at the bottom; pictures start at the top.
  rgba.resize(raw.size());
  for (int y = 0; y < height; ++y) {
    // With a height of 3, output rows 0, 1 and 2 come from GL rows 2, 1 and 0.
    std::memcpy(&rgba[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(height - 1 - y) * row], row);
  }
  // Bytes 3, 7, 11 and so on are alpha; they are made opaque whatever blending left in the back
  // buffer.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

}  // namespace tarvelo

#pragma once
// Draws the render model (cameras, meshes, materials, the light, the environment, blob shadows
// and 3D text) with OpenGL 3.3 core. Each camera's view is culled and batched by RenderQueue;
// every batch is one instanced draw. Needs a current GL context.
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <SDL_opengl.h>

#include "engine/render/MeshData.h"
#include "engine/render/MeshKind.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/TextureKind.h"

struct ImFont;

namespace tarvelo {

class Camera;

class SceneRenderer {
 public:
  SceneRenderer() = default;
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;
  ~SceneRenderer();

  // Creates the programs, meshes and textures; false with a message when GL refuses.
  bool Init(std::string& error);
  void Shutdown();

  // The font whose atlas 3D text uses (ImGui's); texts are skipped without one.
  void SetFont(ImFont* font, unsigned textureId);

  // Draws every enabled camera in ascending depth into a framebuffer of this size. Without a
  // camera the window shows the sky colour.
  void Draw(int width, int height);

  // The GL texture of a generated texture kind (0 for None); the UI draws pictures with them.
  GLuint Texture(TextureKind kind) const { return textures_[static_cast<size_t>(kind)]; }

  // What the last camera drawn culled and batched.
  const RenderStats& LastStats() const { return lastStats_; }

  // Pictures (Picture resources named as UI sprites), rendered once into textures. The GL
  // texture of one already rendered, or 0; Known tells whether the name was tried (a name that
  // is no picture stays 0). Rows run from the bottom, as GL renders them.
  GLuint PictureTexture(const std::string& name) const;
  bool PictureKnown(const std::string& name) const { return pictures_.count(name) != 0; }
  // Asks for a picture; RenderPictures makes what was asked for (outside the scene's drawing).
  void WantPicture(const std::string& name) { wantedPictures_.insert(name); }
  void RenderPictures();

 private:
  struct Mesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
  };
  void DrawCamera(const Camera& camera, int width, int height, bool first);
  bool ClearView(const Camera& camera, int width, int height, bool first);
  void BuildQueue(const Camera& camera);
  void UploadInstances();
  void UseLitProgram(const glm::mat4& viewProjection, const glm::vec3& eye);
  size_t DrawBatches(const std::vector<DrawBatch>& batches, size_t firstInstance);
  void DrawShadows(const glm::mat4& viewProjection, size_t firstInstance);
  void DrawTexts(const Camera& camera, const glm::mat4& viewProjection);
  void BindInstances(const Mesh& mesh, size_t firstInstance);
  void Upload(const MeshData& data, Mesh& mesh);
  GLuint RenderPicture(const std::string& name);
  const Mesh& MeshFor(const DrawBatch& batch) const;

  GLuint litProgram_ = 0, shadowProgram_ = 0, textProgram_ = 0;
  // By detail level, then kind; the levels past 0 hold the round kinds only.
  std::array<std::array<Mesh, kMeshKindCount>, kDetailLevels> meshes_{};
  std::array<GLuint, kTextureKindCount> textures_{};
  GLuint instanceBuffer_ = 0;
  size_t instanceCapacity_ = 0;
  GLuint textVao_ = 0, textVbo_ = 0;
  ImFont* font_ = nullptr;
  unsigned fontTexture_ = 0;
  RenderQueue queue_;
  RenderStats lastStats_;
  std::vector<float> instanceData_;
  std::vector<float> textVertices_;
  std::map<std::string, GLuint> pictures_;
  std::set<std::string> wantedPictures_;
};

}  // namespace tarvelo

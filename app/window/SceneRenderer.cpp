/*
 * Draws the scene for each camera with instanced OpenGL calls and renders single objects into
 * textures as pictures. Init needs a current GL context and builds the programs, meshes and
 * textures that the drawing methods share. For each camera, queue_ is filled, its instances are
 * packed into one buffer, and the draw methods walk that buffer with a running instance index, so
 * packing order and drawing offsets must agree. Pictures reuse the lit program, the instance
 * buffer and DrawBatches, so they must not be rendered in the middle of a camera's view.
 */
#include "app/window/SceneRenderer.h"

#include <algorithm>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>
#include <imgui.h>

#include "app/window/GlUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/Light.h"
#include "engine/render/MeshData.h"
#include "engine/data/Content.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Picture.h"
#include "engine/render/Text3D.h"
#include "engine/render/TextureImage.h"

namespace tarvelo {

namespace {

// A float within lo..hi as an int: clamped before the cast, which is undefined for a float
// beyond int's range (3e38 from content); NaN gives lo.
int ClampedInt(float v, int lo, int hi) {
  // The comparisons are negated on purpose: a comparison with NaN is false, so NaN leaves here and
  // does not reach the cast.
  if (!(v > static_cast<float>(lo))) return lo;
  if (!(v < static_cast<float>(hi))) return hi;
  return static_cast<int>(v);
}

// Per instance: model matrix, colour, texture scale and offset, glossiness, emission, metallic.
constexpr size_t kInstanceFloats = 28;
// A mat4 attribute takes four locations in a row, so the model fills 3 to 6 and the colour starts
// at 7. The numbers must match the layout lines in the shaders.
constexpr GLuint kModelAttrib = 3, kColorAttrib = 7, kUvAttrib = 8, kSurfaceAttrib = 9;
// Segments around the round meshes at each detail level (see DrawBatch::detail).
constexpr int kSegments[kDetailLevels] = {24, 12, 6};

// Light is worked out per vertex (exact for the flat faces of the primitive meshes, close
// enough for the round ones): with software rasterisers the fragment stage is what a frame
// pays for. Fog goes by view depth per pixel, which costs no varying (1 / gl_FragCoord.w).
const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iUv;
layout(location = 9) in vec4 iSurface;
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uEye;
out vec2 vUv;
out vec4 vLit;       // what multiplies the texture
out vec3 vHighlight;  // added on top
void main() {
  vec4 world = iModel * vec4(aPosition, 1.0);
  // The inverse transpose of rotation times scale, without inverting a matrix per vertex.
  vec3 scale2 = vec3(dot(iModel[0].xyz, iModel[0].xyz), dot(iModel[1].xyz, iModel[1].xyz),
                     dot(iModel[2].xyz, iModel[2].xyz));
  vec3 n = normalize(mat3(iModel) * (aNormal / max(scale2, vec3(1e-8))));
  vec3 toLight = -uLightDirection;
  float diffuse = max(dot(n, toLight), 0.0);
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec3 halfway = normalize(toLight + normalize(uEye - world.xyz));
  float gloss = clamp(iSurface.x, 0.0, 1.0);
  float specular = diffuse > 0.0 ? gloss * pow(max(dot(n, halfway), 0.0), 8.0 + 56.0 * gloss) : 0.0;
  float emission = clamp(iSurface.y, 0.0, 1.0);
  // Metal: less of the diffuse light, a stronger highlight in the surface's own colour.
  float metallic = clamp(iSurface.z, 0.0, 1.0);
  vec3 shade = (ambient + uLightColor * diffuse) * (1.0 - 0.5 * metallic);
  vLit = vec4(iColor.rgb * mix(shade, vec3(1.0), emission), iColor.a);
  vHighlight = uLightColor * specular * (1.0 - emission) * mix(vec3(1.0), iColor.rgb * 2.0, metallic);
  vUv = aUv * iUv.xy + iUv.zw;
  gl_Position = uViewProjection * world;
}
)";

// The highlight is added after the texture, so the texture does not tint it. Fog runs linearly
// over uFogRange: with a range of 10 to 50, depth 30 gives (30 - 10) / 40, an even mix. The lower
// bound of 1e-3 avoids a division by zero when both ends are equal, and fog leaves alpha alone.
const char* const kLitFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vLit;
in vec3 vHighlight;
uniform sampler2D uTexture;
uniform int uTextured;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 oColor;
void main() {
  vec4 c = vLit;
  if (uTextured != 0) c *= texture(uTexture, vUv);
  vec3 rgb = c.rgb + vHighlight;
  if (uFog != 0) {
    float depth = 1.0 / gl_FragCoord.w;
    rgb = mix(rgb, uFogColor, clamp((depth - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0));
  }
  oColor = vec4(rgb, c.a);
}
)";

// Uses the same attribute locations as the lit program, so it can draw from a mesh's vertex array
// unchanged. Texture coordinates 0..1 become -1..1, which puts the shadow's centre at the origin,
// and the strength travels in the instance colour's alpha.
const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out float vStrength;
void main() {
  vUv = aUv * 2.0 - 1.0;
  vStrength = iColor.a;
  gl_Position = uViewProjection * (iModel * vec4(aPosition, 1.0));
}
)";

// Darkest within radius 0.35 and clear from radius 1 on, so the corners of the plane do not show.
// Strength 1 gives an alpha of 0.55 at the centre and 0.275 at radius 0.675, halfway along the
// smoothstep.
const char* const kShadowFragment = R"(#version 330 core
in vec2 vUv;
in float vStrength;
out vec4 oColor;
void main() {
  float r = length(vUv);
  float a = vStrength * 0.55 * (1.0 - smoothstep(0.35, 1.0, r));
  oColor = vec4(0.0, 0.0, 0.0, a);
}
)";

// Text vertices arrive in world space, so there is no instance matrix. Locations 1 and 2 mean
// something else here than in the mesh programs, which is why text has a vertex array of its own.
const char* const kTextVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vUv = aUv;
  vColor = aColor;
  vWorld = aPosition;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Fog goes by the straight distance from the eye here, not by view depth as in the lit program, so
// the two differ a little towards the edges of the view.
const char* const kTextFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTexture;
uniform vec3 uEye;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 oColor;
void main() {
  vec4 c = vColor * texture(uTexture, vUv);
  if (c.a < 0.02) discard;
  if (uFog != 0) {
    float f = clamp((length(uEye - vWorld) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    c.rgb = mix(c.rgb, uFogColor, f);
  }
  oColor = c;
}
)";

// Gives -1 for a name the linked program does not use; glUniform calls ignore that location
// without an error.
GLint Loc(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

// With a buffer bound, GL reads the pointer argument of an attribute as a byte offset into that
// buffer.
void* Offset(size_t bytes) { return reinterpret_cast<void*>(bytes); }

glm::vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

// glUniform writes to the program in use, so `program` must already be bound with glUseProgram.
void SetFogUniforms(GLuint program, const Environment& env, const glm::vec3& eye) {
  glUniform3fv(Loc(program, "uEye"), 1, glm::value_ptr(eye));
  glUniform1i(Loc(program, "uFog"), env.fog ? 1 : 0);
  glUniform3fv(Loc(program, "uFogColor"), 1, glm::value_ptr(Rgb(env.fogColor)));
  glUniform2f(Loc(program, "uFogRange"), env.fogStart, env.fogEnd);
}

// `surface`: glossiness, emission, metallic.
void PushInstance(std::vector<float>& out, const glm::mat4& model, const Color& color, const glm::vec4& uv,
                  const glm::vec3& surface) {
  // glm stores matrices by column, so the 16 floats can be read back as four vec4 columns.
  const float* m = glm::value_ptr(model);
  out.insert(out.end(), m, m + 16);
  // 16 + 4 + 4 + 4 makes kInstanceFloats; the closing 0 fills the fourth component of the surface.
  // The order must match the offsets in BindInstances.
  out.insert(out.end(), {color.r, color.g, color.b, color.a, uv.x, uv.y, uv.z, uv.w, surface.x, surface.y, surface.z, 0});
}

}  // namespace

// Deleting GL objects needs the context, so it must still be current here unless Shutdown has
// already run.
SceneRenderer::~SceneRenderer() { Shutdown(); }

// Stops at the first program that fails, with the message in `error`; what was built before that
// is kept until Shutdown.
bool SceneRenderer::Init(std::string& error) {
  litProgram_ = gl::BuildProgram(kLitVertex, kLitFragment, error);
  if (!litProgram_) return false;
  shadowProgram_ = gl::BuildProgram(kShadowVertex, kShadowFragment, error);
  if (!shadowProgram_) return false;
  textProgram_ = gl::BuildProgram(kTextVertex, kTextFragment, error);
  if (!textProgram_) return false;

  // Created before the meshes because Upload binds it.
  glGenBuffers(1, &instanceBuffer_);
  for (int k = 0; k < kMeshKindCount; ++k) {
    const auto kind = static_cast<MeshKind>(k);
    // Kinds that are not round get level 0 alone. Their other levels keep a vertex array of 0,
    // which MeshFor takes as the sign to fall back.
    for (int level = 0; level < (IsRound(kind) ? kDetailLevels : 1); ++level) {
      Upload(BuildMesh(kind, kSegments[level]), meshes_[static_cast<size_t>(level)][static_cast<size_t>(k)]);
    }
  }
  glBindVertexArray(0);

  // Kind 0 is skipped and its texture stays 0, which DrawBatches takes to mean untextured.
  for (int k = 1; k < kTextureKindCount; ++k) {
    const TextureImage image = GenerateTexture(static_cast<TextureKind>(k), 256);
    GLuint& tex = textures_[static_cast<size_t>(k)];
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // The minifying filter below reads mip levels; without them the texture would be incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    // Nearest mip level: trilinear filtering costs software rasterisers dearly for little.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Repeating lets a material's texture scale above 1 tile the image.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  }
  glBindTexture(GL_TEXTURE_2D, 0);

  glGenVertexArrays(1, &textVao_);
  glGenBuffers(1, &textVbo_);
  glBindVertexArray(textVao_);
  glBindBuffer(GL_ARRAY_BUFFER, textVbo_);
  // Nine floats a vertex: position 3, texture coordinates 2, colour 4. DrawTexts writes them in
  // this order and divides by 9 to count vertices.
  constexpr GLsizei kStride = 9 * sizeof(float);
  glEnableVertexAttribArray(0);
  // The vertex array remembers the buffer and layout, so DrawTexts can refill the buffer without
  // setting the pointers again.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, Offset(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kStride, Offset(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, kStride, Offset(5 * sizeof(float)));
  glBindVertexArray(0);
  return true;
}

// Fills a mesh's buffers and records their layout in its vertex array, which is left bound; Init
// unbinds after the last one. The mesh must be empty, since its old GL names would be overwritten.
void SceneRenderer::Upload(const MeshData& data, Mesh& mesh) {
  glGenVertexArrays(1, &mesh.vao);
  glGenBuffers(1, &mesh.vbo);
  glGenBuffers(1, &mesh.ebo);
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, uv)));
  // The element buffer binding belongs to the vertex array, so binding the array later brings the
  // indices back with it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  mesh.indexCount = static_cast<GLsizei>(data.indices.size());
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // A divisor of 1 advances these attributes once per instance instead of once per vertex. Their
  // pointers are left unset, because BindInstances sets them for each batch.
  for (GLuint a = kModelAttrib; a <= kSurfaceAttrib; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
}

// The detail level is clamped first, so -1 reads level 0, and a level that was not built falls
// back to level 0 as well.
const SceneRenderer::Mesh& SceneRenderer::MeshFor(const DrawBatch& batch) const {
  const size_t k = static_cast<size_t>(batch.mesh);
  const Mesh& detailed = meshes_[static_cast<size_t>(std::clamp(batch.detail, 0, kDetailLevels - 1))][k];
  return detailed.vao ? detailed : meshes_[0][k];
}

// Each name is zeroed or dropped after its deletion, so a second call, such as the destructor's,
// finds nothing left to delete.
void SceneRenderer::Shutdown() {
  for (auto& level : meshes_) {
    for (Mesh& m : level) {
      if (m.vao) glDeleteVertexArrays(1, &m.vao);
      if (m.vbo) glDeleteBuffers(1, &m.vbo);
      if (m.ebo) glDeleteBuffers(1, &m.ebo);
      m = {};
    }
  }
  for (GLuint& t : textures_) {
    if (t) glDeleteTextures(1, &t);
    t = 0;
  }
  for (auto& [name, t] : pictures_) {
    if (t) glDeleteTextures(1, &t);
  }
  pictures_.clear();
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
  if (textVao_) glDeleteVertexArrays(1, &textVao_);
  if (textVbo_) glDeleteBuffers(1, &textVbo_);
  for (GLuint* p : {&litProgram_, &shadowProgram_, &textProgram_}) {
    if (*p) glDeleteProgram(*p);
    *p = 0;
  }
  instanceBuffer_ = textVao_ = textVbo_ = 0;
  // A buffer made by a later Init has no storage yet, so the remembered size must go too.
  instanceCapacity_ = 0;
}

// Both are borrowed: Shutdown does not free them. DrawTexts draws nothing until both are set.
void SceneRenderer::SetFont(ImFont* font, unsigned textureId) {
  font_ = font;
  fontTexture_ = textureId;
}

void SceneRenderer::Draw(int width, int height) {
  Camera::SetScreenSize(width, height);
  const std::vector<Camera*> cameras = Camera::DrawOrder();
  // Without a camera the window is still cleared, to the sky colour, and the figures are reset so
  // that those of an earlier frame do not linger.
  if (cameras.empty()) {
    const Color sky = Environment::Current().skyColor;
    glViewport(0, 0, width, height);
    glClearColor(sky.r, sky.g, sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    lastStats_ = {};
    return;
  }
  bool first = true;
  for (const Camera* camera : cameras) {
    DrawCamera(*camera, width, height, first);
    first = false;
  }
  // ClearView leaves the viewport at a camera's rectangle; whatever is drawn next gets the whole
  // window back.
  glViewport(0, 0, width, height);
}

// OpenGL 3.3 has no draw call that takes a first instance, so the attribute pointers are moved
// instead. Instance 10 starts at byte 10 * 28 * 4 = 1120, and its colour 64 bytes later at 1184.
// The mesh's vertex array stays bound for the draw that follows.
void SceneRenderer::BindInstances(const Mesh& mesh, size_t firstInstance) {
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  constexpr GLsizei kStride = kInstanceFloats * sizeof(float);
  const size_t base = firstInstance * kInstanceFloats * sizeof(float);
  for (GLuint c = 0; c < 4; ++c) {
    glVertexAttribPointer(kModelAttrib + c, 4, GL_FLOAT, GL_FALSE, kStride, Offset(base + c * 4 * sizeof(float)));
  }
  glVertexAttribPointer(kColorAttrib, 4, GL_FLOAT, GL_FALSE, kStride, Offset(base + 16 * sizeof(float)));
  glVertexAttribPointer(kUvAttrib, 4, GL_FLOAT, GL_FALSE, kStride, Offset(base + 20 * sizeof(float)));
  glVertexAttribPointer(kSurfaceAttrib, 4, GL_FLOAT, GL_FALSE, kStride, Offset(base + 24 * sizeof(float)));
}

// A camera's view reads as its phases: clear its part of the window, cull and batch what it
// sees, upload every instance once, then opaque batches, blob shadows over them, transparent
// batches back to front and the 3D texts.
void SceneRenderer::DrawCamera(const Camera& camera, int width, int height, bool first) {
  // A camera that covers nothing skips the queue and the upload too.
  if (!ClearView(camera, width, height, first)) return;
  BuildQueue(camera);
  UploadInstances();

  const glm::mat4 viewProjection = camera.ViewProjection();
  UseLitProgram(viewProjection, camera.transform().Position());
  const size_t nextInstance = DrawBatches(queue_.Opaque(), 0);

  // Blob shadows over the opaque ground, then transparent surfaces back to front.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Depth writes stay off for everything blended: it is still hidden by opaque surfaces in front
  // but does not hide what is blended after it.
  glDepthMask(GL_FALSE);
  // Shadows are drawn before the transparent batches but packed after them, so their start skips
  // those instances. With 100 opaque and 20 transparent instances, shadows start at 120 and
  // transparent ones at 100.
  size_t shadowFirst = nextInstance;
  for (const DrawBatch& b : queue_.Transparent()) shadowFirst += b.instances.size();
  DrawShadows(viewProjection, shadowFirst);
  // Needs the lit program bound, which DrawShadows sees to whether or not it had anything to draw.
  DrawBatches(queue_.Transparent(), nextInstance);
  DrawTexts(camera, viewProjection);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glUseProgram(0);
}

// The camera's rectangle of the window, cleared as its flags say; false when it covers nothing.
bool SceneRenderer::ClearView(const Camera& camera, int width, int height, bool first) {
  // Fractions of the window as x, y, width and height, measured from the bottom left as glViewport
  // does. For an 800x600 window, (0.5, 0, 0.5, 1) is the right half: x 400, width 400, height 600.
  const glm::vec4& r = camera.rect;
  // Content may give any rectangle: each edge is kept within a few windows of the screen.
  const int vx = ClampedInt(r.x * static_cast<float>(width), -4 * width, 4 * width);
  const int vy = ClampedInt(r.y * static_cast<float>(height), -4 * height, 4 * height);
  // The lower bound of 0 turns a negative size into an empty one, which the check below rejects.
  const int vw = ClampedInt(r.z * static_cast<float>(width), 0, 4 * width);
  const int vh = ClampedInt(r.w * static_cast<float>(height), 0, 4 * height);
  if (vw <= 0 || vh <= 0) return false;
  glViewport(vx, vy, vw, vh);
  // glClear ignores the viewport but obeys the scissor; without it one camera would wipe the whole
  // window.
  glEnable(GL_SCISSOR_TEST);
  glScissor(vx, vy, vw, vh);
  GLbitfield clear = GL_DEPTH_BUFFER_BIT;
  // A DepthOnly camera keeps the colours drawn beneath it. The first camera has nothing of this
  // frame beneath, so it clears them anyway, to the sky colour.
  if (camera.clearFlags != Camera::ClearFlags::DepthOnly || first) {
    const Color c =
        camera.clearFlags == Camera::ClearFlags::SolidColor ? camera.backgroundColor : Environment::Current().skyColor;
    glClearColor(c.r, c.g, c.b, 1);
    clear |= GL_COLOR_BUFFER_BIT;
  }
  // glClear leaves the depth buffer alone while depth writes are off.
  glDepthMask(GL_TRUE);
  glClear(clear);
  glDisable(GL_SCISSOR_TEST);
  return true;
}

void SceneRenderer::BuildQueue(const Camera& camera) {
  // Shadows follow the ground the physics world knows; a ray finds it below the object.
  const GroundProbe ground = [](const glm::vec3& from, const GameObject& self, float& groundY) {
    RaycastHit hit;
    // Looks straight down for at most 50 units; with no hit in that range the probe returns false
    // and groundY is left as it was.
    if (!Physics::Raycast(from, glm::vec3(0, -1, 0), 50.0f, Physics::kAllLayers, hit, QueryTriggers::Ignore, &self)) {
      return false;
    }
    groundY = hit.point.y;
    return true;
  };
  queue_.Build(camera, ground);
  // Each camera overwrites these, so they are not a sum over the frame.
  lastStats_ = queue_.Stats();
}

// One upload of every instance drawn by this camera: opaque, transparent, then shadows.
void SceneRenderer::UploadInstances() {
  // Clearing keeps the vector's memory, so packing soon stops allocating.
  instanceData_.clear();
  auto pack = [&](const std::vector<DrawBatch>& batches) {
    for (const DrawBatch& b : batches) {
      for (const DrawInstance& i : b.instances) {
        const Material& m = i.renderer->Drawn();
        PushInstance(instanceData_, i.model, m.color, {m.textureScale, m.textureOffset},
                     {m.Glossiness(), m.Emission(), m.Metallic()});
      }
    }
  };
  // DrawCamera works out its offsets from this order, so a change here needs the same change
  // there.
  pack(queue_.Opaque());
  pack(queue_.Transparent());
  // The shadow shaders read the model and the alpha; the other values just keep every instance at
  // the same size.
  for (const BlobShadow& s : queue_.Shadows()) PushInstance(instanceData_, s.model, {0, 0, 0, s.strength}, {1, 1, 0, 0}, {0, 0, 0});
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const size_t bytes = instanceData_.size() * sizeof(float);
  if (bytes > instanceCapacity_) {
    // At least doubles, so a slowly growing scene seldom reallocates: from 1000 bytes, a need of
    // 1200 gives 2000, and a need of 5000 gives 5000.
    instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  } else {
    // Respecifying the storage with null lets the driver hand out fresh memory while the GPU still
    // reads the previous instances, so the upload need not wait for it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  }
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instanceData_.data());
}

// Depth and culling for solid surfaces, and the lit program with the light, ambient and fog.
void SceneRenderer::UseLitProgram(const glm::mat4& viewProjection, const glm::vec3& eye) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The view mirrors the world's forward axis, which turns outward windings clockwise on screen.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);

  const Environment& env = Environment::Current();
  glUseProgram(litProgram_);
  glUniformMatrix4fv(Loc(litProgram_, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
  // Without an active light the colour stays black and the ambient light alone remains; the
  // direction then just has to be a valid unit vector.
  glm::vec3 lightDir(0, -1, 0), lightColor(0);
  if (!Light::Active().empty()) {
    // The shader takes a single light, so the first active one is used and the rest have no
    // effect.
    const Light& light = *Light::Active().front();
    // This is the way the light travels; the vertex shader negates it to point towards the light.
    // It must be of unit length for the dot products there.
    lightDir = glm::normalize(light.transform().Forward());
    lightColor = Rgb(light.color) * light.intensity;
  }
  glUniform3fv(Loc(litProgram_, "uLightDirection"), 1, glm::value_ptr(lightDir));
  glUniform3fv(Loc(litProgram_, "uLightColor"), 1, glm::value_ptr(lightColor));
  glUniform3fv(Loc(litProgram_, "uAmbientSky"), 1, glm::value_ptr(Rgb(env.ambientColor)));
  glUniform3fv(Loc(litProgram_, "uAmbientGround"), 1, glm::value_ptr(Rgb(env.groundColor)));
  // Texture unit 0 is the one made active below, and DrawBatches binds its textures to it.
  glUniform1i(Loc(litProgram_, "uTexture"), 0);
  SetFogUniforms(litProgram_, env, eye);
  glActiveTexture(GL_TEXTURE0);
}

// One instanced draw per batch, its instances read from `firstInstance` on; returns where the
// next batches' instances begin.
size_t SceneRenderer::DrawBatches(const std::vector<DrawBatch>& batches, size_t firstInstance) {
  // The caller must have bound the lit program and set its other uniforms; depth and blend state
  // are also the caller's choice.
  const GLint texturedLoc = Loc(litProgram_, "uTextured");
  for (const DrawBatch& b : batches) {
    const GLuint tex = textures_[static_cast<size_t>(b.texture)];
    glUniform1i(texturedLoc, tex ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, tex);
    // Mirroring reverses the winding on screen, so the front face is swapped; otherwise culling
    // would remove the visible side.
    glFrontFace(b.mirrored ? GL_CCW : GL_CW);
    const Mesh& mesh = MeshFor(b);
    BindInstances(mesh, firstInstance);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(b.instances.size()));
    // Moves past this batch in the packed buffer. Starting at 10 with batches of 3 and 5
    // instances, the draws read from 10 and 13, and 18 is returned.
    firstInstance += b.instances.size();
  }
  // Later draws, such as the shadows, expect the usual winding even if the last batch was
  // mirrored.
  glFrontFace(GL_CW);
  return firstInstance;
}

// The blob shadows as flat planes pulled a hair towards the eye; leaves the lit program bound.
void SceneRenderer::DrawShadows(const glm::mat4& viewProjection, size_t firstInstance) {
  if (queue_.Shadows().empty()) return;
  glUseProgram(shadowProgram_);
  glUniformMatrix4fv(Loc(shadowProgram_, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
  glEnable(GL_POLYGON_OFFSET_FILL);
  // The negative offset brings the shadow's depth slightly nearer, so it does not flicker against
  // the ground it lies on.
  glPolygonOffset(-1, -1);
  const Mesh& plane = meshes_[0][static_cast<size_t>(MeshKind::Plane)];
  // All shadows share the plane mesh and lie next to each other in the buffer, so one draw covers
  // them.
  BindInstances(plane, firstInstance);
  glDrawElementsInstanced(GL_TRIANGLES, plane.indexCount, GL_UNSIGNED_INT, nullptr,
                          static_cast<GLsizei>(queue_.Shadows().size()));
  glDisable(GL_POLYGON_OFFSET_FILL);
  glUseProgram(litProgram_);
}

// Builds two triangles per visible glyph in world space for all texts, then draws them in one
// call. It runs with the blending and the disabled depth writes that DrawCamera has set.
void SceneRenderer::DrawTexts(const Camera& camera, const glm::mat4& viewProjection) {
  if (!font_ || !fontTexture_ || queue_.Texts().empty()) return;
  textVertices_.clear();
  const ImFontGlyph* capital = font_->FindGlyph('H');
  // Text size means the height of a capital H. At size 0.5 with an H 20 pixels tall, one font
  // pixel is 0.025 world units. Without a usable H, a share of the font size stands in for its
  // height.
  const float capPixels = capital && capital->Y1 > capital->Y0 ? capital->Y1 - capital->Y0 : font_->FontSize * 0.72f;
  const float baseline = capital ? capital->Y1 : font_->FontSize * 0.8f;
  for (const Text3D* text : queue_.Texts()) {
    const float k = text->size / capPixels;  // world units per font pixel
    // The full width is needed before the first glyph can be placed, hence a separate pass.
    float width = 0;
    for (unsigned char ch : text->text) {
      if (const ImFontGlyph* g = font_->FindGlyph(ch)) width += g->AdvanceX;
    }
    const float align = text->alignment == Text3D::Alignment::Left ? 0.0f
                        : text->alignment == Text3D::Alignment::Right ? 1.0f : 0.5f;
    glm::mat4 model = text->transform().LocalToWorld();
    // A billboard keeps its own position and scale but takes the camera's rotation, so it stays
    // parallel to the view.
    if (text->billboard) {
      const glm::vec3 scale = text->transform().LossyScale();
      model = glm::translate(glm::mat4(1.0f), text->transform().Position()) *
              glm::mat4_cast(camera.transform().Rotation()) * glm::scale(glm::mat4(1.0f), scale);
    }
    // Lift the glyphs a hair towards the reader so a plate behind them does not cover them.
    const float lift = -0.002f;
    // For a width of 100 pixels the pen starts at 0 for left, -50 for centred and -100 for right
    // alignment.
    float pen = -width * align;
    const Color& c = text->color;
    for (unsigned char ch : text->text) {
      const ImFontGlyph* g = font_->FindGlyph(ch);
      if (!g) continue;
      if (g->Visible) {
        // Glyph boxes are in pixels with y down from the line top; the text is centred on the
        // capital height.
        const float x0 = (pen + g->X0) * k, x1 = (pen + g->X1) * k;
        // Subtracting from the baseline turns y upwards. An H from pixel 10 down to 30 has
        // baseline 30 and height 20, so it spans -10 to 10 before scaling.
        const float y0 = (baseline - g->Y1 - capPixels * 0.5f) * k, y1 = (baseline - g->Y0 - capPixels * 0.5f) * k;
        const glm::vec3 p00(model * glm::vec4(x0, y0, lift, 1)), p10(model * glm::vec4(x1, y0, lift, 1));
        const glm::vec3 p11(model * glm::vec4(x1, y1, lift, 1)), p01(model * glm::vec4(x0, y1, lift, 1));
        auto vertex = [&](const glm::vec3& p, float u, float v) {
          textVertices_.insert(textVertices_.end(), {p.x, p.y, p.z, u, v, c.r, c.g, c.b, c.a});
        };
        // V0 belongs to a glyph's top edge, so the lower corners take V1.
        vertex(p00, g->U0, g->V1);
        vertex(p10, g->U1, g->V1);
        vertex(p11, g->U1, g->V0);
        vertex(p00, g->U0, g->V1);
        vertex(p11, g->U1, g->V0);
        vertex(p01, g->U0, g->V0);
      }
      // Outside the visibility check, so that a space still moves the pen.
      pen += g->AdvanceX;
    }
  }
  // Texts that are empty or hold just spaces produce no vertices.
  if (textVertices_.empty()) return;
  // Without culling a text shows from behind as well. It is switched on again at the end for the
  // draws that follow.
  glDisable(GL_CULL_FACE);
  glUseProgram(textProgram_);
  glUniformMatrix4fv(Loc(textProgram_, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform1i(Loc(textProgram_, "uTexture"), 0);
  SetFogUniforms(textProgram_, Environment::Current(), camera.transform().Position());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, fontTexture_);
  glBindVertexArray(textVao_);
  // The vertex array does not restore this binding, and glBufferData below needs it.
  glBindBuffer(GL_ARRAY_BUFFER, textVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(textVertices_.size() * sizeof(float)), textVertices_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(textVertices_.size() / 9));
  glEnable(GL_CULL_FACE);
}

// Looks up without rendering: 0 means the picture has not been rendered yet or could not be.
GLuint SceneRenderer::PictureTexture(const std::string& name) const {
  auto it = pictures_.find(name);
  return it == pictures_.end() ? 0 : it->second;
}

void SceneRenderer::RenderPictures() {
  if (wantedPictures_.empty()) return;
  // RenderPicture sets a viewport of the picture's size, so the current one is saved here and put
  // back at the end.
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  for (const std::string& name : wantedPictures_) {
    // A failure is stored as 0 as well, so a picture that cannot be rendered is not tried again
    // each time it is wanted. The check also renders a name listed twice just once.
    if (!pictures_.count(name)) pictures_[name] = RenderPicture(name);
  }
  wantedPictures_.clear();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

// The template lit by a fixed studio light from the viewer's upper left, on the picture's
// background: the same picture whatever scene first shows it.
GLuint SceneRenderer::RenderPicture(const std::string& name) {
  const Picture* picture = LoadResource<Picture>(name);
  GameObject* source = picture ? picture->source.Get() : nullptr;
  // Leaves before any GL object exists, so there is nothing to release.
  if (!source) return 0;
  const std::vector<const MeshRenderer*> parts = PictureParts(*source);
  PictureCamera view;
  // A size of 0 becomes 1 and one of 5000 becomes 2048, so the texture is never empty or huge.
  const int w = ClampedInt(picture->size.x, 1, 2048);
  const int h = ClampedInt(picture->size.y, 1, 2048);

  GLuint texture = 0, depth = 0, framebuffer = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Null pixels just reserve storage; the contents come from the clear below.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The texture has no mip levels, so the filter must be one that does not read them.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    glViewport(0, 0, w, h);
    const Color& bg = picture->background;
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // When FramePicture returns false, the texture keeps the plain background from the clear above.
  if (complete && FramePicture(*picture, parts, view)) {
    // A local queue leaves queue_ alone, but instanceData_ and the instance buffer are shared and
    // overwritten here.
    RenderQueue queue;
    queue.BuildFrom(parts, view.viewProjection, view.eye, view.forward);
    instanceData_.clear();
    // Opaque before transparent, as the two DrawBatches calls below expect; pictures have no blob
    // shadows.
    for (const auto* batches : {&queue.Opaque(), &queue.Transparent()}) {
      for (const DrawBatch& b : *batches) {
        for (const DrawInstance& i : b.instances) {
          const Material& m = i.renderer->Drawn();
          PushInstance(instanceData_, i.model, m.color, {m.textureScale, m.textureOffset},
                       {m.Glossiness(), m.Emission(), m.Metallic()});
        }
      }
    }
    const size_t bytes = instanceData_.size() * sizeof(float);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Grows to the exact need and does not shrink, so the storage still fits what the cameras
    // upload.
    if (bytes > instanceCapacity_) instanceCapacity_ = bytes;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instanceData_.data());

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glUseProgram(litProgram_);
    glUniformMatrix4fv(Loc(litProgram_, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), view.forward + glm::vec3(0, 1e-4f, 0)));
    // For a forward of (0, 0, 1), right is (1, 0, 0) and the light travels along about (0.41,
    // -0.61, 0.68): to the right, down and away from the viewer.
    const glm::vec3 light = glm::normalize(view.forward + right * 0.6f + glm::vec3(0, -0.9f, 0));
    glUniform3fv(Loc(litProgram_, "uLightDirection"), 1, glm::value_ptr(light));
    glUniform3f(Loc(litProgram_, "uLightColor"), 0.85f, 0.85f, 0.82f);
    glUniform3f(Loc(litProgram_, "uAmbientSky"), 0.55f, 0.57f, 0.62f);
    glUniform3f(Loc(litProgram_, "uAmbientGround"), 0.3f, 0.3f, 0.3f);
    glUniform3fv(Loc(litProgram_, "uEye"), 1, glm::value_ptr(view.eye));
    // With fog off its colour and range go unread. Uniforms stay in the program, so UseLitProgram
    // sets its own values again for the next camera.
    glUniform1i(Loc(litProgram_, "uFog"), 0);
    glUniform1i(Loc(litProgram_, "uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    // The count returned is where the transparent instances start in the buffer.
    const size_t first = DrawBatches(queue.Opaque(), 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawBatches(queue.Transparent(), first);
    // Depth writes must be back on before the next depth clear, which would otherwise have no
    // effect.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The framebuffer and depth buffer serve this one rendering; the colour texture outlives them.
  glDeleteFramebuffers(1, &framebuffer);
  glDeleteRenderbuffers(1, &depth);
  glBindTexture(GL_TEXTURE_2D, 0);
  // Without a complete framebuffer nothing was drawn, so the texture is freed and 0 reports the
  // failure.
  if (!complete) {
    glDeleteTextures(1, &texture);
    return 0;
  }
  // The caller owns the texture: RenderPictures keeps it in pictures_, and Shutdown deletes it
  // from there.
  return texture;
}

}  // namespace tarvelo

#pragma once
// The content folder: the scene list (scenes.json), scene files (scenes/), template files
// (templates/) and resources (resources/). Templates and resources are loaded on first use and
// kept until the content folder changes or the runtime is reset.
#include <algorithm>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/data/FieldIO.h"

namespace tarvelo {

struct TypeInfo;

// Limits of what one file may build, whatever it copies: objects nest at most this deep
// (template copies count with their own levels), a scene or a template expands to at most this
// many objects, and templates inside templates go at most this deep.
constexpr int kMaxObjectDepth = 128;
constexpr size_t kMaxObjectsPerFile = 100000;
constexpr int kMaxTemplateNesting = 128;
// The most bytes one content file may have (the biggest scene has well under 1 MB).
constexpr size_t kMaxContentFileBytes = 4u << 20;
// The most objects the templates loaded at one time may hold together, counted as they are
// built: templates stay loaded once used, so this bounds what any run of scenes, and the
// content check, builds from them (the real ones hold about 5000).
constexpr size_t kMaxTemplateObjects = 20000;

class ContentLibrary {
 public:
  explicit ContentLibrary(std::string dir);
  ~ContentLibrary();
  ContentLibrary(const ContentLibrary&) = delete;
  ContentLibrary& operator=(const ContentLibrary&) = delete;

  const std::string& Dir() const { return dir_; }

  // The root of a template file ("Cars/Police" is templates/Cars/Police.json), loaded on first
  // use. Null when it is missing or does not load; the first failure adds its messages to *errors.
  GameObject* Template(std::string_view name, std::vector<std::string>* errors);
  // A resource ("Customization/Rim_Colors" is resources/Customization/Rim_Colors.json) of the
  // given registered type. Null when missing, broken or of another type (*actualType says which).
  const void* Resource(std::string_view name, std::type_index type, std::vector<std::string>* errors,
                       std::string* actualType = nullptr, bool* exists = nullptr);
  bool TemplateFileExists(std::string_view name) const;
  // The levels (1 for a single object) and the objects of a loaded template root; {0, 0} for
  // anything else.
  struct TemplateSize {
    int levels = 0;
    size_t objects = 0;
  };
  TemplateSize SizeOf(const GameObject* root) const;
  // The most objects one scene or template file may expand to (kMaxObjectsPerFile unless a
  // tool or test sets another).
  size_t ObjectLimit() const { return objectLimit_; }
  void SetObjectLimit(size_t limit) { objectLimit_ = limit; }
  // The most objects the loaded templates may hold together (kMaxTemplateObjects unless a test
  // sets another): a template is not loaded once they hold as many.
  size_t TemplateObjectLimit() const { return templateObjectLimit_; }
  void SetTemplateObjectLimit(size_t limit) { templateObjectLimit_ = limit; }
  // For the loader: whether a template is being built now, and the objects its build takes of
  // the templates' budget (false when that would pass it) and gives back when it ends.
  bool LoadingTemplate() const { return loadingTemplates_ > 0; }
  bool ReserveTemplateObjects(size_t objects);
  void ReleaseTemplateObjects(size_t objects) { building_ -= std::min(objects, building_); }
  // Loads a resource of whatever type its file names; null (with messages) when it does not load.
  const TypeInfo* ResourceType(std::string_view name, std::vector<std::string>* errors);
  // The name of a template root or a loaded resource; empty when it is neither.
  std::string TemplateName(const GameObject* root) const;
  std::string ResourceName(const void* resource) const;
  // The library's own hold on a loaded resource (fields that share it keep it alive); empty when
  // the pointer is no resource of this library.
  std::shared_ptr<void> SharedResource(const void* resource) const;

  void Clear();
  size_t TemplateCount() const;
  size_t ResourceCount() const;

  // Every name below templates/ or resources/ (no extension), sorted.
  std::vector<std::string> ListTemplates() const;
  std::vector<std::string> ListResources() const;

 private:
  struct TemplateEntry;
  struct ResourceEntry;
  std::string dir_;
  std::map<std::string, std::unique_ptr<TemplateEntry>, std::less<>> templates_;
  std::map<std::string, std::unique_ptr<ResourceEntry>, std::less<>> resources_;
  std::map<const GameObject*, TemplateSize> sizes_;  // by template root
  int loadingTemplates_ = 0;  // templates being loaded inside one another now
  size_t objectLimit_ = kMaxObjectsPerFile;
  size_t templateObjects_ = 0;  // objects of every template loaded now
  size_t building_ = 0;         // objects of the templates being built now
  bool budgetSpent_ = false;    // a template went past the budget: no more are loaded
  size_t templateObjectLimit_ = kMaxTemplateObjects;
};

// The library game code reads from (set by LoadSceneList, or SetContentDir; default "content").
ContentLibrary& CurrentContent();
void SetContentDir(const std::string& dir);

// Builds `scene` (not live yet) from a scene file, or refuses it with one message per problem.
bool LoadSceneFile(ContentLibrary& content, const std::string& path, Scene& scene, std::vector<std::string>& errors);
// The same from text; `fileName` only names the file in messages.
bool LoadSceneText(ContentLibrary& content, const std::string& fileName, std::string_view text, Scene& scene,
                   std::vector<std::string>& errors);

// Writes an object tree back in the scene-file format (only fields that differ from the defaults).
Json WriteObject(const GameObject& object, const ContentLibrary* content = nullptr);

// Registers every scene of the scene list of `contentDir` with SceneManager (names, build
// positions, aliases), each built from its scene file when loaded. Returns false with messages.
bool LoadSceneList(const std::string& contentDir, std::vector<std::string>* errors);

// Loads every scene, template and resource; prints every problem (one per line) to `out` and
// returns 1, or prints a count of what it loaded and returns 0.
int CheckContent(const std::string& contentDir, std::ostream& out);

// Looks up a resource by name with the type the caller expects; null when missing or of another kind.
template <class T>
const T* LoadResource(std::string_view name) {
  return static_cast<const T*>(CurrentContent().Resource(name, typeid(T), nullptr));
}

// A template root of the current content by name (null when missing), and a copy of it in the
// active scene (or the parent's), under `parent` or at the top level, at the template's own
// placement or at a given world position and rotation. Null when the template is missing or
// there is no scene to put the copy in.
GameObject* FindTemplate(std::string_view name);
GameObject* InstantiateTemplate(std::string_view name, Transform* parent = nullptr);
GameObject* InstantiateTemplate(std::string_view name, const glm::vec3& position, const glm::quat& rotation,
                                Transform* parent = nullptr);

namespace detail {
// A 1-based byte position to 1-based line and column.
void LineAndColumn(std::string_view text, size_t byte, size_t& line, size_t& column);
// Parses JSON with a "file:line:column: parse error: ..." message on failure.
bool ParseJson(std::string_view text, const std::string& fileName, JsonDocument& out, std::vector<std::string>& errors);
// Reads a content file whole. Only a regular file (a link to one will do) of at most
// kMaxContentFileBytes is read: a pipe, a device or a bigger file is refused before a byte is
// read. False with the reason in *why ("missing" when there is no such file).
bool ReadTextFile(const std::string& path, std::string& out, std::string* why = nullptr);
// Builds a template file's one object tree into `scene`; null with messages on failure.
GameObject* LoadTemplateText(ContentLibrary& content, const std::string& fileName, std::string_view text, Scene& scene,
                             std::vector<std::string>& errors);

struct SceneListEntry {
  std::string name;
  int position = 0;
  std::string file;  // below the content folder
  std::vector<std::string> aliases;
  bool fileFound = true;  // false: refused already, never opened
};
// Reads and checks content/scenes.json: names, positions and aliases unique, files present.
bool ReadSceneList(const std::string& contentDir, std::vector<SceneListEntry>& out, std::vector<std::string>& errors);
}  // namespace detail

}  // namespace tarvelo

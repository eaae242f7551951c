/*
 * Loads templates and resources by name from JSON files under a content folder, keeps them for
 * later calls, and reads and checks the scene list. Template and ResourceType enter a name in
 * their map before reading its file; references met while reading come back into the same methods,
 * which is how a file that refers to itself is caught. A failed load leaves an empty entry, so
 * later calls get null without reading again. Game code shares one current library, while
 * CheckContent builds its own. Messages go to the caller's list, or to the log when there is none.
 */
#include "engine/data/Content.h"

#include <filesystem>
#include <ostream>
#include <set>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/data/Registry.h"

namespace tarvelo {

namespace fs = std::filesystem;

// root is null while the template loads and after a failed load. Otherwise it points into scene,
// so the two must live and go together.
struct ContentLibrary::TemplateEntry {
  std::unique_ptr<Scene> scene;
  GameObject* root = nullptr;
  bool loading = false;
};

// exists without an object means the file is there but was refused or is still being read. type is
// set before the fields are read, so it can be known even for a resource whose fields were bad.
struct ContentLibrary::ResourceEntry {
  const TypeInfo* type = nullptr;
  std::shared_ptr<void> object;
  bool exists = false;
  bool loading = false;
};

namespace {

// Levels and objects of a tree, walked without recursion.
ContentLibrary::TemplateSize Measure(GameObject& root) {
  ContentLibrary::TemplateSize size;
  // The root is level 1, so a root with one child that has one child of its own measures 3 levels
  // and 3 objects. The explicit stack keeps a deep tree from using up the call stack.
  std::vector<std::pair<Transform*, int>> open = {{&root.transform(), 1}};
  while (!open.empty()) {
    auto [t, level] = open.back();
    open.pop_back();
    ++size.objects;
    size.levels = std::max(size.levels, level);
    for (Transform* child : t->Children()) open.emplace_back(child, level + 1);
  }
  return size;
}

// A null list means nobody collects the messages, so they go to the log. With a list they are
// added after what it already holds.
void Report(const std::vector<std::string>& messages, std::vector<std::string>* errors) {
  if (errors) {
    errors->insert(errors->end(), messages.begin(), messages.end());
  } else {
    for (auto& m : messages) Log::Error(m);
  }
}

// Names are paths below dir with forward slashes and no extension, the form Template and
// ResourceType take: dir/ui/button.json gives "ui/button". A folder that is not there gives an
// empty list.
std::vector<std::string> ListJson(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return names;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file() || it->path().extension() != ".json") continue;
    fs::path rel = fs::relative(it->path(), dir, ec);
    rel.replace_extension();
    names.push_back(rel.generic_string());
  }
  // Directory order differs between systems; sorting makes the order of loading and of messages
  // repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

ContentLibrary::ContentLibrary(std::string dir) : dir_(std::move(dir)) {}
// The entry types are complete only in this file, so the destructor that frees them has to be
// defined here.
ContentLibrary::~ContentLibrary() { Clear(); }

// Ends the life of the template roots handed out so far, and of resources nobody else shares. It
// must not run during a load, since Template and ResourceType hold raw pointers to the entries
// freed here.
void ContentLibrary::Clear() {
  // Resources may hold handles to templates; handles read empty once their target is gone.
  resources_.clear();
  templates_.clear();
  sizes_.clear();
  templateObjects_ = 0;
  building_ = 0;
  budgetSpent_ = false;
}

// Counts only templates that loaded; the entries kept for failed or unfinished ones have no root.
size_t ContentLibrary::TemplateCount() const {
  size_t n = 0;
  for (auto& [name, e] : templates_) n += e->root ? 1 : 0;
  return n;
}

size_t ContentLibrary::ResourceCount() const {
  size_t n = 0;
  for (auto& [name, e] : resources_) n += e->object ? 1 : 0;
  return n;
}

// Asks the disk only: nothing is loaded or remembered, and a true answer does not mean the
// template will load.
bool ContentLibrary::TemplateFileExists(std::string_view name) const {
  if (!detail::SafeName(name)) return false;
  std::error_code ec;
  return fs::is_regular_file(dir_ + "/templates/" + std::string(name) + ".json", ec);
}

// Returns the shared original, not a copy; InstantiateTemplate makes copies. Null means the name
// was refused, the file is missing or broken, or a limit was met.
GameObject* ContentLibrary::Template(std::string_view name, std::vector<std::string>* errors) {
  if (auto it = templates_.find(name); it != templates_.end()) {
    if (it->second->loading) {
      Report({dir_ + "/templates/" + std::string(name) + ".json: the template contains or refers to itself"}, errors);
      return nullptr;
    }
    // This is null for a load that failed before, and no message is given a second time.
    return it->second->root;
  }
  if (!detail::SafeName(name)) return nullptr;
  const std::string path = dir_ + "/templates/" + std::string(name) + ".json";
  // loadingTemplates_ counts the template loads now under way, one inside the other, so this
  // bounds the recursion through LoadTemplateText.
  if (loadingTemplates_ >= kMaxTemplateNesting) {
    // Not remembered: the same template may load fine from a shallower place.
    Report({path + ": templates are nested deeper than " + std::to_string(kMaxTemplateNesting) +
            " levels (each containing the next)"},
           errors);
    return nullptr;
  }
  // Entered before the file is read, so a missing, unreadable or over-budget template is
  // remembered as null until Clear.
  auto& entry = templates_[std::string(name)];
  entry = std::make_unique<TemplateEntry>();
  TemplateEntry* e = entry.get();  // the map may grow while nested templates load
  std::string text;
  if (std::string why; !detail::ReadTextFile(path, text, &why)) {
    // A missing template is the referrer's to report; one that is there and refused is told here.
    if (why != "missing") Report({path + ": cannot read the template: " + why}, errors);
    return nullptr;
  }
  // Templates already loaded were returned above and stay usable after the budget is spent. With a
  // limit of 10 and 10 objects loaded, the next template is refused with "already hold more than 9
  // objects".
  if (templateObjects_ >= templateObjectLimit_ || budgetSpent_) {
    Report({path + ": not loaded: the templates " + (budgetSpent_ ? "would hold" : "loaded already hold") + " more than " +
            std::to_string(templateObjectLimit_ - 1) + " objects, the most they may hold together is " +
            std::to_string(templateObjectLimit_)},
           errors);
    return nullptr;
  }
  // Set only around the parse, where nested references can ask for this same name again and must
  // be met with the self-reference message.
  e->loading = true;
  e->scene = std::make_unique<Scene>("template " + std::string(name), -1);
  std::vector<std::string> messages;
  ++loadingTemplates_;
  e->root = detail::LoadTemplateText(*this, path, text, *e->scene, messages);
  --loadingTemplates_;
  e->loading = false;
  if (!e->root) {
    e->scene.reset();
    Report(messages, errors);
  } else {
    // Measured once here, so SizeOf is a lookup by root instead of a walk through the tree.
    sizes_[e->root] = Measure(*e->root);
    templateObjects_ += sizes_[e->root].objects;
  }
  return e->root;
}

// Loads the resource on first use and returns its type, or null when there is no usable object.
// Unlike the missing-file case, which is left silent for the referrer, a file that is there but
// wrong is reported here.
const TypeInfo* ContentLibrary::ResourceType(std::string_view name, std::vector<std::string>* errors) {
  if (auto it = resources_.find(name); it != resources_.end()) {
    if (it->second->loading) {
      Report({dir_ + "/resources/" + std::string(name) + ".json: the resource refers to itself"}, errors);
      return nullptr;
    }
    return it->second->object ? it->second->type : nullptr;
  }
  if (!detail::SafeName(name)) return nullptr;
  auto& entry = resources_[std::string(name)];
  entry = std::make_unique<ResourceEntry>();
  ResourceEntry* e = entry.get();
  const std::string path = dir_ + "/resources/" + std::string(name) + ".json";
  std::string text;
  if (std::string why; !detail::ReadTextFile(path, text, &why)) {
    if (why != "missing") {
      // Lets Resource tell its caller that the file is there but unreadable, as opposed to
      // missing.
      e->exists = true;
      Report({path + ": cannot read the resource: " + why}, errors);
    }
    return nullptr;
  }
  e->exists = true;
  std::vector<std::string> messages;
  JsonDocument parsed;
  if (!detail::ParseJson(text, path, parsed, messages)) {
    Report(messages, errors);
    return nullptr;
  }
  const JsonValue doc = parsed.Root();
  if (!doc.is_object() || !doc["type"].is_string()) {
    Report({path + ": a resource file is an object {\"type\": ..., \"fields\": {...}}"}, errors);
    return nullptr;
  }
  // Unknown keys do not stop the reading, so they are reported together with the mistakes in the
  // fields. They still make the resource fail at the end.
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key() != "type" && it.key() != "fields") {
      messages.push_back(path + ": unknown key \"" + std::string(it.key()) + "\" (type, fields)");
    }
  }
  const std::string typeName = doc["type"].AsString();
  const TypeInfo* info = Registry::Find(typeName);
  // Component types share the registry but cannot stand alone as a resource, so they are refused
  // like unknown names.
  if (!info || info->isComponent) {
    messages.push_back(path + ": unknown resource type \"" + typeName + "\"");
    Report(messages, errors);
    return nullptr;
  }
  e->type = info;
  std::shared_ptr<void> object = info->create();
  // Reading the fields can look up other resources through ctx.content; one that leads back here
  // finds this flag and is refused instead of recursing forever.
  e->loading = true;
  if (auto fields = doc.find("fields"); fields != doc.end()) {
    ReadContext ctx;
    ctx.content = this;
    ctx.file = path;
    ctx.typeName = info->name;
    ctx.errors = &messages;
    detail::ReadFields(*fields, *info, object.get(), ctx);
  }
  e->loading = false;
  // A single message refuses the whole resource: the half-filled object is dropped and never
  // handed out.
  if (!messages.empty()) {
    Report(messages, errors);
    return nullptr;
  }
  e->object = std::move(object);
  return info;
}

// exists and actualType are filled on failure too, so the caller can tell a missing file from a
// broken one and name the type found when it is not the one asked for. The pointer returned stays
// owned by the library; SharedResource gives a share in it.
const void* ContentLibrary::Resource(std::string_view name, std::type_index type, std::vector<std::string>* errors,
                                     std::string* actualType, bool* exists) {
  const TypeInfo* info = ResourceType(name, errors);
  auto it = resources_.find(name);
  if (exists) *exists = it != resources_.end() && it->second->exists;
  if (actualType) *actualType = it != resources_.end() && it->second->type ? it->second->type->name : std::string();
  if (!info || info->type != type) return nullptr;
  // it is valid here: a non-null info means ResourceType found or made the entry for this name.
  return it->second->object.get();
}

bool ContentLibrary::ReserveTemplateObjects(size_t objects) {
  // The sum may reach the limit but not pass it. With a limit of 100, 60 loaded and 30 reserved, a
  // request for 10 passes and one for 11 is refused.
  if (templateObjects_ + building_ + objects > templateObjectLimit_) {
    // Spent: the next templates are refused unread, not each built up to the budget in turn.
    budgetSpent_ = true;
    return false;
  }
  building_ += objects;
  return true;
}

// An object that is not the root of a loaded template gives a default TemplateSize, so this cannot
// be used for a child or a copy.
ContentLibrary::TemplateSize ContentLibrary::SizeOf(const GameObject* root) const {
  auto it = sizes_.find(root);
  return it == sizes_.end() ? TemplateSize{} : it->second;
}

// Searches the loaded templates for the pointer. The null test keeps a null argument from matching
// a failed entry.
std::string ContentLibrary::TemplateName(const GameObject* root) const {
  for (auto& [name, e] : templates_) {
    if (e->root && e->root == root) return name;
  }
  return {};
}

std::string ContentLibrary::ResourceName(const void* resource) const {
  for (auto& [name, e] : resources_) {
    if (e->object && e->object.get() == resource) return name;
  }
  return {};
}

// Shares ownership with the library, so the object outlives Clear or a change of content folder
// for as long as the caller keeps it.
std::shared_ptr<void> ContentLibrary::SharedResource(const void* resource) const {
  for (auto& [name, e] : resources_) {
    if (e->object && e->object.get() == resource) return e->object;
  }
  return nullptr;
}

std::vector<std::string> ContentLibrary::ListTemplates() const { return ListJson(dir_ + "/templates"); }
std::vector<std::string> ContentLibrary::ListResources() const { return ListJson(dir_ + "/resources"); }

namespace {
// The reset is registered once, when the library is first made, and starts from the folder
// "content" until SetContentDir names another.
std::unique_ptr<ContentLibrary>& Current() {
  static std::unique_ptr<ContentLibrary> library = [] {
    // A runtime reset also forgets loaded templates and resources (tests start fresh).
    RegisterStaticReset([] {
      // Looks the library up at reset time, so it clears the one in use then, even if
      // SetContentDir has replaced the first.
      if (Current()) Current()->Clear();
    });
    return std::make_unique<ContentLibrary>("content");
  }();
  return library;
}
}  // namespace

ContentLibrary& CurrentContent() { return *Current(); }

// The same folder text keeps what is loaded. A different one destroys the old library with its
// templates, so pointers from it must not be used afterwards. Texts are compared as written:
// "content" and "./content" count as different.
void SetContentDir(const std::string& dir) {
  if (Current()->Dir() != dir) Current() = std::make_unique<ContentLibrary>(dir);
}

GameObject* FindTemplate(std::string_view name) { return CurrentContent().Template(name, nullptr); }

GameObject* InstantiateTemplate(std::string_view name, Transform* parent) {
  GameObject* source = FindTemplate(name);
  // A copy needs somewhere to go: under the parent, or else into the active scene. With neither,
  // nothing is made.
  if (!source || (!parent && !SceneManager::ActiveScene())) return nullptr;
  return Instantiate(*source, parent);
}

GameObject* InstantiateTemplate(std::string_view name, const glm::vec3& position, const glm::quat& rotation,
                                Transform* parent) {
  GameObject* source = FindTemplate(name);
  if (!source || (!parent && !SceneManager::ActiveScene())) return nullptr;
  return Instantiate(*source, position, rotation, parent);
}

namespace detail {

// Appends the usable entries to out and the problems to errors, and returns true only if this call
// added no problem. A bad entry is skipped and the rest are still checked, so one run tells of as
// many mistakes as it can.
bool ReadSceneList(const std::string& contentDir, std::vector<SceneListEntry>& out, std::vector<std::string>& errors) {
  const std::string path = contentDir + "/scenes.json";
  const size_t before = errors.size();
  std::string text;
  if (std::string why; !ReadTextFile(path, text, &why)) {
    errors.push_back(path + ": cannot read the scene list: " + why);
    return false;
  }
  JsonDocument parsed;
  if (!ParseJson(text, path, parsed, errors)) return false;
  const JsonValue doc = parsed.Root();
  if (!doc.is_object() || !doc["scenes"].is_array()) {
    errors.push_back(path + ": the scene list is an object {\"scenes\": [...]}");
    return false;
  }
  std::set<std::string> names;
  std::set<int> positions;
  const JsonValue list = doc["scenes"];
  for (size_t i = 0; i < list.size(); ++i) {
    const JsonValue s = list[i];
    const std::string at = path + ": scenes[" + std::to_string(i) + "]: ";
    if (!s.is_object()) {
      errors.push_back(at + "expected an object");
      continue;
    }
    for (auto it = s.begin(); it != s.end(); ++it) {
      if (it.key() != "name" && it.key() != "position" && it.key() != "file" && it.key() != "aliases") {
        errors.push_back(at + "unknown key \"" + std::string(it.key()) + "\" (name, position, file, aliases)");
      }
    }
    SceneListEntry e;
    if (!s["name"].is_string() || s["name"].str().empty()) {
      errors.push_back(at + "\"name\" is a text");
      continue;
    }
    e.name = s["name"].AsString();
    // Without "position" the place in the list counts, and it can clash with a written one: if
    // scenes[0] says 1 and scenes[1] says nothing, both are 1 and the second is reported.
    e.position = static_cast<int>(i);
    if (s.contains("position")) {
      const JsonValue p = s["position"];
      if (!p.is_number_integer() || p.AsInteger() < 0 || p.AsUnsigned() > 100000) {
        errors.push_back(at + "\"position\" is a whole number from 0");
        continue;
      }
      e.position = p.AsInt();
    }
    if (!s["file"].is_string()) {
      errors.push_back(at + "\"file\" names the scene file");
      continue;
    }
    e.file = s["file"].AsString();
    std::error_code ec;
    if (e.file.find("..") != std::string::npos || !fs::is_regular_file(contentDir + "/" + e.file, ec)) {
      errors.push_back(at + "missing scene file \"" + e.file + "\"");
      // The entry is kept so that its name, position and aliases are still checked; fileFound
      // tells CheckContent not to open the file.
      e.fileFound = false;
    }
    if (s.contains("aliases")) {
      const JsonValue a = s["aliases"];
      bool ok = a.is_array();
      for (size_t k = 0; ok && k < a.size(); ++k) ok = a[k].is_string() && !a[k].str().empty();
      if (!ok) {
        errors.push_back(at + "\"aliases\" is a list of names");
      } else {
        for (const JsonValue alias : a) e.aliases.push_back(alias.AsString());
      }
    }
    if (!names.insert(e.name).second) errors.push_back(at + "the name \"" + e.name + "\" is used twice");
    if (!positions.insert(e.position).second) {
      errors.push_back(at + "build position " + std::to_string(e.position) + " is used twice");
    }
    out.push_back(std::move(e));
  }
  // Aliases wait until the scene names are all in the set, so an alias that equals the name of a
  // later scene is caught too.
  for (auto& e : out) {
    for (auto& alias : e.aliases) {
      if (!names.insert(alias).second) errors.push_back(path + ": the alias \"" + alias + "\" is already a scene name or alias");
    }
  }
  return errors.size() == before;
}

}  // namespace detail

bool LoadSceneList(const std::string& contentDir, std::vector<std::string>* errors) {
  std::vector<std::string> messages;
  std::vector<detail::SceneListEntry> entries;
  // Any problem in the list stops everything before the content folder is changed or a scene is
  // registered.
  if (!detail::ReadSceneList(contentDir, entries, messages)) {
    Report(messages, errors);
    return false;
  }
  SetContentDir(contentDir);
  for (auto& e : entries) {
    const std::string file = contentDir + "/" + e.file;
    // The loader keeps its own copy of the path but asks for CurrentContent() when the scene
    // loads, so it uses whichever library is current at that time.
    SceneManager::Register(e.name, e.position, [file](Scene& scene, std::vector<std::string>& errs) {
      return LoadSceneFile(CurrentContent(), file, scene, errs);
    });
    for (auto& alias : e.aliases) SceneManager::RegisterAlias(alias, e.name);
  }
  return true;
}

// Loads everything in the folder through a library of its own, leaving the current one alone.
// Returns 0 when there are no problems and 1 otherwise.
int CheckContent(const std::string& contentDir, std::ostream& out) {
  ContentLibrary library(contentDir);
  std::vector<std::string> errors;
  std::vector<detail::SceneListEntry> entries;
  detail::ReadSceneList(contentDir, entries, errors);
  size_t scenes = 0, objects = 0, templates = 0, resources = 0;
  for (auto& e : entries) {
    if (!e.fileFound) continue;  // reported with the list; a pipe there would hold the check
    Scene scene(e.name, e.position);
    if (LoadSceneFile(library, contentDir + "/" + e.file, scene, errors)) {
      ++scenes;
      objects += scene.Objects().size();
    }
  }
  // Goes through the folders as well, so templates and resources that no scene uses are checked
  // too. Those the scenes already loaded come from the library's maps.
  for (auto& name : library.ListTemplates()) templates += library.Template(name, &errors) ? 1 : 0;
  for (auto& name : library.ListResources()) resources += library.ResourceType(name, &errors) ? 1 : 0;
  // A broken template or resource is reported once, however many scenes use it.
  std::unordered_set<std::string> seen;
  size_t problems = 0;
  for (auto& e : errors) {
    // problems counts different messages: four errors of which two are alike print three lines and
    // "3 problems".
    if (!seen.insert(e).second) continue;
    out << e << "\n";
    ++problems;
  }
  if (problems > 0) {
    out << problems << " problem" << (problems == 1 ? "" : "s") << " in " << contentDir << "\n";
    return 1;
  }
  out << "content ok: " << scenes << " scene" << (scenes == 1 ? "" : "s") << " (" << objects << " objects), "
      << templates << " template" << (templates == 1 ? "" : "s") << ", " << resources << " resource"
      << (resources == 1 ? "" : "s") << "\n";
  return 0;
}

}  // namespace tarvelo

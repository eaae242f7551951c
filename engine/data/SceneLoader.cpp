// Scene and template files: a tree of objects built into a scene that is not live yet. Objects
// come first, then every component, then every field, so references may point anywhere in the
// file, also forwards and at components.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/Content.h"
#include "engine/data/Registry.h"

namespace tarvelo {

namespace {

// Levels run from 0 for a top-level object to kMaxDepth - 1. The cap also bounds the recursion of
// CountObjects, which walks the file before LoadObject has checked anything.
constexpr int kMaxDepth = kMaxObjectDepth;
constexpr float kMaxScale = 10000;

// The comparison is exact, without tolerance, so a value that is off by a rounding step is still
// written out by WriteObject. The quaternion lists w first: (1, 0, 0, 0) is no rotation.
bool IsIdentity(const Transform& t) {
  return t.LocalPosition() == glm::vec3(0) && t.LocalRotation() == glm::quat(1, 0, 0, 0) && t.LocalScale() == glm::vec3(1);
}

// Serves one file and is used once: construct it, call LoadRoots or LoadSingle, then Finish. The
// first call creates objects and components and queues the component fields; Finish reads those
// fields, when the index knows each object that was built. Mistakes are appended to the caller's
// error list and building mostly goes on, so one run can report several of them.
class TreeLoader {
 public:
  TreeLoader(ContentLibrary& content, std::string file, Scene& scene, std::vector<std::string>& errors)
      : content_(content),
        file_(std::move(file)),
        scene_(scene),
        errors_(errors),
        before_(errors.size()),
        forTemplate_(content.LoadingTemplate()) {}
  // What a template's build reserved of the templates' budget goes back; a template that
  // loads is counted as held by the library instead.
  ~TreeLoader() {
    // objects_ grows only when Count succeeds, so this hands back what this loader reserved,
    // whether the build succeeded or not.
    if (forTemplate_) content_.ReleaseTemplateObjects(objects_);
  }
  // A copy would release the same reservation a second time in its destructor.
  TreeLoader(const TreeLoader&) = delete;
  TreeLoader& operator=(const TreeLoader&) = delete;

  // An unknown key is an error, but the known part is still built so that its mistakes are
  // reported too. A file without "objects" adds nothing and is no error.
  void LoadRoots(const JsonValue& doc) {
    if (!doc.is_object()) {
      Error("", std::string("a scene file is an object {\"objects\": [...]}, got ") + detail::JsonKindName(doc));
      return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      if (it.key() != "objects") Error("", "unknown key \"" + std::string(it.key()) + "\" (a scene file has \"objects\")");
    }
    auto objects = doc.find("objects");
    if (objects == doc.end()) return;
    if (!(*objects).is_array()) {
      Error("", "\"objects\" is a list of objects");
      return;
    }
    // A scene built in the background may stop between its objects; the objects count the
    // first share of the work, the fields the rest.
    pausable_ = true;
    // The total has to be complete before the first LoadObject call, which divides by it to report
    // progress.
    for (const JsonValue o : *objects) total_ += CountObjects(o, 0);
    for (const JsonValue o : *objects) LoadObject(o, nullptr, "", 0);
  }

  // The document itself is the object here, without an "objects" list around it. pausable_ stays
  // false, so this path reaches no checkpoint.
  GameObject* LoadSingle(const JsonValue& doc) { return LoadObject(doc, nullptr, "", 0); }

  // Reads every field once every object and component stands.
  bool Finish() {
    for (size_t k = 0; k < pending_.size(); ++k) {
      Pending& p = pending_[k];
      // Fields fill the last 0.3 of the progress: with 10 queued components, the one at k = 5
      // reports 0.7 + 0.3 * 0.5 = 0.85.
      if (pausable_) SceneBuild::Checkpoint(kObjectShare + (1 - kObjectShare) * static_cast<float>(k) / static_cast<float>(pending_.size()));
      // A component without "fields" keeps the values it was created or copied with.
      if (!p.hasFields) continue;
      ReadContext ctx;
      ctx.content = &content_;
      ctx.file = file_;
      ctx.objectPath = p.path;
      ctx.typeName = p.type->name;
      ctx.errors = &errors_;
      ctx.objects = &index_;
      detail::ReadFields(p.fields, *p.type, p.type->fromComponent(p.component), ctx);
    }
    pending_.clear();
    // Top-level copies were moved out of the holder as they were made, so destroying it takes none
    // of them along. Without this step the helper object would stay in the finished scene.
    if (holder_) {
      DestroyImmediate(holder_);
      holder_ = nullptr;
    }
    // The list may already hold messages from before this loader, so only growth since
    // construction counts as failure.
    return errors_.size() == before_;
  }

 private:
  // One component whose fields wait for Finish. hasFields tells a missing "fields" key from one
  // that is present, whatever its value, and path is kept for the messages.
  struct Pending {
    Component* component;
    const TypeInfo* type;
    JsonValue fields;
    bool hasFields;
    std::string path;
  };

  // Gives "file: path: message", or "file: message" when the path is empty, as it is for mistakes
  // in the document as a whole.
  void Error(const std::string& path, const std::string& message) {
    errors_.push_back(file_ + ": " + (path.empty() ? std::string() : path + ": ") + message);
  }

  // Copies of template files are made under a holder in this scene: the copy then never
  // touches the live scene.
  Transform& Holder() {
    // Created on first need, so a file without top-level template copies never gets a holder.
    // Finish removes it.
    if (!holder_) holder_ = scene_.Create("(template copies)");
    return holder_->transform();
  }

  // Enters a copy's objects under the paths they have in this file, so that references can reach
  // inside the copy. A copy at "Level/Car" with a child "Wheel" gives "Level/Car" and
  // "Level/Car/Wheel".
  void IndexSubtree(GameObject& o, const std::string& path) {
    index_.Add(path, &o);
    for (Transform* child : o.transform().Children()) {
      IndexSubtree(child->gameObject(), path + "/" + child->gameObject().name);
    }
  }

  // Counts without building anything: an object with two plain children gives 3. Values that are
  // no objects and levels past the depth cap give 0.
  static size_t CountObjects(const JsonValue& j, int depth) {
    if (!j.is_object() || depth >= kMaxDepth) return 0;
    size_t n = 1;
    if (auto children = j.find("children"); children != j.end() && (*children).is_array()) {
      for (const JsonValue child : *children) n += CountObjects(child, depth + 1);
    }
    return n;
  }

  // Builds one object and, through recursion, its children. Type, depth and limits are checked
  // before anything is created, so a refused object returns null and its children are skipped with
  // it. Mistakes in single keys are only reported: the object is still built, and the error count
  // makes Finish return false.
  GameObject* LoadObject(const JsonValue& j, GameObject* parent, const std::string& parentPath, int depth) {
    if (pausable_ && total_ > 0) {
      // Objects fill the first 0.7 of the progress: 5 of 10 begun gives 0.35. loaded_ is raised
      // only afterwards, so the first object reports 0.
      SceneBuild::Checkpoint(kObjectShare * static_cast<float>(loaded_) / static_cast<float>(total_));
    }
    ++loaded_;
    const std::string where = parentPath.empty() ? std::string("(top level)") : parentPath;
    if (!j.is_object()) {
      Error(where, std::string("expected an object, got ") + detail::JsonKindName(j));
      return nullptr;
    }
    if (depth >= kMaxDepth) {
      Error(where, "objects are nested deeper than " + std::to_string(kMaxDepth) + " levels");
      return nullptr;
    }
    // Once a limit was hit, the remaining siblings still arrive here but return without a message,
    // so the limit is reported once rather than for each of them.
    if (full_) return nullptr;
    std::string name = "GameObject";
    bool named = false;
    if (auto n = j.find("name"); n != j.end()) {
      const JsonValue nameValue = *n;
      // '/' separates the levels of an object path, so a name containing it could not be told from
      // two levels. After a bad name the default stays in use for the messages that follow.
      if (!nameValue.is_string() || nameValue.str().empty() || nameValue.str().find('/') != std::string_view::npos) {
        Error(where, "\"name\" is a text without '/'");
      } else {
        name = nameValue.AsString();
        named = true;
      }
    }
    GameObject* templateRoot = nullptr;
    if (auto t = j.find("template"); t != j.end()) {
      const JsonValue templateName = *t;
      if (!templateName.is_string()) {
        Error(where, "\"template\" is the name of a template file");
        return nullptr;
      }
      // Named as the copy would be: by its own name, else by the template's.
      const std::string copyName = named ? name : templateName.AsString();
      ReadContext ctx = Context(parentPath.empty() ? copyName : parentPath + "/" + copyName, "template");
      templateRoot = ctx.ResolveTemplate(templateName.str());
      if (!templateRoot) return nullptr;
      // An unnamed copy takes the name of the template's root object, which may differ from the
      // template name used in the messages above.
      if (!named) name = templateRoot->name;
      // A copy brings its own levels and objects: the file's limits count them all.
      const ContentLibrary::TemplateSize size = content_.SizeOf(templateRoot);
      // A copy at depth 2 whose template has 3 levels fills depths 2, 3 and 4, so it fits only if
      // kMaxDepth is at least 5.
      if (depth + size.levels > kMaxDepth) {
        ctx.Error("objects are nested deeper than " + std::to_string(kMaxDepth) + " levels with the " +
                  std::to_string(size.levels) + " of template \"" + templateName.AsString() + "\"");
        return nullptr;
      }
      // The whole copy is counted before Instantiate runs, so a template that would pass the limit
      // is refused before any of its objects are made.
      if (!Count(size.objects)) {
        ctx.Error(TooMany() + " with this copy of template \"" + templateName.AsString() + "\" (" +
                  std::to_string(size.objects) + " objects)");
        return nullptr;
      }
    } else if (!Count(1)) {
      Error(parentPath.empty() ? name : parentPath + "/" + name, TooMany());
      return nullptr;
    }
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    for (auto it = j.begin(); it != j.end(); ++it) {
      static const char* const kKeys[] = {"name", "tag", "layer", "active", "transform", "components", "children", "template"};
      bool known = false;
      for (const char* k : kKeys) known = known || it.key() == k;
      if (!known) Error(path, "unknown key \"" + std::string(it.key()) + "\"");
    }

    GameObject* o = nullptr;
    if (templateRoot) {
      o = Instantiate(*templateRoot, parent ? &parent->transform() : &Holder());
      // A top-level copy leaves the holder at once. The false keeps its local transform instead of
      // recomputing it from the world position.
      if (!parent) o->transform().SetParent(nullptr, false);
      // The name is set before the children are read, and path already uses it, so children and
      // references go by the name in this file.
      o->name = name;
      IndexSubtree(*o, path);
    } else {
      o = scene_.Create(name, parent);
      index_.Add(path, o);
    }

    // From here on only keys that are present change the object. On a template copy, a missing
    // "tag", "layer", "active" or "transform" leaves the template's own value in place.
    if (auto tag = j.find("tag"); tag != j.end()) {
      if ((*tag).is_string()) {
        o->tag = (*tag).AsString();
      } else {
        Error(path, "\"tag\" is a text");
      }
    }
    if (auto layer = j.find("layer"); layer != j.end()) {
      const JsonValue layerValue = *layer;
      // Both ends are checked at full width before AsInt narrows the number, so a huge value
      // cannot wrap into the valid range.
      if (layerValue.is_number_integer() && layerValue.AsUnsigned() < 32 && layerValue.AsInteger() >= 0) {
        o->layer = layerValue.AsInt();
      } else {
        Error(path, "\"layer\" is a whole number from 0 to 31");
      }
    }
    if (auto active = j.find("active"); active != j.end()) {
      if ((*active).is_boolean()) {
        o->SetActive((*active).AsBool());
      } else {
        Error(path, "\"active\" is true or false");
      }
    }
    if (auto t = j.find("transform"); t != j.end()) ReadTransform(*t, *o, path);
    if (auto comps = j.find("components"); comps != j.end()) ReadComponents(*comps, *o, path, templateRoot != nullptr);
    if (auto children = j.find("children"); children != j.end()) {
      if (!(*children).is_array()) {
        Error(path, "\"children\" is a list of objects");
      } else {
        // On a template copy these children are added beside the ones the copy brought along.
        for (const JsonValue child : *children) LoadObject(child, o, path, depth + 1);
      }
    }
    return o;
  }

  // Counts objects against the file's limit; past it nothing more is built (and the one
  // object that went over is the one reported).
  // A template's objects count against the budget of all templates as they are built, so no
  // template, however its copies nest, builds past it.
  bool Count(size_t more) {
    // The order matters: the shared budget is asked only when the file's own limit has room, so a
    // file that is too large by itself reserves nothing for the refused objects.
    if (objects_ + more <= content_.ObjectLimit() && (!forTemplate_ || content_.ReserveTemplateObjects(more))) {
      objects_ += more;
      return true;
    }
    // If the file's limit still had room, the templates' budget must have refused. TooMany picks
    // its message by this.
    overBudget_ = objects_ + more <= content_.ObjectLimit();
    full_ = true;
    return false;
  }
  std::string TooMany() const {
    if (overBudget_) {
      return "the templates would hold more than " + std::to_string(content_.TemplateObjectLimit()) +
             " objects together";
    }
    return "the file expands to more than " + std::to_string(content_.ObjectLimit()) + " objects";
  }

  // The context points at this loader's error list and object index, so it must not outlive the
  // loader.
  ReadContext Context(const std::string& path, const std::string& typeName) {
    ReadContext ctx;
    ctx.content = &content_;
    ctx.file = file_;
    ctx.objectPath = path;
    ctx.typeName = typeName;
    ctx.errors = &errors_;
    ctx.objects = &index_;
    return ctx;
  }

  // Each part starts from its current value, so keys left out keep what the object or template
  // copy already has. Transforms hold no references and are therefore read at once, not queued for
  // Finish.
  void ReadTransform(const JsonValue& j, GameObject& o, const std::string& path) {
    ReadContext ctx = Context(path, "transform");
    if (!detail::CheckObject(j, ctx)) return;
    Transform& t = o.transform();
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string_view key = it.key();
      if (key == "position") {
        Where at(ctx, "position");
        glm::vec3 v = t.LocalPosition();
        ReadValue(it.value(), v, ctx);
        t.SetLocalPosition(v);
      } else if (key == "rotation") {
        Where at(ctx, "rotation");
        glm::quat q = t.LocalRotation();
        ReadValue(it.value(), q, ctx);
        t.SetLocalRotation(q);
      } else if (key == "scale") {
        Where at(ctx, "scale");
        glm::vec3 v = t.LocalScale();
        ReadValue(it.value(), v, ctx);
        // A negative or vast scale turns shapes inside out and bodies into nothing physics holds.
        if (!(v.x >= 0 && v.y >= 0 && v.z >= 0 && v.x <= kMaxScale && v.y <= kMaxScale && v.z <= kMaxScale)) {
          // The cast to int makes the message say 10000 instead of 10000.000000.
          ctx.Error("each part is 0 to " + std::to_string(static_cast<int>(kMaxScale)));
        }
        t.SetLocalScale(v);
      } else {
        ctx.Error("unknown key \"" + std::string(key) + "\" (position, rotation, scale)");
      }
    }
  }

  // Adds or finds each component and applies "enabled" at once, but only queues the fields. A bad
  // entry is reported and skipped, and the rest of the list is still read.
  void ReadComponents(const JsonValue& list, GameObject& o, const std::string& path, bool isCopy) {
    if (!list.is_array()) {
      Error(path, "\"components\" is a list");
      return;
    }
    for (const JsonValue c : list) {
      if (!c.is_object()) {
        Error(path, std::string("a component is an object {\"type\": ..., \"fields\": {...}}, got ") + detail::JsonKindName(c));
        continue;
      }
      auto type = c.find("type");
      if (type == c.end() || !(*type).is_string()) {
        Error(path, "a component needs a \"type\"");
        continue;
      }
      const std::string typeName = (*type).AsString();
      const TypeInfo* info = Registry::Find(typeName);
      // The registry also holds types that are no components; those have to be refused before
      // createComponent is called.
      if (!info || !info->isComponent) {
        Error(path, "unknown component \"" + typeName + "\"");
        continue;
      }
      for (auto it = c.begin(); it != c.end(); ++it) {
        if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields") {
          Error(path, typeName + ": unknown key \"" + std::string(it.key()) + "\" (type, enabled, fields)");
        }
      }
      // On a template copy, a component the copy already has is changed rather than added.
      Component* component = isCopy ? o.GetComponentByTypeName(typeName) : nullptr;
      // On an object that is no copy, component stays null above, so each entry adds a component
      // of its own.
      if (!component) component = o.AddComponent(info->createComponent());
      if (auto enabled = c.find("enabled"); enabled != c.end()) {
        if ((*enabled).is_boolean()) {
          component->SetEnabled((*enabled).AsBool());
        } else {
          Error(path, typeName + ": \"enabled\" is true or false");
        }
      }
      auto fields = c.find("fields");
      pending_.push_back({component, info, fields == c.end() ? JsonValue() : *fields, fields != c.end(), path});
    }
  }

  ContentLibrary& content_;
  std::string file_;
  Scene& scene_;
  std::vector<std::string>& errors_;
  size_t before_;
  ObjectIndex index_;
  std::vector<Pending> pending_;
  GameObject* holder_ = nullptr;
  size_t objects_ = 0;
  bool full_ = false;  // the object limit was reached: nothing more is built
  bool forTemplate_ = false;  // building a template: its objects count against the templates' budget
  bool overBudget_ = false;   // the templates' budget, not the file's limit, was reached
  static constexpr float kObjectShare = 0.7f;
  bool pausable_ = false;  // a scene file's own loader, never a template's
  size_t total_ = 0;       // objects the file writes out (template copies count as one)
  size_t loaded_ = 0;
};

}  // namespace

namespace detail {

void LineAndColumn(std::string_view text, size_t byte, size_t& line, size_t& column) {
  // The byte that failed counts from 1; it sits at index byte - 1.
  const size_t at = std::min(byte > 0 ? byte - 1 : 0, text.size());
  line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < at; ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  column = at - lineStart + 1;
}

bool ParseJson(std::string_view text, const std::string& fileName, JsonDocument& out, std::vector<std::string>& errors) {
  size_t at = 0;
  std::string what;
  if (out.Parse(text, &at, &what)) return true;
  size_t line = 0, column = 0;
  // Parse gives an index counting from 0, while LineAndColumn expects a byte counting from 1.
  LineAndColumn(text, at + 1, line, column);
  errors.push_back(fileName + ":" + std::to_string(line) + ":" + std::to_string(column) + ": parse error: " + what);
  return false;
}

// Puts the file's bytes in out and returns true; an empty file gives an empty text and also
// succeeds. On failure the reason goes to why, which may be null, and out should not be used,
// since a read error can leave it partly filled.
bool ReadTextFile(const std::string& path, std::string& out, std::string* why) {
  auto refuse = [why](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  // Not blocking: opening a pipe for reading would wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  // A file that is not there and a path that runs through something that is no folder both read as
  // "missing"; other failures use the system's text.
  if (fd < 0) return refuse(errno == ENOENT || errno == ENOTDIR ? "missing" : std::strerror(errno));
  // Closes the descriptor on each return below, refusals included.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  // Asks about the open descriptor, not the path, so the checks hold for the very file that is
  // read even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) return refuse(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) {
    return refuse(S_ISDIR(st.st_mode) ? "is a folder, not a file" : S_ISFIFO(st.st_mode) ? "is a pipe, not a file"
                                                                                          : "is a device, not a file");
  }
  if (static_cast<uintmax_t>(st.st_size) > kMaxContentFileBytes) {
    return refuse("is " + std::to_string(st.st_size) + " bytes, more than the " +
                  std::to_string(kMaxContentFileBytes >> 20) + " MB a content file may have");
  }
  // The size as it was; a file that grows meanwhile is cut there, never read past the cap.
  out.assign(static_cast<size_t>(st.st_size), '\0');
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
    // A signal interrupted the read before any byte arrived; nothing is lost and the same read is
    // tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return refuse(std::strerror(errno));
    // The file shrank since its size was taken. The resize below drops the zero bytes that were
    // never filled.
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  out.resize(done);
  return true;
}

// Builds a template file's one object tree into `scene`; null with messages on failure.
GameObject* LoadTemplateText(ContentLibrary& content, const std::string& fileName, std::string_view text, Scene& scene,
                             std::vector<std::string>& errors) {
  // Declared before the loader, so the document outlives the field values the loader has queued.
  JsonDocument doc;
  if (!ParseJson(text, fileName, doc, errors)) return nullptr;
  const size_t before = errors.size();
  TreeLoader loader(content, fileName, scene, errors);
  GameObject* root = loader.LoadSingle(doc.Root());
  // Finish has to run even when LoadSingle returned null, because it also removes the holder. On
  // failure the objects already built stay in the scene given by the caller.
  const bool ok = loader.Finish() && errors.size() == before;
  return ok ? root : nullptr;
}

}  // namespace detail

// Adds the file's objects to the scene. False means at least one message was added; what was built
// by then remains in the scene, so the caller must not take a failed scene for an empty one.
bool LoadSceneText(ContentLibrary& content, const std::string& fileName, std::string_view text, Scene& scene,
                   std::vector<std::string>& errors) {
  JsonDocument doc;
  if (!detail::ParseJson(text, fileName, doc, errors)) return false;
  const size_t before = errors.size();
  TreeLoader loader(content, fileName, scene, errors);
  loader.LoadRoots(doc.Root());
  return loader.Finish() && errors.size() == before;
}

bool LoadSceneFile(ContentLibrary& content, const std::string& path, Scene& scene, std::vector<std::string>& errors) {
  std::string text;
  if (std::string why; !detail::ReadTextFile(path, text, &why)) {
    errors.push_back(path + ": cannot read the scene file: " + why);
    return false;
  }
  return LoadSceneText(content, path, text, scene, errors);
}

// Writes an object and its children with the keys LoadObject reads, leaving out values that equal
// the defaults: tag "Untagged", layer 0, active, identity transform. A template copy is written
// out in full, as plain objects without a "template" key.
Json WriteObject(const GameObject& object, const ContentLibrary* content) {
  WriteContext ctx;
  ctx.content = content;
  Json j = {{"name", object.name}};
  if (object.tag != "Untagged") j["tag"] = object.tag;
  if (object.layer != 0) j["layer"] = object.layer;
  if (!object.activeSelf()) j["active"] = false;
  const Transform& t = object.transform();
  if (!IsIdentity(t)) {
    Json tj = Json::object();
    if (t.LocalPosition() != glm::vec3(0)) tj["position"] = WriteValue(t.LocalPosition(), ctx);
    if (t.LocalRotation() != glm::quat(1, 0, 0, 0)) tj["rotation"] = WriteValue(t.LocalRotation(), ctx);
    if (t.LocalScale() != glm::vec3(1)) tj["scale"] = WriteValue(t.LocalScale(), ctx);
    j["transform"] = tj;
  }
  Json comps = Json::array();
  for (auto& c : object.Components()) {
    const TypeInfo* info = Registry::Find(c->TypeName());
    // A component whose type is not registered is left out, since ReadComponents would refuse its
    // name when the file is read back.
    if (!info || !info->isComponent) continue;
    Json cj = {{"type", info->name}};
    if (!c->enabled()) cj["enabled"] = false;
    Json fields = detail::WriteFields(*info, info->fromComponent(c.get()), ctx);
    if (!fields.empty()) cj["fields"] = std::move(fields);
    comps.push_back(std::move(cj));
  }
  if (!comps.empty()) j["components"] = std::move(comps);
  if (t.ChildCount() > 0) {
    Json children = Json::array();
    for (Transform* child : t.Children()) children.push_back(WriteObject(child->gameObject(), content));
    j["children"] = std::move(children);
  }
  return j;
}

}  // namespace tarvelo

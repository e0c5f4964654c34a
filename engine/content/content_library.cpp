/*
 * Turns JSON scene and template files into game objects in an engine. The constructor indexes the
 * content folder; loadScene() and loadTemplate() then parse one file and run a Load over it in two
 * passes. The first pass creates objects, components and template copies and queues the field
 * values; the second sets those values, once the objects they may name exist. Copies and fields
 * can pull in further templates, so loads nest, and the building_ stack tells a nested load which
 * templates are still in progress. Problems with single values go through problem(), while broken
 * structure throws at once.
 */
#include "engine/content/content_library.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/json_reader.h"

namespace flail {

namespace fs = std::filesystem;
namespace jr = json_reader;

namespace {

// The reader keeps numbers as doubles; whole numbers become JSON integers so integer fields and
// enum numbers read naturally and messages show "3", not "3.0".
json toJson(const jr::Value& v) {
  switch (v.type) {
    case jr::Type::Null: return nullptr;
    case jr::Type::Bool: return v.boolean;
    case jr::Type::Number:
      // 9.0e15 lies just under 2^53 (about 9.007e15), up to which a double holds whole numbers
      // exactly, so the cast loses nothing. 3.0 becomes the integer 3, while 2.5 and 1e20 stay
      // doubles.
      if (std::floor(v.number) == v.number && std::fabs(v.number) < 9.0e15) return json(int64_t(v.number));
      return json(v.number);
    case jr::Type::String: return v.string;
    case jr::Type::Array: {
      json a = json::array();
      for (const jr::Value& i : v.items) a.push_back(toJson(i));
      return a;
    }
    case jr::Type::Object: {
      json o = json::object();
      for (const jr::Member& m : v.members) o[m.key] = toJson(m.value);
      return o;
    }
  }
  return nullptr;
}

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// A value as it appears in a message: short, with its JSON text.
std::string shown(const jr::Value& v) { return shownValue(toJson(v)); }

std::string objectLabel(const GameObject* o) { return "object " + inQuotes(o->path()); }

std::string componentLabel(const Component* c) {
  return objectLabel(&c->gameObject()) + ", component " + inQuotes(c->typeName());
}

// The line of the list item a FieldError names ("item 2: ..."), else the value's line.
int errorLine(const jr::Value& v, const std::string& what) {
  if (v.isArray() && what.rfind("item ", 0) == 0) {
    // The number after "item " is used as a zero-based index: "item 2: ..." gives the line of
    // items[2]. An index past the end falls back to the line of the whole value.
    size_t n = std::strtoul(what.c_str() + 5, nullptr, 10);
    if (n < v.items.size()) return v.items[n].line;
  }
  return v.line;
}

bool isSpriteOrSound(FieldKind k) { return k == FieldKind::Sprite || k == FieldKind::Sound; }

}  // namespace

// ---- one file being loaded ----
struct ContentLibrary::Load {
  ContentLibrary& lib;
  Engine& engine;
  std::string file;
  bool isTemplate;
  std::string templateName;
  std::vector<GameObject*> roots;  // the scene's roots built from this file, or the template root
  // `member` points into the parsed document, so the document must outlive the Load and must not
  // change before setFields() has run. Both loaders declare it ahead of the Load for that reason.
  struct Pending {
    Component* comp;
    const FieldInfo* field;
    const jr::Member* member;
  };
  std::vector<Pending> pending;                   // field values, set once every object exists
  std::vector<std::pair<Component*, int>> placed;  // components and the line that placed them
  std::vector<std::pair<Component*, int>> settled;  // components this file sets fields of, and where
  std::vector<GameObject*> persistent;

  // For structure that nothing further can be built on; it always throws. report() below returns
  // when an onError handler takes the problem and returns, and throws when there is no handler, so
  // code after a report() has to skip the bad value and carry on.
  [[noreturn]] void fail(int line, const std::string& what) const { throw ContentError(file, line, what); }
  void report(int line, const std::string& what) const { lib.problem(ContentError(file, line, what)); }

  // Resolves object paths and template names in field values. See content/FORMAT.md:
  // "/A/B" starts at a scene root named A; "A/B" is first looked up under the referring object's
  // own root (A is a child of it, "." the root itself), then as "/A/B".
  struct Resolver : RefResolver {
    Load& load;
    GameObject* self;
    Resolver(Load& l, GameObject* s) : load(l), self(s) {}
    GameObject* object(const std::string& path) override {
      if (!path.empty() && path[0] == '/') return load.fromRoots(path.substr(1));
      if (GameObject* o = self->root().findPath(path)) return o;
      return load.fromRoots(path);
    }
    // Gives the template's own root, not a copy of it, and also accepts a template that is still
    // being built.
    GameObject* templateRoot(const std::string& name) override {
      return load.lib.templateForField(load.engine, name);
    }
  };

  // Splits "A/B/C" into the root name "A" and the rest "B/C", which is looked up below that root;
  // "A" alone gives the root itself. When several roots share the name, a failed lookup under one
  // moves on to the next. Roots from the file being loaded come first, so a kept object does not
  // hide a new one with the same path.
  GameObject* fromRoots(const std::string& path) const {
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    if (first.empty()) return nullptr;
    auto within = [&](GameObject* r) -> GameObject* {
      if (r->name() != first) return nullptr;
      return slash == std::string::npos ? r : r->findPath(path.substr(slash + 1));
    };
    for (GameObject* r : roots)
      if (GameObject* o = within(r)) return o;
    if (!isTemplate)  // objects kept from earlier scenes
      for (GameObject* r : engine.roots())
        if (GameObject* o = within(r)) return o;
    return nullptr;
  }

  // ---- small typed readers; a wrong type is reported and the value skipped ----
  std::optional<std::string> text(const jr::Value& v, const std::string& who, const char* key) const {
    if (v.isString()) return v.string;
    report(v.line, who + ": " + inQuotes(key) + " must be a string, got " + shown(v));
    return std::nullopt;
  }
  std::optional<bool> flag(const jr::Value& v, const std::string& who, const char* key) const {
    if (v.isBool()) return v.boolean;
    report(v.line, who + ": " + inQuotes(key) + " must be true or false, got " + shown(v));
    return std::nullopt;
  }
  std::optional<float> number(const jr::Value& v, const std::string& who, const char* key) const {
    if (!v.isNumber()) {
      report(v.line, who + ": " + inQuotes(key) + " must be a number, got " + shown(v));
      return std::nullopt;
    }
    // Tested before the cast, because converting a double outside the float range is undefined
    // behaviour.
    if (!fitsFloat(v.number)) {
      report(v.line, who + ": " + inQuotes(key) + " is beyond float range: " + shown(v));
      return std::nullopt;
    }
    return float(v.number);
  }
  // [x, y] keeps the current z.
  std::optional<Vec3> vector(const jr::Value& v, Vec3 current, const std::string& who, const char* key) const {
    bool ok = v.isArray() && (v.items.size() == 2 || v.items.size() == 3);
    for (size_t i = 0; ok && i < v.items.size(); ++i) ok = v.items[i].isNumber();
    if (!ok) {
      report(v.line, who + ": " + inQuotes(key) + " must be [x, y] or [x, y, z], got " + shown(v));
      return std::nullopt;
    }
    for (const jr::Value& i : v.items)
      if (!fitsFloat(i.number)) {
        report(i.line, who + ": " + inQuotes(key) + " is beyond float range: " + shown(v));
        return std::nullopt;
      }
    return Vec3(float(v.items[0].number), float(v.items[1].number),
                v.items.size() == 3 ? float(v.items[2].number) : current.z);
  }

  std::string checkedName(const jr::Value& v, const std::string& who) const {
    if (!v.isString() || v.string.empty()) fail(v.line, who + ": \"name\" must be a non-empty string, got " + shown(v));
    // A name holding "/" could not be reached by path: fromRoots() would cut it in two at the
    // slash.
    if (v.string.find('/') != std::string::npos)
      fail(v.line, who + ": the name " + inQuotes(v.string) + " contains \"/\", which separates names in paths");
    return v.string;
  }

  // A template's root is always named as its template, the way copies of it are named.
  std::string rootName(const jr::Member* m, const std::string& who) const {
    // A different name is reported but not used: templateName is returned in either case, so
    // loading can go on with the right name.
    if (m) {
      std::string n = checkedName(m->value, who);
      if (n != templateName)
        report(m->value.line, who + ": a template's root is named as its template, " + inQuotes(templateName) +
                                  ", not " + inQuotes(n));
    }
    return templateName;
  }

  std::string unknownKeyHint(const std::string& key) const {
    if (engine.types().find(key)) return " (components go in \"components\")";
    return "";
  }

  // ---- pass 1: objects, components, copies of templates ----
  GameObject* build(const jr::Value& v, GameObject* parent, const std::string& where, bool fileRoot) {
    if (!v.isObject()) fail(v.line, where + ": expected an object, got " + shown(v));
    if (v.find("template")) return buildCopy(v, parent, where, fileRoot);

    const jr::Member* nm = v.findMember("name");
    std::string name;
    if (isTemplate && fileRoot)
      name = rootName(nm, where);
    else if (!nm)
      fail(v.line, where + ": missing \"name\"");
    else
      name = checkedName(nm->value, where);

    GameObject* o = isTemplate ? engine.createTemplateObject(name, parent) : engine.createObject(name, parent);
    // Recorded as soon as the object exists, so that loadScene() can destroy it when a later step
    // throws.
    if (!parent) roots.push_back(o);
    // Published before components and children are read: a child may copy another template whose
    // fields name this one, and templateForField() refuses an entry with no root yet. back() is
    // this template's entry, since nested loads remove theirs before they return.
    if (isTemplate && fileRoot) lib.building_.back().root = o;

    static const std::set<std::string> keys{"name", "tag", "active", "position", "rotation", "scale",
                                            "persistent", "components", "children"};
    for (const jr::Member& m : v.members)
      if (!keys.count(m.key)) report(m.line, objectLabel(o) + ": unknown key " + inQuotes(m.key) + unknownKeyHint(m.key));
    applyCommon(o, v);
    applyPersistent(o, v);
    if (const jr::Value* c = v.find("components")) addComponents(o, *c);
    if (const jr::Value* ch = v.find("children")) buildChildren(o, *ch);
    return o;
  }

  GameObject* buildCopy(const jr::Value& v, GameObject* parent, const std::string& where, bool fileRoot) {
    const jr::Value& tv = *v.find("template");
    if (!tv.isString() || tv.string.empty()) fail(tv.line, where + ": \"template\" must be a template name, got " + shown(tv));
    // May load the other template completely, field values included, before it returns, so the
    // clone below starts from values that are already set. A null result means the name is
    // unknown; a template that contains itself throws.
    GameObject* t = lib.templateForCopy(engine, tv.string, file, tv.line);
    if (!t) fail(tv.line, where + ": no template named " + inQuotes(tv.string));

    GameObject* o = engine.cloneTree(t, parent, isTemplate);
    // Objects inside a template are left out here; its file root is added below, together with its
    // name and its building_ entry.
    if (!parent && !isTemplate) roots.push_back(o);
    const jr::Member* nm = v.findMember("name");
    if (isTemplate && fileRoot) {
      roots.push_back(o);
      o->setName(rootName(nm, where));
      lib.building_.back().root = o;
    } else if (nm) {
      o->setName(checkedName(nm->value, where));
    }
    // Walks the clone before overrides, components and children are applied, so `placed` gets just
    // what came from the template, with the line of this copy. Components added further down are
    // recorded by addComponents() or by a nested copy with their own lines; a later walk would
    // list them twice.
    std::vector<GameObject*> stack{o};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      for (auto& c : g->components()) placed.emplace_back(c.get(), v.line);
      for (GameObject* ch : g->children()) stack.push_back(ch);
    }

    static const std::set<std::string> keys{"template", "name", "tag", "active", "position", "rotation", "scale",
                                            "persistent", "overrides", "components", "children"};
    for (const jr::Member& m : v.members)
      if (!keys.count(m.key)) report(m.line, objectLabel(o) + ": unknown key " + inQuotes(m.key) + unknownKeyHint(m.key));
    applyCommon(o, v);
    applyPersistent(o, v);

    if (const jr::Value* ov = v.find("overrides")) {
      if (!ov->isObject()) fail(ov->line, objectLabel(o) + ": \"overrides\" must be an object of paths, got " + shown(*ov));
      // Every path is found before any override renames something.
      std::vector<std::pair<GameObject*, const jr::Value*>> targets;
      // The empty path means the copy itself. Paths are looked up before this copy's own
      // "components" and "children" are added, so an override reaches only objects the template
      // brought along.
      for (const jr::Member& m : ov->members) {
        GameObject* target = m.key.empty() ? o : o->findPath(m.key);
        if (!target || (!m.key.empty() && m.key[0] == '/'))
          report(m.line, objectLabel(o) + ": override " + inQuotes(m.key) + ": template " + inQuotes(tv.string) +
                             " has no object at that path");
        else
          targets.emplace_back(target, &m.value);
      }
      // Runs after applyCommon() on the copy, so a position in the override for the empty path
      // wins over one written beside "template".
      for (auto& [target, value] : targets) applyOverride(target, *value);
    }
    if (const jr::Value* c = v.find("components")) addComponents(o, *c);
    if (const jr::Value* ch = v.find("children")) buildChildren(o, *ch);
    return o;
  }

  void applyOverride(GameObject* target, const jr::Value& v) {
    if (!v.isObject()) fail(v.line, objectLabel(target) + ": an override must be an object, got " + shown(v));
    static const std::set<std::string> common{"tag", "active", "position", "rotation", "scale"};
    for (const jr::Member& m : v.members) {
      // The name changes as soon as its key is met, while the tag, active flag and transform wait
      // for applyCommon() after the loop. Messages for keys that come after "name" therefore show
      // the new path.
      if (m.key == "name") {
        target->setName(checkedName(m.value, objectLabel(target)));
      } else if (common.count(m.key)) {
        // below
      } else if (m.key == "+components") {
        addComponents(target, m.value);
      } else if (m.key == "+children") {
        buildChildren(target, m.value);
      } else if (const TypeInfo* t = engine.types().find(m.key)) {
        Component* c = target->getComponent(t->name);
        if (!c) {
          report(m.line, objectLabel(target) + " has no component " + inQuotes(m.key) +
                             " to override (add one with \"+components\")");
        } else if (!m.value.isObject()) {
          report(m.value.line, componentLabel(c) + ": an override of a component must be an object of fields, got " +
                                   shown(m.value));
        } else {
          // Only the named fields are queued, so the others keep the values cloned from the
          // template. With false as the last argument, a "type" key is treated like an ordinary
          // field name instead of being skipped.
          setComponentValues(c, m.value, false);
        }
      } else {
        report(m.line, objectLabel(target) + ": override: unknown key or component type " + inQuotes(m.key));
      }
    }
    applyCommon(target, v);
  }

  void applyCommon(GameObject* o, const jr::Value& v) {
    std::string who = objectLabel(o);
    if (const jr::Value* t = v.find("tag"))
      if (auto tag = text(*t, who, "tag")) {
        // tags_ is unset when there is no usable tags.json, and then any tag passes. An unknown
        // tag is reported but still set on the object.
        if (lib.tags_ && !lib.tags_->count(*tag))
          report(t->line, who + ": unknown tag " + inQuotes(*tag) + " (not in tags.json)");
        o->setTag(*tag);
      }
    if (const jr::Value* a = v.find("active"))
      if (auto b = flag(*a, who, "active")) engine.setActiveFlag(o, *b);
    Transform& tr = o->transform();
    if (const jr::Value* p = v.find("position"))
      if (auto x = vector(*p, tr.localPosition(), who, "position")) tr.setLocalPosition(*x);
    if (const jr::Value* r = v.find("rotation"))
      if (auto x = number(*r, who, "rotation")) tr.setLocalRotation(*x);
    if (const jr::Value* s = v.find("scale"))
      if (auto x = vector(*s, tr.localScale(), who, "scale")) tr.setLocalScale(*x);
  }

  void applyPersistent(GameObject* o, const jr::Value& v) {
    const jr::Value* p = v.find("persistent");
    if (!p) return;
    if (isTemplate || o->parent()) {
      report(p->line, objectLabel(o) + ": \"persistent\" applies only to a scene's root objects");
      return;
    }
    // Only collected here; loadScene() hands the list to dontDestroyOnLoad() after the whole file
    // has loaded, so a scene that fails marks nothing. A value of false has the same effect as
    // leaving the key out.
    if (auto b = flag(*p, objectLabel(o), "persistent"); b && *b) persistent.push_back(o);
  }

  void addComponents(GameObject* o, const jr::Value& list) {
    if (!list.isArray()) fail(list.line, objectLabel(o) + ": components must be a list, got " + shown(list));
    for (size_t i = 0; i < list.items.size(); ++i) {
      const jr::Value& item = list.items[i];
      std::string which = objectLabel(o) + ", component #" + std::to_string(i + 1);
      if (!item.isObject()) fail(item.line, which + ": expected an object, got " + shown(item));
      const jr::Member* tm = item.findMember("type");
      if (!tm) fail(item.line, which + ": missing \"type\"");
      if (!tm->value.isString()) fail(tm->value.line, which + ": \"type\" must be a component type name, got " + shown(tm->value));
      const TypeInfo* t = engine.types().find(tm->value.string);
      // An unknown type costs only this list entry when the handler returns, unlike a missing or
      // non-string "type", which ends the load.
      if (!t) {
        report(tm->value.line, objectLabel(o) + ": unknown component type " + inQuotes(tm->value.string));
        continue;
      }
      Component* c = engine.attachComponent(o, *t);
      placed.emplace_back(c, item.line);
      setComponentValues(c, item, true);
    }
  }

  void setComponentValues(Component* c, const jr::Value& v, bool hasType) {
    // Recorded before the fields are looked at, so a component written with nothing but its "type"
    // still gets its combined check in setFields().
    settled.emplace_back(c, v.line);
    for (const jr::Member& m : v.members) {
      if (hasType && m.key == "type") continue;
      // "enabled" names no other object, so it can be set at once. Fields are queued instead,
      // because a path in one may lead to an object further down the file.
      if (m.key == "enabled") {
        if (auto b = flag(m.value, componentLabel(c), "enabled")) c->setEnabled(*b);
        continue;
      }
      const FieldInfo* f = c->type().field(m.key);
      if (!f) {
        report(m.line, componentLabel(c) + ": unknown field " + inQuotes(m.key));
      } else if (f->runtimeOnly) {
        // Skipped after the report, so content never queues a value for a field that belongs to
        // the running game.
        report(m.line, componentLabel(c) + ": field " + inQuotes(m.key) + " is set at run time, not in content");
      } else {
        pending.push_back({c, f, &m});
      }
    }
  }

  void buildChildren(GameObject* o, const jr::Value& list) {
    if (!list.isArray()) fail(list.line, objectLabel(o) + ": children must be a list, got " + shown(list));
    for (size_t i = 0; i < list.items.size(); ++i)
      build(list.items[i], o, "object #" + std::to_string(i + 1) + " of " + inQuotes(o->path()), false);
  }

  // ---- pass 2: field values, now that every object of the file exists ----
  void setFields() {
    for (const Pending& p : pending) {
      const jr::Value& value = p.member->value;
      // Relative paths are resolved from the object that owns the component, so the resolver is
      // made anew for each value.
      Resolver resolver(*this, &p.comp->gameObject());
      try {
        p.field->set(*p.comp, toJson(value), resolver);
      } catch (const FieldError& e) {
        // One bad value does not stop the rest when the handler returns. The `continue` skips
        // checkAssets(), which would otherwise read back a field whose new value was refused.
        report(errorLine(value, e.what()), componentLabel(p.comp) + ", field " + inQuotes(p.field->name) + ": " + e.what());
        continue;
      } catch (const ContentError& e) {  // a template the value names does not load
        lib.problem(e);
        continue;
      }
      checkAssets(p);
    }
    // Settings that are wrong only together (a collider's outline), once per component this
    // file set; a template's own components are checked where the template is.
    std::set<Component*> done;
    // Runs after all fields are set, since a check halfway could see new values next to old ones.
    // insert() tells whether the component is new to `done`, so one that was recorded several
    // times is checked once and reported with the line of its first entry.
    for (auto& [c, line] : settled)
      if (c->type().check && done.insert(c).second)
        if (std::string problem = c->type().check(*c); !problem.empty()) report(line, componentLabel(c) + ": " + problem);
  }

  void checkAssets(const Pending& p) {
    const FieldInfo& f = *p.field;
    // A list is judged by the kind of its elements, so a list of sprites is checked name by name
    // just like a single sprite field.
    FieldKind kind = f.kind == FieldKind::List ? f.elementKind : f.kind;
    if (!isSpriteOrSound(kind)) return;
    const NameCheck& exists = kind == FieldKind::Sprite ? lib.options_.spriteExists : lib.options_.soundExists;
    if (!exists) return;
    // Reads the names back from the component, so the check sees what the field now holds. A
    // single value is wrapped in a list of one to share the loop, and entry i takes its line from
    // item i of the JSON array when there is one.
    json got = f.get(*p.comp);
    std::vector<json> names = got.is_array() ? std::vector<json>(got.begin(), got.end()) : std::vector<json>{got};
    for (size_t i = 0; i < names.size(); ++i) {
      if (!names[i].is_string() || exists(names[i].get<std::string>())) continue;
      const jr::Value& value = p.member->value;
      int line = value.isArray() && i < value.items.size() ? value.items[i].line : value.line;
      report(line, componentLabel(p.comp) + ", field " + inQuotes(f.name) + ": no " +
                       (kind == FieldKind::Sprite ? "sprite" : "sound") + " named " + inQuotes(names[i].get<std::string>()));
    }
  }
};

// ---- the library ----
ContentLibrary::ContentLibrary(std::string root, Options options) : root_(std::move(root)), options_(std::move(options)) {
  fs::path base(root_);
  std::error_code ec;
  // With the error code argument a failed lookup gives false instead of throwing a filesystem
  // exception, so the caller sees the FatalError that names the folder.
  if (!fs::is_directory(base, ec)) throw FatalError("content folder not found: " + root_);

  // Only files directly in scenes/ count, unlike templates, which are also found in subfolders. A
  // missing folder just leaves the index empty.
  if (fs::is_directory(base / "scenes", ec))
    for (const auto& e : fs::directory_iterator(base / "scenes"))
      if (e.is_regular_file() && e.path().extension() == ".json")
        scenes_[e.path().stem().string()] = "scenes/" + e.path().filename().string();

  if (fs::is_directory(base / "templates", ec)) {
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(base / "templates"))
      if (e.is_regular_file() && e.path().extension() == ".json")
        files.push_back(fs::relative(e.path(), base).generic_string());
    // Directory iteration has no fixed order, so sorting makes the winner among files of the same
    // name repeatable. The name leaves out the folder: templates/a/bat.json and
    // templates/b/bat.json are both "bat", so emplace() keeps the first and the second is
    // reported.
    std::sort(files.begin(), files.end());
    for (const std::string& f : files) {
      std::string name = fs::path(f).stem().string();
      auto [it, fresh] = templates_.emplace(name, f);
      if (!fresh)
        problem(ContentError(f, 1, "template name " + inQuotes(name) + " is used by two files: " + it->second + " and " + f));
    }
  }

  if (fs::is_regular_file(base / "tags.json", ec)) {
    try {
      jr::Value doc = jr::parse(readFile("tags.json"), "tags.json");
      if (!doc.isArray()) throw ContentError("tags.json", doc.line, "expected a list of tag names, got " + shown(doc));
      // "Untagged" is accepted without being listed. The set is filled aside and moved into tags_
      // only when the whole list is valid; after an error tags_ stays unset and tags are not
      // checked.
      std::set<std::string> tags{"Untagged"};
      for (const jr::Value& t : doc.items) {
        if (!t.isString()) throw ContentError("tags.json", t.line, "a tag must be a string, got " + shown(t));
        tags.insert(t.string);
      }
      tags_ = std::move(tags);
    } catch (const ContentError& e) {
      problem(e);
    }
  }
}

// Without a handler the first problem ends the load, or the constructor when it comes from
// indexing. With one, this returns if the handler does.
void ContentLibrary::problem(const ContentError& e) const {
  if (options_.onError)
    options_.onError(e);
  else
    throw e;
}

// The path relative to the content root also names the file in the error, so messages do not show
// where the content folder lies.
std::string ContentLibrary::readFile(const std::string& relative) const {
  std::ifstream in(fs::path(root_) / relative, std::ios::binary);
  if (!in) throw ContentError(relative, 0, "cannot read the file");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> ContentLibrary::sceneNames() const {
  std::vector<std::string> out;
  for (auto& [n, f] : scenes_) out.push_back(n);
  return out;
}

std::vector<std::string> ContentLibrary::templateNames() const {
  std::vector<std::string> out;
  for (auto& [n, f] : templates_) out.push_back(n);
  return out;
}

// An unknown name gives an empty string rather than an error; templateFile() does the same.
std::string ContentLibrary::sceneFile(const std::string& name) const {
  auto it = scenes_.find(name);
  return it == scenes_.end() ? std::string() : it->second;
}

std::string ContentLibrary::templateFile(const std::string& name) const {
  auto it = templates_.find(name);
  return it == templates_.end() ? std::string() : it->second;
}

GameObject* ContentLibrary::fetchTemplate(Engine& engine, const std::string& name) {
  // The engine caches templates of its own content source; another engine's loads are uncached.
  if (engine.content() == this) return engine.templateRoot(name);
  // Builds the template again on each call, so two copies of one template in such an engine read
  // its file twice.
  return loadTemplate(engine, name);
}

GameObject* ContentLibrary::templateForCopy(Engine& engine, const std::string& name, const std::string& file, int line) {
  // Must run before the template is fetched, or a template that contains itself would load without
  // end. If A is being built, copies B, and B copies A, the entries are A and B, the match is at
  // index 0, and the message reads "A -> B -> A". Entries of other engines are ignored, as the
  // same name there is a separate build.
  for (size_t i = 0; i < building_.size(); ++i) {
    if (building_[i].engine != &engine || building_[i].name != name) continue;
    std::string chain;
    for (size_t j = i; j < building_.size(); ++j)
      if (building_[j].engine == &engine) chain += building_[j].name + " -> ";
    throw ContentError(file, line, "template " + inQuotes(name) + " contains itself: " + chain + name);
  }
  // Null leaves the error to buildCopy(), which knows which object asked.
  if (!hasTemplate(name)) return nullptr;
  return fetchTemplate(engine, name);
}

GameObject* ContentLibrary::templateForField(Engine& engine, const std::string& name) {
  // Unlike a copy, a field only refers to the template, so naming one that is still in progress is
  // allowed and gives its unfinished root.
  for (auto it = building_.rbegin(); it != building_.rend(); ++it) {
    if (it->engine != &engine || it->name != name) continue;
    // The root is still null while the template's own root is being made as a copy. If A's root
    // copies B and a field in B names A, there is no object to hand out yet; setFields() reports
    // this at the field.
    if (!it->root)
      throw FieldError("template " + inQuotes(name) + " is still being built from the template this value is in");
    return it->root;  // a template may name itself or one it is being built into
  }
  if (!hasTemplate(name)) return nullptr;
  return fetchTemplate(engine, name);
}

GameObject* ContentLibrary::loadTemplate(Engine& engine, const std::string& name) {
  auto it = templates_.find(name);
  if (it == templates_.end()) return nullptr;
  const std::string& file = it->second;
  // Repeats the cycle test of the two lookups above for callers that come here directly.
  for (const Building& b : building_)
    if (b.engine == &engine && b.name == name) throw ContentError(file, 1, "template " + inQuotes(name) + " contains itself");

  jr::Value doc = jr::parse(readFile(file), file);
  Load load{*this, engine, file, true, name, {}, {}, {}, {}, {}};
  if (!doc.isObject()) load.fail(doc.line, "a template file holds {\"root\": OBJECT}, not " + shown(doc));
  for (const jr::Member& m : doc.members)
    if (m.key != "root") load.report(m.line, "unknown key " + inQuotes(m.key) + " (a template file holds {\"root\": OBJECT})");
  const jr::Value* rv = doc.find("root");
  if (!rv) load.fail(doc.line, "missing \"root\"");

  // Pushed only after the file has parsed and "root" is found, and taken off by Pop on every way
  // out, exceptions included. A leftover entry would make later loads of this template look like a
  // cycle.
  building_.push_back({&engine, name, nullptr});
  struct Pop {
    std::vector<Building>& v;
    ~Pop() { v.pop_back(); }
  } pop{building_};
  GameObject* root = load.build(*rv, nullptr, "the root object", true);
  // Has to finish while the building_ entry is still there. A field here may load a template whose
  // fields name this one, and that lookup must find this root instead of starting the same load
  // over.
  load.setFields();
  return root;
}

void ContentLibrary::loadScene(Engine& engine, const std::string& name) {
  auto it = scenes_.find(name);
  if (it == scenes_.end()) throw ContentError("scenes/" + name + ".json", 0, "no scene named " + inQuotes(name));
  const std::string& file = it->second;
  engine.setSceneName(name);

  jr::Value doc = jr::parse(readFile(file), file);
  Load load{*this, engine, file, false, "", {}, {}, {}, {}, {}};
  if (!doc.isObject()) load.fail(doc.line, "a scene file holds {\"objects\": [OBJECT, ...]}, not " + shown(doc));
  for (const jr::Member& m : doc.members)
    if (m.key != "objects") load.report(m.line, "unknown key " + inQuotes(m.key) + " (a scene file holds {\"objects\": [...]})");
  const jr::Value* objects = doc.find("objects");
  if (!objects) load.fail(doc.line, "missing \"objects\"");
  if (!objects->isArray()) load.fail(objects->line, "\"objects\" must be a list, got " + shown(*objects));

  try {
    for (size_t i = 0; i < objects->items.size(); ++i)
      load.build(objects->items[i], nullptr, "object #" + std::to_string(i + 1), false);
    // Runs after the loop over all objects, so a field in the first object can name the last one.
    load.setFields();
  } catch (...) {
    // A scene that does not load leaves nothing half-built behind.
    for (GameObject* r : load.roots) engine.destroy(r);
    throw;
  }

  // From here on the file has loaded, so persistence and the callbacks below apply only to
  // complete scenes.
  for (GameObject* o : load.persistent) engine.dontDestroyOnLoad(o);
  if (options_.onSceneComponent)
    for (auto& [c, line] : load.placed) options_.onSceneComponent(*c, file, line);
  if (options_.awaken) {
    // Waking one root can run code that destroys another, so the roots are held as Ref and looked
    // up again just before each is woken; one that is gone is skipped. This comes after
    // onSceneComponent, which still uses the plain component pointers in `placed`.
    std::vector<Ref<GameObject>> roots(load.roots.begin(), load.roots.end());
    for (auto& r : roots)
      if (GameObject* g = r.get()) engine.awakeTree(g);
  }
}

}  // namespace flail

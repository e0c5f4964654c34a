/*
 * Runs the life of objects and components, from creation through their hooks to removal, and
 * drives the frame. Creation goes through newObject, which files an object in the owning list, the
 * name and tag indices and the hierarchy; hooks run later, from awakeTree, addComponent or
 * activate, and Start waits in pendingStart_ for runStarts. Removal has two stages: destroy marks
 * and queues, then processRemovals runs the last hooks and frees the memory. The inFrame_ flag
 * decides whether removals and scene loads wait for the end of the frame or happen at once.
 * Because hooks can remove objects, loops that call them hold Refs and look each one up again
 * before use.
 */
#include "engine/core/engine.h"

#include <algorithm>

#include "engine/core/error.h"
#include "engine/core/log.h"

namespace flail {

// One pointer per thread. Constructing an engine sets it and frame() sets it again, so with two
// engines on a thread the last one constructed, run or made current is the one returned.
static thread_local Engine* tCurrent = nullptr;

Engine::Engine(TypeRegistry& types) : types_(types) { tCurrent = this; }

Engine::~Engine() {
  // Tear down without running game hooks: the process (or test) is done with this world.
  for (auto& o : objects_) {
    // Everything is marked dead before any memory goes, so code that asks alive() during the
    // teardown gets the right answer.
    for (auto& c : o->components_) c->markDead();
    o->markDead();
  }
  // These lists hold plain pointers to components that the objects own, so they are emptied before
  // objects_ frees them.
  components_.clear();
  fixedUpdaters_.clear();
  updaters_.clear();
  lateUpdaters_.clear();
  // Both counters move, so a typed list asked for after this point is rebuilt instead of returning
  // pointers to freed components.
  ++removals_;
  ++componentsVersion_;
  objects_.clear();
  templateObjects_.clear();
  // Services go last first: one set up later may lean on one set up before it.
  while (!services_.empty()) services_.pop_back();
  // Another engine may have become current since; its pointer is left alone.
  if (tCurrent == this) tCurrent = nullptr;
}

Engine* Engine::current() { return tCurrent; }
void Engine::makeCurrent() { tCurrent = this; }

// ---- indices ----
void Engine::indexName(GameObject* o) { byName_[o->name_].push_back(o); }

// Takes `o` out of the list kept under `key`, and the list out of the index once it is empty.
template <typename Index> static void unindex(Index& index, const std::string& key, GameObject* o) {
  auto it = index.find(key);
  if (it == index.end()) return;
  auto& v = it->second;
  // std::remove keeps the order of the rest, so the lookups that take the first match still prefer
  // the object filed earliest.
  v.erase(std::remove(v.begin(), v.end(), o), v.end());
  if (v.empty()) index.erase(it);
}

// The key is the name the object has now, so this has to run before the name changes; otherwise
// the old entry stays in the index.
void Engine::unindexName(GameObject* o) { unindex(byName_, o->name_, o); }

void Engine::indexTag(GameObject* o) { byTag_[o->tag_].push_back(o); }

void Engine::unindexTag(GameObject* o) { unindex(byTag_, o->tag_, o); }

// ---- objects ----
GameObject* Engine::newObject(const std::string& name, GameObject* parent, bool isTemplate) {
  std::unique_ptr<GameObject> o(new GameObject(*this, name, isTemplate));
  GameObject* raw = o.get();
  raw->serial_ = nextSerial_++;
  // Template objects get their own owning list and stay out of the indices and roots_, which is
  // why find, findPath and scene unloading do not reach them.
  if (isTemplate) {
    templateObjects_.push_back(std::move(o));
  } else {
    objects_.push_back(std::move(o));
    indexName(raw);
    indexTag(raw);
  }
  raw->parent_ = parent;
  hierarchyChanged();
  if (parent)
    parent->children_.push_back(raw);
  else if (!isTemplate)
    roots_.push_back(raw);
  return raw;
}

GameObject* Engine::createObject(const std::string& name, GameObject* parent) {
  // A child of a template becomes a template too, so a tree does not mix the two kinds through
  // this call.
  return newObject(name, parent, parent && parent->isTemplate_);
}

GameObject* Engine::createTemplateObject(const std::string& name, GameObject* parent) {
  return newObject(name, parent, true);
}

// Works in two passes over the tree, parents before children: OnAttach for all components, then
// Awake and OnEnable. By the first Awake, the whole tree has had its OnAttach.
void Engine::awakeTree(GameObject* root) {
  std::vector<Component*> all;
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    for (auto& c : o->components_) all.push_back(c.get());
    // Pushed in reverse because the stack pops the last one first: children A, B are pushed as B,
    // A and visited as A, B.
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
  std::vector<Ref<Component>> refs(all.begin(), all.end());
  for (auto& r : refs)
    if (Component* c = r.get()) c->OnAttach();
  for (auto& r : refs) {
    Component* c = r.get();
    // Components on inactive objects are left un-awoken here; activate() wakes them when their
    // object is switched on. Those already awoken by an earlier hook are skipped.
    if (!c || c->awoken_ || !c->object_->activeInHierarchy()) continue;
    c->awoken_ = true;
    pendingStart_.push_back(c);
    c->Awake();
    // Everything is tested again because Awake may have removed or disabled the component,
    // switched its object off, or already caused OnEnable to run.
    if (r.get() && c->enabled_ && c->object_->activeInHierarchy() && !c->enabledCalled_) {
      c->enabledCalled_ = true;
      c->OnEnable();
    }
  }
}

Component* Engine::addComponent(GameObject* obj, const TypeInfo& type) {
  Component* c = obj->attach(type.create(), type);
  // Components of templates get no hooks; the hooks run on the copies made from them.
  if (obj->isTemplate_) return c;
  c->OnAttach();
  if (obj->activeInHierarchy()) {
    c->awoken_ = true;
    pendingStart_.push_back(c);
    Ref<Component> r(c);  // Awake may remove its own object, at once outside a frame
    c->Awake();
    // The component can be gone already when Awake removed it, so callers must be ready for
    // nullptr.
    if (!r.get()) return nullptr;
    if (c->enabled_ && !c->enabledCalled_ && obj->activeInHierarchy()) {
      c->enabledCalled_ = true;
      c->OnEnable();
    }
  }
  return c;
}

// Awake runs once in a component's life, guarded by awoken_, while OnEnable runs each time the
// component comes back on. enabledCalled_ pairs every OnEnable with one OnDisable.
void Engine::activate(Component* c) {
  Ref<Component> r(c);  // Awake may remove its own object, at once outside a frame
  if (!c->awoken_) {
    c->awoken_ = true;
    pendingStart_.push_back(c);
    c->Awake();
  }
  if (r.get() && c->enabled_ && !c->enabledCalled_) {
    c->enabledCalled_ = true;
    c->OnEnable();
  }
}

void Engine::deactivate(Component* c) {
  if (c->enabledCalled_) {
    // Cleared before the hook, so an OnDisable that leads back here does not run a second time.
    c->enabledCalled_ = false;
    c->OnDisable();
  }
}

// Collects the affected components first and calls hooks afterwards, since a hook may change the
// very child and component lists being walked.
void Engine::onActiveChanged(GameObject* o, bool nowActive) {
  // Walk the subtree; children that are themselves switched off do not change.
  std::vector<Ref<Component>> comps;
  std::vector<GameObject*> stack{o};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    if (g != o && !g->active_) continue;
    for (auto& c : g->components_) comps.emplace_back(c.get());
    for (GameObject* ch : g->children_) stack.push_back(ch);
  }
  for (auto& r : comps) {
    Component* c = r.get();
    if (!c) continue;
    if (nowActive) {
      // Asked per component: an ancestor may be off, or an earlier hook in this loop may have
      // switched the object off again.
      if (c->object_->activeInHierarchy()) activate(c);
    } else {
      deactivate(c);
    }
  }
}

// Builds the copy's objects and components, recording each original and its copy in the map and
// each component pair in comps. Field values are left to cloneTree.
GameObject* Engine::copyTree(GameObject* src, GameObject* parent, bool asTemplate, CopyMap& map,
                             std::vector<std::pair<Component*, Component*>>& comps) {
  GameObject* o = newObject(src->name_, parent, asTemplate);
  map.map[src] = o;
  o->tag_ = src->tag_;
  // newObject filed the copy under its initial tag, so a copy with another tag is moved from the
  // "Untagged" list to its own. Template copies are not in the index at all.
  if (o->tag_ != "Untagged" && !asTemplate) {
    auto& v = byTag_["Untagged"];
    v.erase(std::remove(v.begin(), v.end(), o), v.end());
    indexTag(o);
  }
  o->active_ = src->active_;
  // active_ was written directly, so cached activeInHierarchy values have to be made stale by
  // hand.
  hierarchyChanged();
  o->transform_.localPos_ = src->transform_.localPos_;
  o->transform_.localRot_ = src->transform_.localRot_;
  o->transform_.localScale_ = src->transform_.localScale_;
  for (auto& sc : src->components_) {
    Component* dc = o->attach(sc->type_->create(), *sc->type_);
    dc->enabled_ = sc->enabled_;
    map.map[sc.get()] = dc;
    comps.emplace_back(dc, sc.get());
  }
  for (GameObject* ch : src->children_) copyTree(ch, o, asTemplate, map, comps);
  return o;
}

GameObject* Engine::cloneTree(GameObject* original, GameObject* parent, bool asTemplate) {
  if (!original) throw std::invalid_argument("cloneTree: the original object does not exist");
  CopyMap map;
  std::vector<std::pair<Component*, Component*>> comps;
  GameObject* copy = copyTree(original, parent, asTemplate, map, comps);
  // Fields are copied once the whole tree exists, so the map already holds every object and
  // component that a field may refer to, including ones later in the tree.
  for (auto& [dst, src] : comps)
    for (auto& f : src->type_->fields) f.copy(*dst, *src, map);
  return copy;
}

GameObject* Engine::instantiate(GameObject* original, GameObject* parent) {
  if (!original) throw std::invalid_argument("instantiate: the original object does not exist");
  // Copied as a root and put under the parent afterwards, so the original's child lists do not
  // grow while they are walked, even when the parent is the original itself.
  GameObject* copy = cloneTree(original, nullptr, false);
  copy->setName(original->name_ + "(Clone)");
  if (parent) copy->setParent(parent, false);
  awakeTree(copy);
  return copy;
}

GameObject* Engine::instantiate(GameObject* original, Vec3 position, float rotation, GameObject* parent) {
  if (!original) throw std::invalid_argument("instantiate: the original object does not exist");
  GameObject* copy = cloneTree(original, nullptr, false);
  copy->setName(original->name_ + "(Clone)");
  if (parent) copy->setParent(parent, false);
  // Placed after the parent is set, because these are world values, and before awakeTree, so Awake
  // sees the final placement.
  copy->transform_.setPosition(position);
  copy->transform_.setRotation(rotation);
  awakeTree(copy);
  return copy;
}

GameObject* Engine::instantiate(const std::string& templateName, Vec3 position, float rotation, GameObject* parent) {
  GameObject* t = templateRoot(templateName);
  if (!t) throw ContentError("templates/" + templateName + ".json", 0, "no template named \"" + templateName + "\"");
  return instantiate(t, position, rotation, parent);
}

GameObject* Engine::templateRoot(const std::string& name) {
  auto it = templates_.find(name);
  if (it != templates_.end()) return it->second;
  if (!content_) return nullptr;
  GameObject* root = content_->loadTemplate(*this, name);
  // Only a successful load is remembered; a name that was not found is asked of the content source
  // again next time.
  if (root) templates_[name] = root;
  return root;
}

void Engine::dontDestroyOnLoad(GameObject* obj) {
  // The flag goes on the root because unloadScene looks at roots alone, so the object's whole tree
  // is kept with it.
  if (obj) obj->root().persistent_ = true;
}

// ---- removal ----
void Engine::markRemoving(GameObject* o) {
  if (o->removing_) return;
  o->removing_ = true;
  // From here runStarts and eachActive skip these components, though the object stays in the
  // indices until it is destroyed.
  for (auto& c : o->components_) c->removing_ = true;
  for (GameObject* ch : o->children_) markRemoving(ch);
}

void Engine::destroy(GameObject* obj, float delay) {
  if (!obj || !obj->alive() || obj->isTemplate_) return;
  if (delay > 0) {
    // The object is not marked yet, so its frame hooks go on until the time comes. At time 10 a
    // delay of 2.5 gives a due time of 12.5, in scaled time, so a paused game holds it back.
    timedRemovals_.push_back({obj, time_.time + delay});
    return;
  }
  if (obj->removing_) return;
  markRemoving(obj);
  pendingRemoval_.push_back(obj);
  // Outside a frame the object is freed before this returns, so the caller's pointer is no longer
  // usable.
  if (!inFrame_) processRemovals();
}

void Engine::destroy(Component* c) {
  if (!c || !c->alive() || c->removing_ || c->object_->isTemplate_) return;
  c->removing_ = true;
  pendingComponentRemoval_.push_back(c);
  if (!inFrame_) processRemovals();
}

void Engine::processTimedRemovals() {
  if (timedRemovals_.empty()) return;
  std::vector<Timed> keep;
  for (auto& t : timedRemovals_) {
    GameObject* o = t.obj.get();
    if (!o) continue;
    // The small slack accepts a due time missed by rounding. This runs inside a frame, so destroy
    // just queues the object and processRemovals frees it later in the same frame.
    if (t.due <= time_.time + 1e-9)
      destroy(o);
    else
      keep.push_back(t);
  }
  timedRemovals_ = std::move(keep);
}

void Engine::destroyNow(GameObject* root) {
  // Hooks first (the whole tree still exists while they run), then the objects go.
  std::vector<GameObject*> tree;
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    tree.push_back(g);
    for (GameObject* ch : g->children_) stack.push_back(ch);
  }
  for (GameObject* g : tree) {
    g->removing_ = true;
    for (auto& c : g->components_) {
      c->removing_ = true;
      // OnDisable goes to components whose OnEnable ran, and OnDestroy to those whose Awake ran,
      // so hooks stay paired.
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
      if (c->awoken_) c->OnDestroy();
    }
  }
  // Detaching the root is enough: the links inside the tree go away with the objects themselves.
  if (root->parent_) {
    auto& sib = root->parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), root), sib.end());
  } else {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), root), roots_.end());
  }
  for (GameObject* g : tree) {
    unindexName(g);
    unindexTag(g);
    for (auto& c : g->components_) c->markDead();
    g->markDead();
  }
  // Must come before objects_ is trimmed, since forgetDead and the pendingStart_ cleanup read
  // alive() from components that the trimming frees.
  forgetDead();
  ++componentsVersion_;
  pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), [](Component* c) { return !c->alive(); }),
                      pendingStart_.end());
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const std::unique_ptr<GameObject>& o) { return !o->alive(); }),
                 objects_.end());
}

// Each pass handles queued components first, then queued objects. The limit of 100 passes ends the
// loop if hooks keep asking for more removals.
void Engine::processRemovals() {
  // Removing may ask for more removals (OnDestroy of one object removing another): loop.
  for (int guard = 0; guard < 100 && (!pendingRemoval_.empty() || !pendingComponentRemoval_.empty()); ++guard) {
    // The queue is moved out before any hook runs, so new requests land in an emptied list rather
    // than in the one being walked.
    auto comps = std::move(pendingComponentRemoval_);
    pendingComponentRemoval_.clear();
    for (Component* c : comps) {
      // When the whole object is going too, destroyNow runs the component's hooks; handling it
      // here as well would run them twice.
      if (!c->alive() || (c->object_ && c->object_->removing_)) continue;
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
      if (c->awoken_) c->OnDestroy();
      c->markDead();
      GameObject* o = c->object_;
      auto& list = o->components_;
      // Keeps the component in memory until the end of this iteration, because forgetDead still
      // has to read its alive flag after it has left the object's list.
      std::unique_ptr<Component> hold;
      for (auto& p : list)
        if (p.get() == c) hold = std::move(p);
      list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
      o->forgetLookups();
      forgetDead();
      ++componentsVersion_;
      pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), c), pendingStart_.end());
    }
    auto objs = std::move(pendingRemoval_);
    pendingRemoval_.clear();
    // An object freed along with an earlier one in this list gives a null Ref and is skipped.
    std::vector<Ref<GameObject>> refs(objs.begin(), objs.end());
    for (auto& r : refs)
      if (GameObject* o = r.get()) destroyNow(o);
  }
}

// ---- finding ----
GameObject* Engine::find(std::string_view name) const {
  auto it = byName_.find(name);
  if (it == byName_.end()) return nullptr;
  for (GameObject* o : it->second)
    if (o->activeInHierarchy()) return o;
  return nullptr;
}

GameObject* Engine::findAny(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() || it->second.empty() ? nullptr : it->second.front();
}

GameObject* Engine::findPath(const std::string& path) const {
  // For "HERO/_BodyMain" the slash is at 4: "HERO" picks the root and "_BodyMain" is searched
  // below it. Without a slash the whole path is the first name.
  size_t slash = path.find('/');
  std::string first = path.substr(0, slash);
  GameObject* root = nullptr;
  for (GameObject* r : roots_)
    if (r->name_ == first) {
      // An active root wins over an inactive one of the same name: with "HERO" off and then "HERO"
      // on, the second is taken. If all are off, the first is kept.
      if (!root || (!root->active_ && r->active_)) root = r;
      if (r->active_) break;
    }
  if (!root) {
    // With no root of that name, the path may also start at an object deeper in the hierarchy.
    auto it = byName_.find(first);
    if (it != byName_.end() && !it->second.empty()) root = it->second.front();
  }
  if (!root || slash == std::string::npos) return root;
  return root->findPath(path.substr(slash + 1));
}

GameObject* Engine::findWithTag(const std::string& tag) const {
  auto it = byTag_.find(tag);
  if (it == byTag_.end()) return nullptr;
  for (GameObject* o : it->second)
    if (o->activeInHierarchy()) return o;
  return nullptr;
}

std::vector<GameObject*> Engine::findAllWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  auto it = byTag_.find(tag);
  if (it == byTag_.end()) return out;
  for (GameObject* o : it->second)
    if (o->activeInHierarchy()) out.push_back(o);
  return out;
}

// ---- messages ----
bool Engine::sendMessage(GameObject* obj, const std::string& name, const MessageArg& arg) {
  if (!obj || !obj->alive() || obj->isTemplate_ || !obj->activeInHierarchy()) return false;
  bool taken = false;
  std::vector<Ref<Component>> comps;
  for (auto& c : obj->components_) comps.emplace_back(c.get());
  for (auto& r : comps) {
    Component* c = r.get();
    if (!c) continue;
    const MessageInfo* m = c->type_->message(name);
    if (!m) continue;
    using K = MessageArg::Kind;
    // A handler without an argument accepts whatever was sent; the argument is ignored for
    // matching.
    if (m->argKind == K::None || m->argKind == arg.kind) {
      m->invoke(*c, arg);
      taken = true;
    } else if (m->argKind == K::Float && arg.kind == K::Int) {
      // A whole number is widened for a float handler, so 3 arrives as 3.0. The reverse is a
      // mismatch and is logged.
      MessageArg a(float(arg.i));
      m->invoke(*c, a);
      taken = true;
    } else {
      log::errorf("message \"{}\" to {} on \"{}\" takes {}, was sent {}", name, c->type_->name, obj->path(),
                  MessageArg::kindName(m->argKind), MessageArg::kindName(arg.kind));
    }
  }
  return taken;
}

bool Engine::broadcastMessage(GameObject* obj, const std::string& name, const MessageArg& arg) {
  if (!obj) return false;
  std::vector<Ref<GameObject>> tree;
  std::vector<GameObject*> stack{obj};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    tree.emplace_back(g);
    for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it) stack.push_back(*it);
  }
  // Joined with |= so that every object is still sent the message after one has taken it. Inactive
  // objects in the tree are turned away by sendMessage.
  bool taken = false;
  for (auto& r : tree)
    if (GameObject* g = r.get()) taken |= sendMessage(g, name, arg);
  return taken;
}

// ---- scenes ----
void Engine::loadScene(const std::string& name) {
  if (!inFrame_) {
    loadSceneNow(name);
    return;
  }
  // One name is kept, so a second request in the same frame replaces the first.
  requestedScene_ = name;
  sceneRequested_ = true;
}

void Engine::unloadScene() {
  // The roots are gathered first because destroyNow erases from roots_, and a hook may already
  // have removed a later one.
  std::vector<Ref<GameObject>> doomed;
  for (GameObject* r : roots_)
    if (!r->persistent_) doomed.emplace_back(r);
  for (auto& r : doomed)
    if (GameObject* o = r.get()) destroyNow(o);
  timedRemovals_.clear();
  for (Subsystem* s : subsystems_) s->sceneUnloaded(*this);
}

void Engine::loadSceneNow(const std::string& nameGiven) {
  // A copy: the name may live in a component of the scene this load destroys.
  const std::string name = nameGiven;
  if (!content_) throw FatalError("no content source to load scene \"" + name + "\" from");
  // Both checks come before anything is removed, so a wrong name leaves the current scene as it
  // was.
  if (!content_->hasScene(name)) throw ContentError("scenes/" + name + ".json", 0, "no scene named \"" + name + "\"");
  // Empties the queues of plain pointers before unloadScene frees the objects they point to.
  processRemovals();
  unloadScene();
  // Set before building, so Awake in the new scene already reads the new name.
  sceneName_ = name;
  content_->loadScene(*this, name);
}

void Engine::listHooks(Component* c) {
  const TypeInfo& t = *c->type_;
  if (t.hasFixedUpdate) fixedUpdaters_.push_back(c);
  if (t.hasUpdate) updaters_.push_back(c);
  if (t.hasLateUpdate) lateUpdaters_.push_back(c);
}

// Callers also raise componentsVersion_: typedList compares removals_ only when the version
// differs.
void Engine::forgetDead() {
  auto dead = [](Component* c) { return !c->alive(); };
  for (auto* list : {&components_, &fixedUpdaters_, &updaters_, &lateUpdaters_})
    list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
  ++removals_;
}

// ---- the frame ----
// Components added during the walk wait for the next one (they have not started anyway).
template <typename F>
void Engine::eachActive(std::vector<Component*>& list, F&& f) {
  // Walks by index because a hook may add to the list and move its storage; the size check in the
  // loop covers a list that shrinks.
  size_t n = list.size();
  for (size_t i = 0; i < n && i < list.size(); ++i) {
    Component* c = list[i];
    // Tested right before each call, so a component disabled by an earlier one in the same walk is
    // skipped.
    if (c->removing_ || !c->started_ || !c->enabled_ || !c->object_->activeInHierarchy()) continue;
    f(c);
  }
}

void Engine::runStarts() {
  // Components waiting for their object to be switched on (or to be enabled) can stay here for
  // the whole scene: look before doing anything.
  bool anyReady = false;
  for (Component* c : pendingStart_)
    if (!c->started_ && !c->removing_ && c->enabled_ && c->object_->activeInHierarchy()) {
      anyReady = true;
      break;
    }
  if (!anyReady) return;
  for (int pass = 0; pass < 64 && !pendingStart_.empty(); ++pass) {
    std::vector<Component*> batch;
    // Components added by a Start go into the emptied list and are started in the next pass, up to
    // 64 passes.
    batch.swap(pendingStart_);
    std::vector<Ref<Component>> refs(batch.begin(), batch.end());
    bool ranAny = false;
    for (auto& r : refs) {
      Component* c = r.get();
      if (!c || c->started_) continue;
      if (c->removing_ || !c->enabled_ || !c->object_->activeInHierarchy()) {
        pendingStart_.push_back(c);  // starts when it is next active and enabled
        continue;
      }
      c->started_ = true;
      ranAny = true;
      c->Start();
    }
    // The list then holds just components that have to wait, and further passes would move them
    // round without effect.
    if (!ranAny) break;
  }
}

void Engine::frame(float dt) {
  makeCurrent();
  inFrame_ = true;
  if (dt < 0) dt = 0;
  // Caps scaled time alone. With dt 0.5, a maximum of 0.1 and a time scale of 2, deltaTime becomes
  // 0.2 while unscaled time and the clock advance by 0.5.
  float cut = std::min(dt, time_.maximumDeltaTime);
  time_.unscaledDeltaTime = dt;
  time_.unscaledTime += dt;
  time_.deltaTime = 0;
  ++time_.frameCount;
  clock_.advance(dt);

  // Input and the UI come first: a tap that pauses (or resumes) the game in this frame's input
  // rules this frame's scaled time, so the frame of the tap is already paused.
  for (Subsystem* s : subsystems_) s->beginFrame(*this);
  time_.deltaTime = cut * time_.timeScale;
  time_.time += time_.deltaTime;
  runStarts();

  // Time short of a full step carries over: with a step of 0.02, a backlog of 0.05 gives two steps
  // and leaves 0.01.
  accumulator_ += time_.deltaTime;
  const float step = time_.fixedDeltaTime;
  // A step of zero or less would never use up the backlog, so physics is skipped.
  if (step > 0) {
    float frameDelta = time_.deltaTime;
    while (accumulator_ >= step - 1e-7) {
      accumulator_ -= step;
      runStarts();
      time_.inFixedStep = true;
      // Hooks in the step read the step length as deltaTime; the frame's own value is put back
      // afterwards for Update.
      time_.deltaTime = step;
      eachActive(fixedUpdaters_, [](Component* c) { c->FixedUpdate(); });
      for (Subsystem* s : subsystems_) s->physicsStep(*this, step);
      time_.fixedTime += step;
      for (Subsystem* s : subsystems_) s->afterPhysicsStep(*this);
      time_.inFixedStep = false;
      time_.deltaTime = frameDelta;
    }
    // The tolerance in the loop can take one step slightly too early and leave a tiny negative
    // remainder.
    if (accumulator_ < 0) accumulator_ = 0;
  }

  // Components created during the physics steps get their Start before their first Update.
  runStarts();
  eachActive(updaters_, [](Component* c) { c->Update(); });
  eachActive(lateUpdaters_, [](Component* c) { c->LateUpdate(); });
  processTimedRemovals();
  for (Subsystem* s : subsystems_) s->endFrame(*this);

  processRemovals();
  // Cleared before the scene load, so removals during the load happen at once instead of waiting
  // for another frame.
  inFrame_ = false;
  if (sceneRequested_) {
    // Cleared first, so a load that throws is not tried again on the next frame.
    sceneRequested_ = false;
    loadSceneNow(requestedScene_);
  }
}

}  // namespace flail

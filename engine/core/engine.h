#pragma once
// The engine: owns the objects of the current scene (and the persistent ones), runs frames in a
// fixed order, finds objects by name and tag, sends messages by name, copies templates, removes
// objects at the end of the frame and loads scenes.
//
// One frame (`frame(dt)`):
//   1. unscaled time advances (dt cut to maximumDeltaTime)
//   2. subsystems' beginFrame (input is read here, UI taps send their messages), then scaled
//      time advances by the time scale as it stands now (a tap that pauses holds its own frame)
//   3. Start of components that have not started
//   4. physics steps, as many as the scaled time accumulated: FixedUpdate of all, then the
//      world steps, then contact and trigger callbacks (Starts of new components run first)
//   5. Update of all, then LateUpdate of all
//   6. timed removals that came due; subsystems' endFrame (audio, animation of renderers)
//   7. end of frame: deferred removals (OnDestroy, then gone), then a requested scene load
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"

namespace flail {

class Engine;

// A part of the engine that takes part in every frame (physics, input, audio, rendering).
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual void beginFrame(Engine&) {}
  virtual void physicsStep(Engine&, float dt) {}  // after FixedUpdate of all components
  virtual void afterPhysicsStep(Engine&) {}       // deliver contacts here
  virtual void endFrame(Engine&) {}               // after LateUpdate
  virtual void sceneUnloaded(Engine&) {}
};

// Loads a scene or template by name from content; set by the content module.
class ContentSource {
 public:
  virtual ~ContentSource() = default;
  // Builds the scene's objects into the engine (their Awake runs). Throws on errors.
  virtual void loadScene(Engine& engine, const std::string& name) = 0;
  // Loads a template tree (not awoken, not in the scene); nullptr when there is no such template.
  virtual GameObject* loadTemplate(Engine& engine, const std::string& name) = 0;
  virtual bool hasScene(const std::string& name) const = 0;
};

class Engine {
 public:
  explicit Engine(TypeRegistry& types = TypeRegistry::global());
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine whose frame is running on this thread (static facades of the game reach it).
  static Engine* current();
  void makeCurrent();

  // ---- frames ----
  void frame(float dt);
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  Clock& clock() { return clock_; }
  // Scaled time not yet stepped by physics (carried from frame to frame; a replay restores it).
  double physicsBacklog() const { return accumulator_; }
  void setPhysicsBacklog(double seconds) { accumulator_ = seconds; }

  // ---- objects ----
  GameObject* createObject(const std::string& name, GameObject* parent = nullptr);
  // Copies a template or a live object with its whole tree; the copy is named "<name>(Clone)",
  // placed at the world position and rotation given, under `parent`; its Awake runs now.
  GameObject* instantiate(GameObject* original, Vec3 position, float rotation, GameObject* parent = nullptr);
  GameObject* instantiate(GameObject* original, GameObject* parent = nullptr);
  GameObject* instantiate(const std::string& templateName, Vec3 position, float rotation, GameObject* parent = nullptr);
  // The copying without Awake, for loaders: the copy keeps the original's name; `asTemplate`
  // makes template objects (a template built on another template).
  GameObject* cloneTree(GameObject* original, GameObject* parent, bool asTemplate);
  // Removal at the end of this frame, or `delay` seconds of scaled time later. Until then the
  // object is still found and messages reach it, but it gets no more frame hooks.
  void destroy(GameObject* obj, float delay = 0);
  void destroy(Component* c);
  void dontDestroyOnLoad(GameObject* obj);

  // First active object with that name (objects awaiting removal still count), or nullptr.
  GameObject* find(const std::string& name) const { return find(std::string_view(name)); }
  GameObject* find(const char* name) const { return find(std::string_view(name)); }
  GameObject* find(std::string_view name) const;
  // First object with that name, active or not (tools and the drive protocol).
  GameObject* findAny(const std::string& name) const;
  // A "/"-separated path from a root object's name: "HERO/_BodyMain". Inactive objects count.
  GameObject* findPath(const std::string& path) const;
  GameObject* findWithTag(const std::string& tag) const;
  std::vector<GameObject*> findAllWithTag(const std::string& tag) const;
  template <typename T> T* findObjectOfType() const;
  template <typename T> std::vector<T*> findObjectsOfType() const;
  const std::vector<GameObject*>& roots() const { return roots_; }
  size_t objectCount() const { return objects_.size(); }

  // ---- messages by name: every component of the object that registered the name runs it.
  // Unknown names are ignored; an inactive object ignores messages. A mismatched argument type
  // is logged as an error and not delivered. True when some component took the message (its
  // handler ran), so a sender can say clearly that nobody answered.
  bool sendMessage(GameObject* obj, const std::string& name, const MessageArg& arg = {});
  // Same, for the object and all its descendants; true when a component of any of them took it.
  bool broadcastMessage(GameObject* obj, const std::string& name, const MessageArg& arg = {});

  // ---- components ----
  Component* addComponent(GameObject* obj, const TypeInfo& type);
  template <typename T> T* addComponent(GameObject* obj);
  TypeRegistry& types() { return types_; }

  // ---- scenes and templates ----
  void setContent(std::shared_ptr<ContentSource> content) { content_ = std::move(content); }
  ContentSource* content() const { return content_.get(); }
  // Loads at the end of the current frame (or at once when no frame is running).
  void loadScene(const std::string& name);
  // Removes the scene's objects and builds the new scene now.
  void loadSceneNow(const std::string& name);
  const std::string& sceneName() const { return sceneName_; }
  void setSceneName(const std::string& name) { sceneName_ = name; }
  GameObject* templateRoot(const std::string& name);
  // Template objects: created by the content loader, owned by the engine, never awoken.
  GameObject* createTemplateObject(const std::string& name, GameObject* parent);
  // Runs OnAttach and Awake for a freshly built tree (the loader calls it after setting fields).
  void awakeTree(GameObject* root);
  // For loaders building a tree that awakeTree has not run on yet: adds a component without
  // OnAttach or Awake, and sets an object's own active flag without hooks. awakeTree runs the
  // hooks once the whole tree and its field values are in place.
  Component* attachComponent(GameObject* obj, const TypeInfo& type) { return obj->attach(type.create(), type); }
  void setActiveFlag(GameObject* obj, bool active) {
    obj->active_ = active;
    hierarchyChanged();
  }

  // ---- subsystems and services ----
  void addSubsystem(Subsystem* s) { subsystems_.push_back(s); }
  // A subsystem the code also finds as a service: registered as both (so its frame hooks run and
  // service<T>() finds it); returns it.
  template <typename T> T& installSubsystem(std::shared_ptr<T> s) {
    T& installed = *s;
    setService<T>(std::move(s));
    addSubsystem(&installed);
    return installed;
  }
  // Components ask for services every frame: a short list searched by an address per type.
  template <typename T> void setService(std::shared_ptr<T> s) {
    const void* key = &detail::TypeKey<T>::id;
    for (auto& [k, v] : services_)
      if (k == key) {
        v = std::move(s);
        return;
      }
    services_.emplace_back(key, std::move(s));
  }
  template <typename T> T* service() const {
    const void* key = &detail::TypeKey<T>::id;
    for (const auto& [k, v] : services_)
      if (k == key) return static_cast<T*>(v.get());
    return nullptr;
  }
  // The same, shared (to put it back after another stood in for it).
  template <typename T> std::shared_ptr<T> serviceShared() const {
    const void* key = &detail::TypeKey<T>::id;
    for (const auto& [k, v] : services_)
      if (k == key) return std::static_pointer_cast<T>(v);
    return nullptr;
  }

  // Components that are alive, in creation order (for subsystems that walk them).
  const std::vector<Component*>& components() const { return components_; }
  // The same, only those that are a T (whatever their state). The list is kept until a
  // component is added or removed; a loop over it must not add or remove components.
  template <typename T> const std::vector<T*>& componentsOf() const;
  // Changes whenever a component is added or removed.
  uint64_t componentsVersion() const { return componentsVersion_; }
  bool inFrame() const { return inFrame_; }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  GameObject* newObject(const std::string& name, GameObject* parent, bool isTemplate);
  void indexName(GameObject* o);
  void unindexName(GameObject* o);
  void indexTag(GameObject* o);
  void unindexTag(GameObject* o);
  void runStarts();
  template <typename F> void eachActive(std::vector<Component*>& list, F&& f);
  // An object's active flag or parent changed: every cached activeInHierarchy is stale.
  void hierarchyChanged() { ++hierarchyStamp_; }
  // Files a new component in the lists of the per-frame hooks its class has.
  void listHooks(Component* c);
  // Drops components no longer alive from components_ and the hook lists.
  void forgetDead();
  void processTimedRemovals();
  void processRemovals();
  void destroyNow(GameObject* o);
  void markRemoving(GameObject* o);
  void activate(Component* c);
  void deactivate(Component* c);
  void onActiveChanged(GameObject* o, bool nowActive);
  GameObject* copyTree(GameObject* src, GameObject* parent, bool asTemplate, CopyMap& map,
                       std::vector<std::pair<Component*, Component*>>& comps);
  void unloadScene();

  TypeRegistry& types_;
  Time time_;
  Random random_;
  Clock clock_;
  double accumulator_ = 0;
  bool inFrame_ = false;
  uint64_t nextSerial_ = 1;

  std::vector<std::unique_ptr<GameObject>> objects_;  // owned, every live (non-template) object
  std::vector<std::unique_ptr<GameObject>> templateObjects_;
  std::unordered_map<std::string, GameObject*> templates_;
  std::vector<GameObject*> roots_;
  // Names are looked up without making a string of them.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::vector<GameObject*>, NameHash, std::equal_to<>> byName_;
  std::unordered_map<std::string, std::vector<GameObject*>> byTag_;
  std::vector<Component*> components_;
  // The alive components whose class has FixedUpdate, Update, LateUpdate, in creation order.
  std::vector<Component*> fixedUpdaters_, updaters_, lateUpdaters_;
  uint64_t componentsVersion_ = 0;
  uint64_t hierarchyStamp_ = 1;  // objects' cached activeInHierarchy start stale (at 0)
  uint64_t transformStamp_ = 0;  // the last stamp given to a changed transform
  uint64_t removals_ = 0;  // how many times components_ lost components
  struct TypedListBase {
    virtual ~TypedListBase() = default;
    uint64_t version = ~uint64_t(0);
    uint64_t removals = ~uint64_t(0);  // removals_ when the list was last brought up to date
    size_t scanned = 0;                // components_ looked at so far (it only grows between removals)
  };
  template <typename T> struct TypedList : TypedListBase {
    std::vector<T*> items;
    std::vector<Component*> components;  // the same components, as components
  };
  template <typename T> TypedList<T>& typedList() const;
  mutable std::vector<std::pair<const void*, std::unique_ptr<TypedListBase>>> typedLists_;
  std::vector<Component*> pendingStart_;
  std::vector<GameObject*> pendingRemoval_;
  std::vector<Component*> pendingComponentRemoval_;
  struct Timed { Ref<GameObject> obj; double due; };
  std::vector<Timed> timedRemovals_;
  std::string sceneName_;
  std::string requestedScene_;
  bool sceneRequested_ = false;
  std::shared_ptr<ContentSource> content_;
  std::vector<Subsystem*> subsystems_;
  std::vector<std::pair<const void*, std::shared_ptr<void>>> services_;  // in the order first set
};

template <typename T>
T* Engine::addComponent(GameObject* obj) {
  const TypeInfo* t = types_.find(std::type_index(typeid(T)));
  if (!t) throw std::logic_error(std::string("component type not registered: ") + typeid(T).name());
  return static_cast<T*>(addComponent(obj, *t));
}

template <typename T>
T* GameObject::addComponent() {
  return engine_->addComponent<T>(this);
}

template <typename T>
Engine::TypedList<T>& Engine::typedList() const {
  const void* key = &detail::TypeKey<T>::id;
  TypedListBase* list = nullptr;
  for (auto& [k, l] : typedLists_)
    if (k == key) {
      list = l.get();
      break;
    }
  if (!list) {
    typedLists_.emplace_back(key, std::make_unique<TypedList<T>>());
    list = typedLists_.back().second.get();
  }
  auto& typed = *static_cast<TypedList<T>*>(list);
  if (typed.version != componentsVersion_) {
    // Components only come at the end of the list until one is removed: then look at the new
    // ones alone.
    if (typed.removals != removals_ || typed.scanned > components_.size()) {
      typed.items.clear();
      typed.components.clear();
      typed.scanned = 0;
    }
    for (size_t i = typed.scanned; i < components_.size(); ++i)
      if (auto* t = dynamic_cast<T*>(components_[i])) {
        typed.items.push_back(t);
        typed.components.push_back(components_[i]);
      }
    typed.scanned = components_.size();
    typed.removals = removals_;
    typed.version = componentsVersion_;
  }
  return typed;
}

template <typename T>
const std::vector<T*>& Engine::componentsOf() const {
  return typedList<T>().items;
}

template <typename T>
T* Engine::findObjectOfType() const {
  const TypedList<T>& list = typedList<T>();
  for (size_t i = 0; i < list.items.size(); ++i)
    if (list.components[i]->isActiveAndEnabled()) return list.items[i];
  return nullptr;
}

template <typename T>
std::vector<T*> Engine::findObjectsOfType() const {
  const TypedList<T>& list = typedList<T>();
  std::vector<T*> out;
  for (size_t i = 0; i < list.items.size(); ++i)
    if (list.components[i]->isActiveAndEnabled()) out.push_back(list.items[i]);
  return out;
}

}  // namespace flail

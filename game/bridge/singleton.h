#pragma once
// The bridge's two singletons and the creation of a manager's platform back end by name.
//
// Singleton<T>: a plain object, one per process, created on first use under a lock (two first
// requests from two threads create one object). T's parameterless constructor must not be
// public (T befriends Singleton<T>); a T with a public one is refused with an error.
//
// MonoSingleton<T, I>: a manager component on a persistent scene object named after its class
// ("ADManager"). The first request finds the live component or creates the object, names the
// manager's tag (the class name without "Manager": "AD"), creates its back end of interface I by
// the name "Zn.<tag><platform>" ("Zn.ADAndroid", "Zn.ADPc"), runs the manager's init() and keeps
// the object across scene loads. Managers are used on their engine's main loop only; each engine
// keeps its own (several engines may run on several threads, as in `flail sim`).
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace flail::Zn {

// ---- plain singleton ----
template <typename T>
class Singleton {
 public:
  // The instance, created on first use; nullptr when T's constructor is public.
  static T* Instance() {
    std::lock_guard lock(mutex());
    if (!slot()) {
      if constexpr (std::is_default_constructible_v<T>) {
        log::error(std::string("Non-Public Constructor() not found! in ") + typeid(T).name());
        return nullptr;
      } else {
        T* t = new T();
        t->OnSingletonInit();
        slot() = t;
        log::info("new Instance()");
      }
    }
    return slot();
  }

  // Drops the instance, so the next request creates a fresh one (a VM that started late, tests).
  static void DestroyInstance() {
    std::lock_guard lock(mutex());
    delete slot();
    slot() = nullptr;
  }

  virtual ~Singleton() = default;

 protected:
  Singleton() = default;
  // Runs once, right after construction, still under the creation lock.
  virtual void OnSingletonInit() {}

 private:
  // Never destroyed at exit on its own: the instance may hold Java references.
  static T*& slot() {
    static T* instance = nullptr;
    return instance;
  }
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
};

// ---- back ends by name ----

// Every platform back end derives from this; `init` runs right after creation by name.
class BackendObject {
 public:
  virtual ~BackendObject() = default;
  virtual void init() {}
};

enum class BridgePlatform { Android, Pc };

struct SingletonInterfaceExtend {
  // The platform whose back ends are created: Android on Android, else the desktop ("Pc"). Tests
  // of the Android back ends choose Android on the desktop.
  static BridgePlatform platform();
  static void setPlatform(BridgePlatform p);
  static const char* platformName(BridgePlatform p);  // "ANDROID", "PC"
  static const char* platformSuffix(BridgePlatform p);  // "Android", "Pc"

  using Factory = std::function<std::unique_ptr<BackendObject>()>;
  // Registers a back-end class by its full name ("Zn.ADAndroid").
  static void registerBackend(const std::string& name, Factory factory);
  static std::unique_ptr<BackendObject> createByName(const std::string& name);

  // Creates "Zn." + tag + platform suffix; answers it when it is an I, else nothing. Its init runs.
  template <typename I>
  static std::unique_ptr<I> AssemblyCreate(const std::string& tag) {
    BridgePlatform p = platform();
    log::info(std::string("AssemblyCreate platform=") + platformName(p));
    std::string name = "Zn." + tag + platformSuffix(p);
    std::unique_ptr<BackendObject> o = createByName(name);
    if (!o) {
      log::warn("AssemblyCreate: no back end named \"" + name + "\"");
      return nullptr;
    }
    o->init();
    if (auto* i = dynamic_cast<I*>(o.get())) {
      o.release();
      return std::unique_ptr<I>(i);
    }
    log::warn("AssemblyCreate: \"" + name + "\" is not a back end of this manager");
    return nullptr;
  }
};

// ---- persistent-object singleton ----
template <typename T, typename I>
class MonoSingleton : public Component {
 public:
  std::string mTag;                 // the class name without "Manager"; names the back end
  std::unique_ptr<I> mInterface;    // the platform back end

  // The manager of the running engine, created on first request. Throws when no engine runs;
  // answers nullptr once the application is quitting.
  static T* Instance() {
    Engine* engine = Engine::current();
    if (!engine) throw std::logic_error(std::string(T::kClassName) + ".Instance: no engine is running");
    if (applicationIsQuitting()) {
      log::warn(std::string(T::kClassName) + ".Instance requested while the application quits");
      return nullptr;
    }
    Ref<T>& cached = cacheOf(*engine);
    if (T* t = cached.get()) return t;

    std::vector<T*> found = engine->findObjectsOfType<T>();
    if (found.size() > 1) {
      log::error("More than 1!");
      cached = found.front();
      return found.front();
    }
    if (found.size() == 1) {
      cached = found.front();
      return found.front();
    }
    const std::string name = T::kClassName;
    log::info("Instance Name: " + name);
    GameObject* obj = engine->find(name);
    if (!obj) obj = engine->createObject(name);
    T* t = obj->addComponent<T>();
    std::string tag = name;
    if (size_t at = tag.find("Manager"); at != std::string::npos) tag.erase(at, 7);
    t->mTag = tag;
    t->mInterface = SingletonInterfaceExtend::AssemblyCreate<I>(tag);
    t->init();
    engine->dontDestroyOnLoad(obj);
    cached = t;
    return t;
  }

  // Set when the application ends: no manager is created after that.
  static bool& applicationIsQuitting() {
    static bool quitting = false;
    return quitting;
  }

  // The manager's own start-up, after its back end was created.
  virtual void init() {}

 private:
  // The manager found last, one per engine: engines on other threads (`flail sim`'s workers)
  // never see each other's.
  struct Cache {
    Ref<T> manager;
  };
  static Ref<T>& cacheOf(Engine& engine) {
    if (Cache* c = engine.service<Cache>()) return c->manager;
    auto c = std::make_shared<Cache>();
    engine.setService<Cache>(c);
    return c->manager;
  }
};

}  // namespace flail::Zn

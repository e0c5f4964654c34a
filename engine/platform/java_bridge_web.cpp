// The Java bridge of the web build: there is no Java VM in a page, so the calls the game makes to
// the publisher's Java classes go to the page's JavaScript object window.flailBridge, by the same
// method names and with the same arguments (web/flail_bridge.js). The classes it stands for are
// the publisher's bridge class, the notification and system services and the current activity;
// every one of them is that one object. Answers come back as named messages through the page's
// EngineMessages.send, which calls flail_engine_message below. Argument types, signatures and the
// message queue are java_values.cpp's, as on the desktop.
#include <emscripten.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/java_bridge.h"

// An object the web build hands out: a bridged class, the activity, or a java.util.HashMap the
// game fills before passing it (a plain object on the JavaScript side).
class _jobject {
 public:
  std::vector<std::pair<std::string, std::string>> entries;
};

namespace flail {

namespace {

using nlohmann::json;

// The classes window.flailBridge answers for.
bool isBridgedClass(const std::string& name) {
  return name == "com.morvani.game.AndroidBridge" || name == "flail.engine.AndroidNotifications" ||
         name == "flail.engine.AndroidSystem";
}

bool pageHasBridge() {
  return EM_ASM_INT({ return typeof window !== 'undefined' && typeof window.flailBridge === 'object' ? 1 : 0; }) != 0;
}

// Stands for the VM pointer, so running() answers true while the page has a bridge.
JavaVM* pageVm() {
  static char marker;
  return reinterpret_cast<JavaVM*>(&marker);
}

JavaResult nothing(JavaType type) {
  JavaResult r;
  r.type = type;
  return r;
}

}  // namespace

}  // namespace flail

// window.flailBridge[method](...args): answers {"value": ...} or {"error": "..."} as JSON text in
// memory the caller frees.
EM_JS(char*, flail_bridge_call, (const char* method, const char* argsJson), {
  const name = UTF8ToString(method);
  let out;
  try {
    const b = window.flailBridge;
    if (!b || typeof b[name] !== 'function') throw new Error('window.flailBridge has no method ' + name);
    const v = b[name].apply(b, JSON.parse(UTF8ToString(argsJson)));
    out = JSON.stringify({ value: v === undefined ? null : v });
  } catch (e) {
    out = JSON.stringify({ error: String(e && e.message ? e.message : e) });
  }
  const n = lengthBytesUTF8(out) + 1;
  const p = _malloc(n);
  stringToUTF8(out, p, n);
  return p;
});

// EngineMessages.send of the page: queued for the next frame, like Java's.
extern "C" EMSCRIPTEN_KEEPALIVE void flail_engine_message(const char* object, const char* message,
                                                          const char* argument) {
  flail::JavaBridge::instance().queueMessage({object ? object : "", message ? message : "", argument ? argument : ""});
}

namespace flail {

JavaBridge& JavaBridge::instance() {
  static JavaBridge* bridge = [] {
    auto* b = new JavaBridge();
    if (pageHasBridge()) {
      // The page is the platform here, as the Java side is on a phone: reminders and the
      // system language are its answers too.
      b->vm_ = pageVm();
      b->hosted_ = true;
      JavaObject activity;
      activity.ref_ = std::make_shared<_jobject>();
      activity.className_ = "flail.engine.GameActivity";
      b->activity_ = activity;
    } else {
      log::warn("the page has no window.flailBridge: the publisher's calls are dropped");
    }
    return b;
  }();
  return *bridge;
}

void JavaBridge::start(const Options&) { throw JavaError("the web build has no Java VM (its bridge is window.flailBridge)"); }
void JavaBridge::attach(JavaVM*, jobject) {}
JNIEnv* JavaBridge::env() { return nullptr; }

JavaObject JavaBridge::findClass(const std::string& dottedName) {
  JavaObject c;
  if (!running() || !isBridgedClass(dottedName)) return c;
  c.ref_ = std::make_shared<_jobject>();
  c.className_ = dottedName;
  c.isClass_ = true;
  return c;
}

JavaObject JavaBridge::newObject(const std::string& dottedClassName, const std::vector<JavaValue>& args) {
  if (dottedClassName != "java.util.HashMap" || !args.empty())
    throw JavaError("new " + dottedClassName + signature(args, JavaType::Void) +
                    ": the web build makes only an empty java.util.HashMap");
  JavaObject m;
  m.ref_ = std::make_shared<_jobject>();
  m.className_ = dottedClassName;
  return m;
}

JavaResult JavaBridge::callStatic(const JavaObject& cls, const std::string& method, const std::vector<JavaValue>& args,
                                  JavaType result, const std::string& resultClass) {
  if (!running()) throw JavaError("Java call " + method + ": no Java VM is running");
  if (!cls || !cls.isClass()) throw JavaError("Java call " + method + ": not a class");
  return invoke(nullptr, nullptr, cls.get(), cls.className(), method, args, result, resultClass);
}

JavaResult JavaBridge::call(const JavaObject& obj, const std::string& method, const std::vector<JavaValue>& args,
                            JavaType result, const std::string& resultClass) {
  if (!running()) throw JavaError("Java call " + method + ": no Java VM is running");
  if (!obj) throw JavaError("Java call " + method + ": on no object");
  if (obj.className() == "java.util.HashMap") {
    // put(key, value) on a map the game is filling
    if (method != "put" || args.size() != 2 || args[0].kind != JavaValue::Kind::String ||
        args[1].kind != JavaValue::Kind::String)
      throw JavaError("java.util.HashMap." + method + signature(args, result, resultClass) +
                      ": the web build's map takes only put(String, String)");
    auto& entries = obj.get()->entries;
    for (auto& e : entries)
      if (e.first == args[0].s) {
        e.second = args[1].s;
        return nothing(result);
      }
    entries.emplace_back(args[0].s, args[1].s);
    return nothing(result);
  }
  return invoke(nullptr, nullptr, obj.get(), obj.className(), method, args, result, resultClass);
}

JavaResult JavaBridge::invoke(JNIEnv*, jclass, jobject, const std::string& className, const std::string& method,
                              const std::vector<JavaValue>& args, JavaType result, const std::string& resultClass) {
  const std::string what = className + "." + method + signature(args, result, resultClass);
  json list = json::array();
  for (const JavaValue& a : args) {
    switch (a.kind) {
      case JavaValue::Kind::String: list.push_back(a.s); break;
      case JavaValue::Kind::Int: list.push_back(a.i); break;
      case JavaValue::Kind::Bool: list.push_back(a.b); break;
      case JavaValue::Kind::Object: {
        json o = json::object();
        if (a.obj)
          for (const auto& [k, v] : a.obj.get()->entries) o[k] = v;
        list.push_back(o);
        break;
      }
    }
  }
  char* raw = flail_bridge_call(method.c_str(), list.dump(-1, ' ', false, json::error_handler_t::replace).c_str());
  json answer = json::parse(raw ? raw : "", nullptr, false);
  std::free(raw);
  if (!answer.is_object()) throw JavaError(what + ": the page's bridge answered no JSON");
  if (answer.contains("error")) throw JavaError(what + ": " + answer["error"].dump());
  const json& v = answer["value"];
  JavaResult r;
  r.type = result;
  switch (result) {
    case JavaType::Void: break;
    case JavaType::Int:
      if (!v.is_number_integer() || v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX)
        throw JavaError(what + ": answered " + v.dump() + ", not a 32-bit integer");
      r.i = int32_t(v.get<int64_t>());
      break;
    case JavaType::Bool:
      if (!v.is_boolean()) throw JavaError(what + ": answered " + v.dump() + ", not a boolean");
      r.b = v.get<bool>();
      break;
    case JavaType::String:
      if (v.is_null()) break;  // a null string reads as ""
      if (!v.is_string()) throw JavaError(what + ": answered " + v.dump() + ", not a string");
      r.s = v.get<std::string>();
      break;
    case JavaType::Object: throw JavaError(what + ": the page's bridge answers no Java objects");
  }
  return r;
}

}  // namespace flail

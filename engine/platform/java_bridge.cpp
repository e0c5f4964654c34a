/*
 * Loads a JVM library at run time, or adopts a VM handed in, and carries calls and strings between
 * C++ and Java over JNI. Either start() or attach() must set vm_ first; until then env() yields
 * null and calls throw. A call goes through env() for the thread's environment, then invoke(),
 * which builds the signature, converts arguments inside a local frame, runs the method and turns a
 * pending Java exception into a JavaError. Objects that outlive the frame leave through wrap() as
 * global references. In the other direction, the native send method converts its strings and
 * queues them.
 */
#include "engine/platform/java_bridge.h"

#include <dlfcn.h>

#include <cstdlib>

#include "engine/core/log.h"

#ifndef FLAIL_JVM_LIBRARY
#define FLAIL_JVM_LIBRARY ""
#endif

namespace flail {

// ---- UTF-8 <-> UTF-16 ----
std::u16string utf8ToUtf16(const std::string& s) {
  // Malformed input never stops the conversion. A bad lead byte or a missing continuation byte
  // yields one U+FFFD and advances a single byte, so decoding picks up again at the next valid
  // lead. The output never has more units than the input has bytes, so the reserve below is
  // enough.
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  const size_t n = s.size();
  auto cont = [&](size_t k) { return k < n && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80; };
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp = 0xFFFD;
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if (c >= 0xC2 && c < 0xE0 && cont(i + 1)) {
      // For example, bytes C3 A9 give 3 << 6 | 0x29 = 0xE9. Leads C0 and C1 are excluded above
      // because they could only spell overlong forms of ASCII.
      cp = char32_t(c & 0x1F) << 6 | (s[i + 1] & 0x3F);
      len = 2;
    } else if (c >= 0xE0 && c < 0xF0 && cont(i + 1) && cont(i + 2)) {
      cp = char32_t(c & 0x0F) << 12 | char32_t(s[i + 1] & 0x3F) << 6 | (s[i + 2] & 0x3F);
      len = 3;
      if (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000)) cp = 0xFFFD;  // overlong or a surrogate
    } else if (c >= 0xF0 && c < 0xF5 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
      cp = char32_t(c & 0x07) << 18 | char32_t(s[i + 1] & 0x3F) << 12 | char32_t(s[i + 2] & 0x3F) << 6 |
           (s[i + 3] & 0x3F);
      len = 4;
      // Four bytes can also spell overlong values or ones past the Unicode limit. The whole
      // sequence is consumed and becomes one U+FFFD.
      if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
    }
    i += len;
    if (cp >= 0x10000) {
      // Splits into a surrogate pair: U+1F600 minus 0x10000 is 0xF600, whose top ten bits 0x3D
      // give D83D and low ten bits 0x200 give DE00.
      cp -= 0x10000;
      out.push_back(char16_t(0xD800 + (cp >> 10)));
      out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(char16_t(cp));
    }
  }
  return out;
}

std::string utf16ToUtf8(const std::u16string& s) {
  std::string out;
  // Only a starting size: a single unit can need up to three bytes, so the string may still grow.
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t cp = s[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      // Reverses the split: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra ++i
      // skips the low half, which would otherwise be read again as a lone surrogate.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;  // a lone surrogate
    }
    if (cp < 0x80) {
      out.push_back(char(cp));
    } else if (cp < 0x800) {
      out.push_back(char(0xC0 | (cp >> 6)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      // For example, U+20AC becomes E2 82 AC: the top four bits, then two groups of six.
      out.push_back(char(0xE0 | (cp >> 12)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (cp >> 18)));
      out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

// ---- the VM (values, signatures and the message queue are in java_values.cpp) ----
namespace {

// Detaches threads this bridge attached when they end.
struct ThreadAttachment {
  // Stays null on threads that were already attached, such as Java's own, so the destructor leaves
  // those alone. env() sets it only after attaching the thread itself.
  JavaVM* vm = nullptr;
  ~ThreadAttachment() {
    if (vm) vm->DetachCurrentThread();
  }
};
thread_local ThreadAttachment tAttachment;

// Android's jni.h takes a JNIEnv** where the JDK's takes a void**.
template <class Vm>
jint attachCurrentThread(Vm* vm, JNIEnv** env) {
  // The test depends on the template parameter, so the branch that does not fit the platform's
  // jni.h is discarded instead of failing to compile.
  if constexpr (requires { vm->AttachCurrentThread(env, nullptr); })
    return vm->AttachCurrentThread(env, nullptr);
  else
    return vm->AttachCurrentThread(reinterpret_cast<void**>(env), nullptr);
}

// Runs on whichever Java thread called send. The strings are copied to UTF-8 before queueing
// because the jstring references are valid only during this call; a null one becomes an empty
// string.
void JNICALL nativeSend(JNIEnv* env, jclass, jstring object, jstring message, jstring argument) {
  JavaBridge& b = JavaBridge::instance();
  b.queueMessage({b.toUtf8(env, object), b.toUtf8(env, message), b.toUtf8(env, argument)});
}

// Pops a local frame on every way out of a call.
struct LocalFrame {
  JNIEnv* env;
  // Callers ask for 16 references plus one per argument, since each string argument creates a
  // local reference. If the push fails the constructor throws, so the destructor does not run and
  // no foreign frame is popped.
  explicit LocalFrame(JNIEnv* e, int capacity) : env(e) {
    if (env->PushLocalFrame(capacity) != 0) throw JavaError("Java local frame: out of memory");
  }
  ~LocalFrame() { env->PopLocalFrame(nullptr); }
};

}  // namespace

JavaBridge& JavaBridge::instance() {
  // Never destroyed: global references may still be released while the process exits.
  static JavaBridge* bridge = new JavaBridge();
  return *bridge;
}

void JavaBridge::start(const Options& options) {
  // Held for the whole start, so two threads cannot both pass the vm_ check and create a VM. If
  // anything below throws, vm_ stays null.
  std::lock_guard lock(startMutex_);
  if (vm_) return;

  // Tried in order, from the caller's explicit choice to the bare library name, which is left to
  // the dynamic loader's search path. The first that opens wins, and the handle is never closed
  // because the VM's code must stay mapped.
  std::vector<std::string> candidates;
  if (!options.jvmLibrary.empty()) candidates.push_back(options.jvmLibrary);
  if (const char* home = std::getenv("JAVA_HOME"); home && *home)
    candidates.push_back(std::string(home) + "/lib/server/libjvm.so");
  if (*FLAIL_JVM_LIBRARY) candidates.push_back(FLAIL_JVM_LIBRARY);
  candidates.push_back("libjvm.so");
  void* lib = nullptr;
  std::string tried;
  for (const std::string& path : candidates) {
    lib = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (lib) break;
    // dlerror() must be read before the next dlopen, which would replace the message.
    tried += "\n  " + path + ": " + dlerror();
  }
  if (!lib) throw JavaError("cannot open the Java VM library; tried:" + tried);

  using GetCreated = jint(JNICALL*)(JavaVM**, jsize, jsize*);
  using Create = jint(JNICALL*)(JavaVM**, void**, void*);
  auto getCreated = reinterpret_cast<GetCreated>(dlsym(lib, "JNI_GetCreatedJavaVMs"));
  auto create = reinterpret_cast<Create>(dlsym(lib, "JNI_CreateJavaVM"));
  if (!getCreated || !create) throw JavaError("the Java VM library has no invocation API (JNI_CreateJavaVM)");

  JavaVM* existing = nullptr;
  jsize count = 0;
  // A process that already has a VM cannot make a second, so it is adopted. Its class path and
  // options were fixed when it was created, and those passed here have no effect.
  if (getCreated(&existing, 1, &count) == JNI_OK && count > 0) {
    adoptVm(existing);
    return;
  }

  std::vector<std::string> strings;
  strings.push_back("-Djava.class.path=" + options.classPath);
  strings.push_back("-Xrs");  // the game keeps its own signal handling (Ctrl-C, SIGTERM)
  for (const std::string& o : options.vmOptions) strings.push_back(o);
  // The option array points into the buffers of `strings`, so that vector must be complete before
  // this point and stay unchanged until create() returns. Adding an entry later could move the
  // strings and leave dangling pointers.
  std::vector<JavaVMOption> vmOptions(strings.size());
  for (size_t k = 0; k < strings.size(); ++k) {
    vmOptions[k].optionString = strings[k].data();
    vmOptions[k].extraInfo = nullptr;
  }
  JavaVMInitArgs args{};
#ifdef JNI_VERSION_1_8
  args.version = JNI_VERSION_1_8;
#else
  args.version = JNI_VERSION_1_6;  // Android's jni.h stops at 1.6
#endif
  args.nOptions = jint(vmOptions.size());
  args.options = vmOptions.data();
  // An option the VM does not know makes creation fail with an error instead of being silently
  // dropped.
  args.ignoreUnrecognized = JNI_FALSE;
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  // Creation also attaches the calling thread, so env() finds it attached and does not mark it for
  // detaching.
  jint rc = create(&vm, reinterpret_cast<void**>(&env), &args);
  if (rc != JNI_OK) throw JavaError("the Java VM could not be created (JNI error " + std::to_string(rc) + ")");
  adoptVm(vm);
  log::info("Java VM started, class path " + options.classPath);
}

// May be called repeatedly: the first call adopts the VM, later ones only replace the activity,
// and a null activity leaves the current one in place. hosted_ is set only when the VM came in
// this way, not when start() already had one.
void JavaBridge::attach(JavaVM* vm, jobject activity) {
  {
    std::lock_guard lock(startMutex_);
    if (!vm_) {
      adoptVm(vm);
      hosted_ = true;
    }
  }
  JNIEnv* e = env();
  // The activity arrives as a reference owned by the caller, so wrap() takes a global one that can
  // be kept.
  if (e && activity) setActivity(wrap(e, activity, false));
}

void JavaBridge::adoptVm(JavaVM* vm) {
  // Must be set before env() is called, since env() reads it. Both callers hold startMutex_.
  vm_ = vm;
  if (JNIEnv* e = env()) registerNatives(e);
}

void JavaBridge::registerNatives(JNIEnv* e) {
  jclass cls = e->FindClass("flail/engine/EngineMessages");
  if (!cls) {
    // A failed FindClass leaves an exception pending, and most JNI functions must not be called
    // until it is cleared. Only messages from Java need this class, so its absence is logged and
    // outgoing calls still work.
    e->ExceptionClear();
    log::warn("Java class flail.engine.EngineMessages is missing: answers from Java cannot reach the game");
    return;
  }
  // Name and descriptor must match the Java declaration exactly: three strings in, nothing out.
  // Changing the parameters of nativeSend means changing both this descriptor and the Java class.
  JNINativeMethod m{const_cast<char*>("send"),
                    const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
                    reinterpret_cast<void*>(&nativeSend)};
  if (e->RegisterNatives(cls, &m, 1) != 0) {
    std::string why = describeException(e);
    log::warn("EngineMessages.send could not be bound: " + why);
  }
  e->DeleteLocalRef(cls);
}

// A JNIEnv belongs to one thread, so it is looked up on each call and must not be stored or handed
// to another thread.
JNIEnv* JavaBridge::env() {
  if (!vm_) return nullptr;
  JNIEnv* e = nullptr;
  jint rc = vm_->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
  if (rc == JNI_OK) return e;
  if (rc != JNI_EDETACHED) return nullptr;
  if (attachCurrentThread(vm_, &e) != JNI_OK) return nullptr;
  // Arms the thread-local destructor, because a native thread has to detach from the VM before it
  // ends.
  tAttachment.vm = vm_;
  return e;
}

// Takes the pending exception and leaves none behind. It has to be cleared before toString can be
// called; if that lookup or call fails in turn, the generic text is returned.
std::string JavaBridge::describeException(JNIEnv* e) {
  jthrowable t = e->ExceptionOccurred();
  if (!t) return "no exception";
  e->ExceptionClear();
  std::string text = "a Java exception";
  jclass throwable = e->FindClass("java/lang/Throwable");
  if (throwable) {
    jmethodID toString = e->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
    if (toString) {
      auto s = static_cast<jstring>(e->CallObjectMethod(t, toString));
      if (!e->ExceptionCheck() && s) text = toUtf8(e, s);
      e->ExceptionClear();
      if (s) e->DeleteLocalRef(s);
    }
    e->DeleteLocalRef(throwable);
  }
  e->ExceptionClear();
  e->DeleteLocalRef(t);
  return text;
}

// Makes a global reference and records the class name. The local reference stays the caller's to
// release, and a null one gives an empty JavaObject.
JavaObject JavaBridge::wrap(JNIEnv* e, jobject local, bool isClass) {
  JavaObject o;
  if (!local) return o;
  jobject global = e->NewGlobalRef(local);
  JavaVM* vm = vm_;
  // The last copy may be dropped on a different thread from the one that made it, so the deleter
  // captures the VM and asks for the current thread's environment instead of keeping `e`.
  o.ref_ = std::shared_ptr<_jobject>(global, [vm](jobject g) {
    JNIEnv* env = nullptr;
    if (vm && vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK && env) env->DeleteGlobalRef(g);
  });
  o.isClass_ = isClass;
  // The class name: Class.getName() of the class itself, or of the object's class.
  jclass cls = isClass ? static_cast<jclass>(e->NewLocalRef(local)) : e->GetObjectClass(local);
  jclass classClass = e->FindClass("java/lang/Class");
  if (cls && classClass) {
    jmethodID getName = e->GetMethodID(classClass, "getName", "()Ljava/lang/String;");
    if (getName) {
      auto name = static_cast<jstring>(e->CallObjectMethod(cls, getName));
      if (!e->ExceptionCheck() && name) o.className_ = toUtf8(e, name);
      if (name) e->DeleteLocalRef(name);
    }
  }
  // The name is optional: if looking it up raised an exception, className_ stays empty and the
  // reference is still returned.
  e->ExceptionClear();
  if (classClass) e->DeleteLocalRef(classClass);
  if (cls) e->DeleteLocalRef(cls);
  return o;
}

JavaObject JavaBridge::findClass(const std::string& dottedName) {
  JNIEnv* e = env();
  if (!e) return {};
  // FindClass wants slashes, so java.util.HashMap becomes java/util/HashMap. The loadClass
  // fallback below takes the dotted name unchanged.
  std::string slashed = dottedName;
  for (char& c : slashed)
    if (c == '.') c = '/';
  jclass cls = e->FindClass(slashed.c_str());
  if (cls) {
    JavaObject o = wrap(e, cls, true);
    e->DeleteLocalRef(cls);
    return o;
  }
  e->ExceptionClear();
  // A thread the VM did not start sees only the system classes; the application's own classes
  // come through the activity's class loader.
  JavaObject act = activity();
  if (!act) return {};
  try {
    JavaResult actClass = call(act, "getClass", {}, JavaType::Object, "java.lang.Class");
    if (!actClass.obj) return {};
    JavaResult cl = call(actClass.obj, "getClassLoader", {}, JavaType::Object, "java.lang.ClassLoader");
    if (!cl.obj) return {};
    JavaResult found = call(cl.obj, "loadClass", {JavaValue(dottedName)}, JavaType::Object, "java.lang.Class");
    // invoke() wraps each object result as an ordinary object. Without this flag callStatic()
    // would reject the class.
    if (found.obj) found.obj.isClass_ = true;
    return found.obj;
  } catch (const JavaError&) {
    // A class the loader cannot find raises a Java exception, which invoke() turned into a
    // JavaError; here it becomes the empty result callers test for.
    return {};
  }
}

JavaObject JavaBridge::newObject(const std::string& dottedClassName, const std::vector<JavaValue>& args) {
  JNIEnv* e = env();
  if (!e) throw JavaError("new " + dottedClassName + ": no Java VM is running");
  JavaObject cls = findClass(dottedClassName);
  if (!cls) throw JavaError("new " + dottedClassName + ": no such Java class");
  LocalFrame frame(e, 16 + int(args.size()));
  // Constructors are looked up as <init> with a void result, so arguments ("a", 3) give
  // (Ljava/lang/String;I)V. The lookup matches descriptors exactly: a parameter declared as a
  // supertype needs as() on the argument.
  std::string sig = signature(args, JavaType::Void);
  jmethodID ctor = e->GetMethodID(static_cast<jclass>(cls.get()), "<init>", sig.c_str());
  if (!ctor) throw JavaError("new " + dottedClassName + sig + ": " + describeException(e));
  std::vector<jvalue> values = javaArguments(e, args);
  jobject o = e->NewObjectA(static_cast<jclass>(cls.get()), ctor, values.data());
  if (!o || e->ExceptionCheck()) throw JavaError("new " + dottedClassName + sig + ": " + describeException(e));
  // wrap() finishes before the frame's destructor runs, so the local reference is still valid when
  // the global one is made.
  return wrap(e, o, false);
}

JavaResult JavaBridge::callStatic(const JavaObject& cls, const std::string& method, const std::vector<JavaValue>& args,
                                  JavaType result, const std::string& resultClass) {
  JNIEnv* e = env();
  if (!e) throw JavaError("Java call " + method + ": no Java VM is running");
  // The reference is about to be cast to jclass, and JNI does not define what happens if it is
  // some other object.
  if (!cls || !cls.isClass()) throw JavaError("Java call " + method + ": not a class");
  return invoke(e, static_cast<jclass>(cls.get()), nullptr, cls.className(), method, args, result, resultClass);
}

JavaResult JavaBridge::call(const JavaObject& obj, const std::string& method, const std::vector<JavaValue>& args,
                            JavaType result, const std::string& resultClass) {
  JNIEnv* e = env();
  if (!e) throw JavaError("Java call " + method + ": no Java VM is running");
  if (!obj) throw JavaError("Java call " + method + ": on no object");
  // The null class tells invoke() to make an instance call. A class object is accepted here too
  // and then runs methods of java.lang.Class itself, as findClass() does with getClassLoader.
  return invoke(e, nullptr, obj.get(), obj.className(), method, args, result, resultClass);
}

JavaResult JavaBridge::invoke(JNIEnv* e, jclass cls, jobject obj, const std::string& className,
                              const std::string& method, const std::vector<JavaValue>& args, JavaType result,
                              const std::string& resultClass) {
  const std::string sig = signature(args, result, resultClass);
  const std::string what = className + "." + method + sig;
  // Covers everything local that the call creates: string arguments, the object's class and the
  // returned reference. They are released on return and on throw alike.
  LocalFrame frame(e, 16 + int(args.size()));
  jmethodID id = nullptr;
  if (cls) {
    id = e->GetStaticMethodID(cls, method.c_str(), sig.c_str());
  } else {
    jclass oc = e->GetObjectClass(obj);
    id = e->GetMethodID(oc, method.c_str(), sig.c_str());
  }
  // describeException() also clears the pending NoSuchMethodError, so the thread can go on using
  // JNI after the throw.
  if (!id) throw JavaError("Java method " + what + " is missing: " + describeException(e));

  std::vector<jvalue> values = javaArguments(e, args);
  const jvalue* v = values.data();
  JavaResult r;
  r.type = result;
  jobject ret = nullptr;
  switch (result) {
    case JavaType::Void:
      cls ? e->CallStaticVoidMethodA(cls, id, v) : e->CallVoidMethodA(obj, id, v);
      break;
    case JavaType::Int:
      r.i = cls ? e->CallStaticIntMethodA(cls, id, v) : e->CallIntMethodA(obj, id, v);
      break;
    case JavaType::Bool:
      r.b = (cls ? e->CallStaticBooleanMethodA(cls, id, v) : e->CallBooleanMethodA(obj, id, v)) == JNI_TRUE;
      break;
    case JavaType::String:
    case JavaType::Object:
      ret = cls ? e->CallStaticObjectMethodA(cls, id, v) : e->CallObjectMethodA(obj, id, v);
      break;
  }
  // Must come before `ret` is used, since a call that raised has no meaningful return value.
  if (e->ExceptionCheck()) throw JavaError("Java method " + what + " raised " + describeException(e));
  if (result == JavaType::String && ret) r.s = toUtf8(e, static_cast<jstring>(ret));
  if (result == JavaType::Object && ret) r.obj = wrap(e, ret, false);
  return r;
}

std::vector<jvalue> JavaBridge::javaArguments(JNIEnv* e, const std::vector<JavaValue>& args) {
  std::vector<jvalue> values(args.size() + 1);
  for (size_t k = 0; k < args.size(); ++k) {
    const JavaValue& a = args[k];
    switch (a.kind) {
      // Each new string is a local reference that nobody deletes one by one, so callers push a
      // LocalFrame first. The union member written here has to agree with the descriptor that
      // signature() derives from the same argument.
      case JavaValue::Kind::String: values[k].l = newString(e, a.s); break;
      case JavaValue::Kind::Int: values[k].i = a.i; break;
      case JavaValue::Kind::Bool: values[k].z = a.b ? JNI_TRUE : JNI_FALSE; break;
      // Borrowed, not copied: `args` must stay alive until the Java call has returned.
      case JavaValue::Kind::Object: values[k].l = a.obj.get(); break;
    }
  }
  return values;
}

jstring JavaBridge::newString(JNIEnv* e, const std::string& utf8) {
  std::u16string u = utf8ToUtf16(utf8);
  // The length is passed explicitly, so a NUL inside the text does not cut it short. It counts
  // UTF-16 units, and a character outside the BMP counts as two.
  return e->NewString(reinterpret_cast<const jchar*>(u.data()), jsize(u.size()));
}

std::string JavaBridge::toUtf8(JNIEnv* e, jstring s) {
  if (!s) return {};
  jsize n = e->GetStringLength(s);
  std::u16string u(size_t(n), u'\0');
  // Copies into our own buffer, so there is no pinned Java memory to release afterwards.
  if (n > 0) e->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(u.data()));
  return utf16ToUtf8(u);
}

// ---- messages ----
}  // namespace flail

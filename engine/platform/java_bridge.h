#pragma once
// The Java bridge: calls from the game into Java code and named messages from Java back to the
// game's scene objects.
//
// There is one Java VM per process. On the desktop `start()` creates it through the invocation
// API (the JVM library is opened at run time, so a game that never asks for Java needs none); on
// Android the VM and the current activity are handed over with `attach()`.
//
// Calls: static methods of a class and instance methods of an object (the current activity),
// with strings, 32-bit ints, booleans and Java objects as arguments, and a typed result: nothing,
// int, bool, string or object. The JNI signature is derived from the argument values and the
// result type: a string is java.lang.String, an int is `int`, a bool is `boolean`, an object is
// its own run-time class — unless the argument says otherwise with `as()`. A Java exception
// raised by a call (a missing method included) is cleared on the Java side and thrown here as a
// JavaError naming the class, the method and the signature.
//
// Messages: Java calls the native `flail.engine.EngineMessages.send(object, message, argument)`
// from any thread. The message is queued; the engine's main loop takes the queue at the start of
// each frame (Platform::beginFrame) and sends every message by name to the first active object
// of that name. So an answer arrives one frame after it was sent at the earliest.
//
// Strings cross the border as UTF-16 (not JNI's modified UTF-8), so every character, including
// those outside the Basic Multilingual Plane and NUL, arrives as it was.
#ifdef __EMSCRIPTEN__
// The web build has no Java VM: the same interface reaches the page's window.flailBridge
// (java_bridge_web.cpp), so these stand for the JNI types the declarations below name.
class _jobject;
using jobject = _jobject*;
using jclass = jobject;
using jstring = jobject;
struct JNIEnv_;
using JNIEnv = JNIEnv_;
struct JavaVM_;
using JavaVM = JavaVM_;
union jvalue;
#else
#include <jni.h>
#endif

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace flail {

class JavaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A global reference to a Java object or class; empty when it refers to nothing. Copies share the
// reference, which is released with the last copy.
class JavaObject {
 public:
  JavaObject() = default;
  jobject get() const { return ref_ ? ref_.get() : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  // The run-time class in dotted form ("java.util.HashMap"); for a class object, the class itself.
  const std::string& className() const { return className_; }
  bool isClass() const { return isClass_; }

 private:
  friend class JavaBridge;
  std::shared_ptr<_jobject> ref_;
  std::string className_;
  bool isClass_ = false;
};

// The Java type of a result.
enum class JavaType { Void, Int, Bool, String, Object };

// One argument of a call.
struct JavaValue {
  enum class Kind { String, Int, Bool, Object } kind = Kind::Int;
  std::string s;
  int32_t i = 0;
  bool b = false;
  JavaObject obj;
  std::string descriptor;  // the JNI type descriptor the method declares ("" = from the value)

  JavaValue(const char* v) : kind(Kind::String), s(v) {}
  JavaValue(std::string v) : kind(Kind::String), s(std::move(v)) {}
  JavaValue(int32_t v) : kind(Kind::Int), i(v) {}
  JavaValue(bool v) : kind(Kind::Bool), b(v) {}
  JavaValue(JavaObject v) : kind(Kind::Object), obj(std::move(v)) {}
  // The same value passed as the declared parameter type, e.g. as("java.lang.Object").
  JavaValue as(const std::string& dottedClassName) const;
  std::string typeDescriptor() const;
};

struct JavaResult {
  JavaType type = JavaType::Void;
  int32_t i = 0;
  bool b = false;
  std::string s;  // a null string reads as ""
  JavaObject obj;
};

// A message from Java for a named scene object.
struct JavaMessage {
  std::string object;
  std::string message;
  std::string argument;
};

class JavaBridge {
 public:
  struct Options {
    std::string classPath;                 // the -Djava.class.path value
    std::vector<std::string> vmOptions;    // further -X / -D options
    std::string jvmLibrary;                // "" = $JAVA_HOME's, else the one found at build time
  };

  // The process's bridge (created on first use; it holds no VM until started or attached).
  static JavaBridge& instance();

  // Creates the process's Java VM, or adopts one that already runs in the process. Throws
  // JavaError when the JVM library cannot be opened or the VM cannot be created. A second call
  // does nothing (a VM cannot be created twice in one process).
  void start(const Options& options);
  // Android: adopts the VM that loaded the game and the current activity (may be null). Called
  // by the game library's JNI_OnLoad (the VM) and by the activity (itself).
  void attach(JavaVM* vm, jobject activity);
  bool running() const { return vm_ != nullptr; }
  // Whether the game runs inside a Java VM that loaded it (the Android path, through attach()),
  // rather than having started one itself: then the platform's services (reminders, the system
  // language) are the Java side's.
  bool hosted() const { return hosted_; }

  // The JNI environment of the calling thread, attaching the thread when needed; nullptr
  // without a VM.
  JNIEnv* env();

  // A class by dotted name; empty when the class does not exist (nothing is thrown).
  JavaObject findClass(const std::string& dottedName);
  // A new object through the class's constructor with these arguments. Throws JavaError.
  JavaObject newObject(const std::string& dottedClassName, const std::vector<JavaValue>& args = {});

  // The application's current activity; empty when there is none.
  JavaObject activity() const;
  void setActivity(JavaObject activity);

  // Calls. `cls` must be a class from findClass, `obj` an object. Throws JavaError on a Java
  // exception (the method missing, or raising), and when no VM runs.
  // An object result is declared as `resultClass` (dotted) in the method's signature.
  JavaResult callStatic(const JavaObject& cls, const std::string& method, const std::vector<JavaValue>& args,
                        JavaType result = JavaType::Void, const std::string& resultClass = "java.lang.Object");
  JavaResult call(const JavaObject& obj, const std::string& method, const std::vector<JavaValue>& args,
                  JavaType result = JavaType::Void, const std::string& resultClass = "java.lang.Object");
  // "(Ljava/lang/String;II)Z"
  static std::string signature(const std::vector<JavaValue>& args, JavaType result,
                               const std::string& resultClass = "java.lang.Object");

  // Java strings from and to UTF-8 (invalid UTF-8 becomes U+FFFD).
  jstring newString(JNIEnv* env, const std::string& utf8);
  std::string toUtf8(JNIEnv* env, jstring s);

  // ---- messages from Java ----
  // Thread-safe; called by the native method and by anyone who wants a message on the next frame.
  void queueMessage(JavaMessage m);
  // The queued messages, oldest first; the queue is emptied.
  std::vector<JavaMessage> takeMessages();

 private:
  JavaBridge() = default;
  void adoptVm(JavaVM* vm);
  void registerNatives(JNIEnv* env);
  JavaObject wrap(JNIEnv* env, jobject local, bool isClass);
  std::string describeException(JNIEnv* env);
  // The arguments of a call as JNI takes them (one slot more, so the array is never empty).
  std::vector<jvalue> javaArguments(JNIEnv* env, const std::vector<JavaValue>& args);
  JavaResult invoke(JNIEnv* env, jclass cls, jobject obj, const std::string& className, const std::string& method,
                    const std::vector<JavaValue>& args, JavaType result, const std::string& resultClass);

  JavaVM* vm_ = nullptr;
  bool hosted_ = false;
  mutable std::mutex activityMutex_;
  JavaObject activity_;
  std::mutex queueMutex_;
  std::vector<JavaMessage> queue_;
  std::mutex startMutex_;
};

// UTF-8 <-> UTF-16 (exposed for tests).
std::u16string utf8ToUtf16(const std::string& s);
std::string utf16ToUtf8(const std::u16string& s);

}  // namespace flail

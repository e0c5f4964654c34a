/*
 * Runs JSON commands against a live Game and answers each with a JSON object. runDrive takes them
 * from a stream and runDriveCheck from a script whose expected answers it compares; both go
 * through parseCommand and Driver::handle, which finds the command in the kCommands table and
 * calls its function. The functions report a problem by throwing, and handle turns that into an
 * answer with "ok" false, so one bad command does not end the session. Commands share the state of
 * the one Game, so their order matters: input set by one is there when a later "frames" runs the
 * game.
 */
#include "app/drive.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <limits>
#include <thread>

#include "app/game.h"
#include "app/online.h"
#include "engine/net/fingerprint.h"
#include "app/replay.h"
#include "engine/core/clock.h"
#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/core/utf8_check.h"
#include "engine/input/input.h"
#include "engine/store/prefs.h"
#include "engine/ui/ui_system.h"

namespace flail {

using json = nlohmann::json;

namespace {

// A bad command: answered as {"ok":false,"error":...}.
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The reference points into `cmd` and is good only as long as that value lives.
const json& need(const json& cmd, const char* key) {
  auto it = cmd.find(key);
  if (it == cmd.end()) throw CommandError(std::string("missing \"") + key + "\"");
  return *it;
}

std::string needString(const json& cmd, const char* key) {
  const json& v = need(cmd, key);
  if (!v.is_string()) throw CommandError(std::string("\"") + key + "\" must be a string");
  return v.get<std::string>();
}

// Takes integers and fractions alike; callers that need a whole number use needWhole instead.
double needNumber(const json& cmd, const char* key) {
  const json& v = need(cmd, key);
  if (!v.is_number()) throw CommandError(std::string("\"") + key + "\" must be a number");
  return v.get<double>();
}

// A number that must fit a float (a position, an axis): beyond it would become infinity.
float needFloat(const json& cmd, const char* key) {
  // needNumber has proven that the key exists, which the const cmd[key] in the message below
  // relies on.
  double d = needNumber(cmd, key);
  if (!fitsFloat(d)) throw CommandError(std::string("\"") + key + "\" is beyond float range: " + shownValue(cmd[key]));
  return float(d);
}

// A whole number within [lo, hi]; written as an integer or as a number with no fraction (1e3).
int64_t wholeNumber(const json& v, const char* what, int64_t lo, int64_t hi) {
  // Builds the error and leaves the throw to the caller, so the compiler sees each branch end in a
  // throw or a return.
  auto refuse = [&] {
    return CommandError(std::string(what) + " must be a whole number from " + std::to_string(lo) + " to " +
                        std::to_string(hi) + ", got " + shownValue(v));
  };
  // Comes before the signed test because is_number_integer is true for unsigned values too, and
  // the parser stores a whole number without a minus sign as unsigned.
  if (v.is_number_unsigned()) {
    // Compared as unsigned: 18446744073709551615 turned into int64 first would become -1 and slip
    // under the upper limit.
    if (v.get<uint64_t>() > uint64_t(hi)) throw refuse();
    return int64_t(v.get<uint64_t>());
  }
  if (v.is_number_integer()) {
    int64_t x = v.get<int64_t>();
    if (x < lo || x > hi) throw refuse();
    return x;
  }
  // 1e3 arrives here and gives 1000; 2.5 is refused because its floor differs.
  if (v.is_number_float()) {
    double d = v.get<double>();
    // Compared as doubles before any conversion: a double beyond int64 converts with undefined behaviour.
    if (!(d >= double(lo) && d <= double(hi)) || std::floor(d) != d) throw refuse();
    return int64_t(d);
  }
  throw refuse();
}

// The key goes into the message in quotes, as in: "n" must be a whole number from 0 to 10000000.
int64_t needWhole(const json& cmd, const char* key, int64_t lo, int64_t hi) {
  return wholeNumber(need(cmd, key), (std::string("\"") + key + "\"").c_str(), lo, hi);
}

bool needBool(const json& cmd, const char* key) {
  const json& v = need(cmd, key);
  if (!v.is_boolean()) throw CommandError(std::string("\"") + key + "\" must be true or false");
  return v.get<bool>();
}

// Commands are shallow: a deeper value is refused while it is read, before anything walks it
// recursively (printing it, comparing it, copying it).
constexpr int kMaxCommandDepth = 64;

// A page's commands run on the browser's one thread, between the socket's messages.
#ifdef __EMSCRIPTEN__
constexpr bool kDriveOnWeb = true;
#else
// Sets the default of "wait" in onlineFrames, which also refuses a waiting command where this is
// true.
constexpr bool kDriveOnWeb = false;
#endif

// Lets a field's setter turn a path or a template's name in the JSON into an object of this
// engine. It holds a plain reference, so it must not outlive the engine; componentField makes one
// just for the length of a write.
class EngineResolver : public RefResolver {
 public:
  explicit EngineResolver(Engine& e) : e_(e) {}
  GameObject* object(const std::string& path) override { return e_.findPath(path); }
  GameObject* templateRoot(const std::string& name) override { return e_.templateRoot(name); }

 private:
  Engine& e_;
};

// Throws when nothing is there, so callers may use the result without a null test.
GameObject* objectAt(Engine& engine, const json& cmd) {
  std::string path = needString(cmd, "path");
  GameObject* o = engine.findPath(path);
  if (!o) throw CommandError("no object at path \"" + path + "\"");
  return o;
}

json vec(Vec3 v) { return json::array({v.x, v.y, v.z}); }

// With two numbers the z comes from `fallback`, the value the field has now: [3, 4] written to a
// position at z -10 gives (3, 4, -10).
Vec3 toVec3(const json& v, Vec3 fallback, const std::string& field) {
  // Size and types are tested before any element is converted, so the reads below cannot meet a
  // missing or non-numeric one.
  if (!v.is_array() || v.size() < 2 || v.size() > 3 || !v[0].is_number() || !v[1].is_number() ||
      (v.size() == 3 && !v[2].is_number()))
    throw CommandError("Transform." + field + ": expected [x, y] or [x, y, z], got " + shownValue(v));
  for (const json& x : v)
    if (!fitsFloat(x.get<double>())) throw CommandError("Transform." + field + " is beyond float range: " + shownValue(v));
  return {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : fallback.z};
}

// A null `value` means read. A write falls through to the same return, so the answer is what the
// transform reports afterwards, not an echo of the request.
json transformField(GameObject* o, const std::string& field, const json* value) {
  Transform& t = o->transform();
  if (field == "position") {
    if (value) t.setPosition(toVec3(*value, t.position(), field));
    return vec(t.position());
  }
  if (field == "localPosition") {
    if (value) t.setLocalPosition(toVec3(*value, t.localPosition(), field));
    return vec(t.localPosition());
  }
  if (field == "rotation" || field == "localRotation") {
    if (value) {
      if (!value->is_number()) throw CommandError("rotation must be a number of degrees");
      if (!fitsFloat(value->get<double>())) throw CommandError("rotation is beyond float range: " + shownValue(*value));
      // The two names share their checks and differ only here: one writes the world angle, the
      // other the angle relative to the parent.
      field == "rotation" ? t.setRotation(value->get<float>()) : t.setLocalRotation(value->get<float>());
    }
    return field == "rotation" ? t.rotation() : t.localRotation();
  }
  // Both names mean the local scale; the scale in the world can only be read, as lossyScale.
  if (field == "scale" || field == "localScale") {
    if (value) t.setLocalScale(toVec3(*value, t.localScale(), field));
    return vec(t.localScale());
  }
  if (field == "lossyScale") {
    if (value) throw CommandError("Transform.lossyScale is read-only");
    return vec(t.lossyScale());
  }
  throw CommandError("Transform has no field \"" + field +
                     "\" (position, localPosition, rotation, localRotation, scale, lossyScale)");
}

json objectField(GameObject* o, const std::string& field, const json* value) {
  // Dereferences `value`, so it may be called only on a write.
  auto text = [&](const char* what) {
    if (!value->is_string()) throw CommandError(std::string("GameObject.") + what + " must be a string");
    return value->get<std::string>();
  };
  if (field == "name") {
    if (value) o->setName(text("name"));
    return o->name();
  }
  if (field == "tag") {
    if (value) o->setTag(text("tag"));
    return o->tag();
  }
  if (field == "active") {
    if (value) {
      if (!value->is_boolean()) throw CommandError("GameObject.active must be true or false");
      o->setActive(value->get<bool>());
    }
    // The object's own switch. Under an inactive parent it can read true while activeInHierarchy
    // reads false.
    return o->activeSelf();
  }
  if (field == "activeInHierarchy") {
    if (value) throw CommandError("GameObject.activeInHierarchy is read-only");
    return o->activeInHierarchy();
  }
  throw CommandError("GameObject has no field \"" + field + "\" (name, tag, active, activeInHierarchy)");
}

// Reads or writes one field by name. "Transform" and "GameObject" are taken first and served by
// their own functions; other names go through the component's type information.
json componentField(Engine& engine, GameObject* o, const std::string& type, const std::string& field,
                    const json* value) {
  if (type == "Transform") return transformField(o, field, value);
  if (type == "GameObject") return objectField(o, field, value);
  Component* c = o->getComponent(type);
  // The error lists the components that are there, so a misspelt name can be corrected from the
  // answer alone.
  if (!c) {
    std::string have;
    for (auto& comp : o->components()) have += (have.empty() ? "" : ", ") + comp->typeName();
    throw CommandError("object \"" + o->path() + "\" has no component " + type +
                       (have.empty() ? " (it has none)" : " (it has " + have + ")"));
  }
  const FieldInfo* f = c->type().field(field);
  if (!f) {
    std::string names;
    for (auto& fi : c->type().fields) names += (names.empty() ? "" : ", ") + fi.name;
    throw CommandError(type + " has no field \"" + field + "\"" + (names.empty() ? "" : " (fields: " + names + ")"));
  }
  if (value) {
    EngineResolver resolver(engine);
    // A setter's own error lacks the place, so it is thrown again with the component and field in
    // front.
    try {
      f->set(*c, *value, resolver);
    } catch (const FieldError& e) {
      throw CommandError(type + "." + field + ": " + e.what());
    }
  }
  // Read back from the component after a write, so a value the setter changed shows in the answer.
  return f->get(*c);
}

// Picks the argument's type from how the JSON is written: 2 becomes an int, 2.0 a float,
// {"object": path} an object. A missing or null "arg" gives an empty argument.
MessageArg toArg(const json& cmd, Engine& engine) {
  auto it = cmd.find("arg");
  if (it == cmd.end() || it->is_null()) return {};
  const json& a = *it;
  if (a.is_boolean()) return MessageArg(a.get<bool>());
  // Must stand before the is_number test below, which is also true for integers and would turn
  // them into floats.
  if (a.is_number_integer()) return MessageArg(int(wholeNumber(a, "\"arg\"", INT32_MIN, INT32_MAX)));
  if (a.is_number()) {
    if (!fitsFloat(a.get<double>())) throw CommandError("\"arg\" is beyond float range: " + shownValue(a));
    return MessageArg(a.get<float>());
  }
  if (a.is_string()) return MessageArg(a.get<std::string>());
  if (a.is_object() && a.contains("object") && a["object"].is_string()) {
    std::string path = a["object"].get<std::string>();
    GameObject* o = engine.findPath(path);
    if (!o) throw CommandError("no object at path \"" + path + "\" for the argument");
    return MessageArg(o);
  }
  throw CommandError("\"arg\" must be a number, bool, string or {\"object\": path}");
}

// The value with every string's stray bytes written as \xHH (answers are a few levels deep).
json escaped(const json& v) {
  // Builds a copy and recurses into arrays and objects; numbers, booleans and null come back
  // unchanged.
  if (v.is_string()) return utf8::escapeInvalid(v.get_ref<const std::string&>());
  if (v.is_array()) {
    json out = json::array();
    for (const json& x : v) out.push_back(escaped(x));
    return out;
  }
  if (v.is_object()) {
    json out = json::object();
    // Keys are cleaned as well, since a stray byte in a key stops the value from printing just as
    // one in a string does.
    for (auto it = v.begin(); it != v.end(); ++it) out[utf8::escapeInvalid(it.key())] = escaped(*it);
    return out;
  }
  return v;
}

// Error texts can quote raw input, so they are escaped here and the answer can be written as JSON.
json failure(const std::string& what) { return {{"ok", false}, {"error", utf8::escapeInvalid(what)}}; }

}  // namespace

// Throws CommandError for text that is not a command. The depth error raised inside the callback
// is not a JSON library exception, so it passes both handlers with its own message.
json parseCommand(const std::string& line) {
  // Refused while reading: deeper nesting than a command has (the reader itself keeps no call
  // stack, but printing or comparing the value would), and numbers a double cannot hold.
  json::parser_callback_t check = [](int depth, json::parse_event_t event, json&) {
    // The outermost object starts at depth 0, so 64 nested levels are accepted and the 65th is
    // refused as it opens.
    if (depth >= kMaxCommandDepth &&
        (event == json::parse_event_t::object_start || event == json::parse_event_t::array_start))
      throw CommandError("not a command: nested deeper than " + std::to_string(kMaxCommandDepth) + " levels");
    // True keeps the value just read; false would make the parser drop it.
    return true;
  };
  try {
    return json::parse(line, check);
  } catch (const json::out_of_range& e) {  // 1e400
    // The out_of_range handler must come before the general one, its base class, or it would not
    // be reached.
    throw CommandError(std::string("not JSON: a number out of range (") + e.what() + ")");
  } catch (const json::exception& e) {  // its text may quote the bytes it stopped at
    throw CommandError(std::string("not JSON: ") + e.what());
  }
}

// A line that does not parse gets a failure answer, like a command that fails, so the caller has
// no exception to handle.
json Driver::handleLine(const std::string& line) {
  json cmd;
  try {
    cmd = parseCommand(line);
  } catch (const std::exception& e) {
    return failure(e.what());
  }
  return handle(cmd);
}

// Runs one parsed command and turns whatever it throws into a failure answer.
json Driver::handle(const json& cmd) {
  std::string name;
  // Worked out before the try block so that the handlers can use it: a wrong scene name answers
  // with "load: no scene named ...". It stays empty when the command has no usable name.
  if (cmd.is_object() && cmd.contains("cmd") && cmd["cmd"].is_string()) name = cmd["cmd"].get<std::string>() + ": ";
  try {
    if (!cmd.is_object()) throw CommandError("a command is a JSON object with \"cmd\"");
    json answer = dispatch(cmd);
    // Needs the command's result to be an object, which is why commands with nothing to tell
    // return json::object() and not a plain value.
    answer["ok"] = true;
    // A value read back may hold bytes that are not UTF-8 (a damaged profile, a typed text);
    // such an answer cannot be written as JSON, so it is refused here, naming the bytes.
    try {
      (void)answer.dump();
    } catch (const json::type_error&) {
      // Removed first, so the quoted answer does not show "ok": true inside an error.
      answer.erase("ok");
      throw CommandError("the answer holds text that is not UTF-8 (its bytes shown as \\xHH): " + escaped(answer).dump());
    }
    return answer;
  } catch (const std::exception& e) {
    return failure(name + e.what());
  } catch (...) {
    // Catches what does not derive from std::exception, so that cannot end the session either.
    return failure(name + "failed with an unknown error");
  }
}

namespace {

// The screen point of a pointer or touch command: "path" (the centre of an on-screen control's
// rectangle, or where an object's world position shows on the screen) or "x", "y" in "space"
// "screen" (default) or "world".
Vec2 screenPoint(Game& game, const json& cmd) {
  // "path" wins over "x" and "y" when both are given. An object with a UI node answers with its
  // rectangle's centre; otherwise its world position is projected to the screen.
  if (cmd.contains("path")) {
    GameObject* o = objectAt(game.engine(), cmd);
    if (UiSystem* ui = UiSystem::of(game.engine()))
      if (auto node = ui->nodeOf(o)) return node->screenRect.center();
    return game.worldToScreen(o->transform().position().xy());
  }
  Vec2 p{needFloat(cmd, "x"), needFloat(cmd, "y")};
  // Read only for plain coordinates, so a "space" beside a "path" has no effect and is not
  // checked.
  std::string space = cmd.contains("space") ? needString(cmd, "space") : "screen";
  if (space == "world") return game.worldToScreen(p);
  if (space != "screen") throw CommandError("\"space\" must be \"world\" or \"screen\"");
  return p;
}

json onlineReport(const OnlinePlay& o) {
  // Indexed by the phase's number, so the order must follow the enum's; a new phase needs its name
  // here.
  static const char* const phases[] = {"idle", "connecting", "waiting", "playing"};
  const OnlinePlay::Report& r = o.report();
  return {{"phase", phases[int(o.phase())]}, {"status", o.status()}, {"seat", r.seat}, {"frames", r.frames},
          {"waits", r.waits}, {"longestWait", r.longestWait}, {"hashesCompared", r.hashesCompared},
          {"arena", r.arena}, {"scene", r.scene}, {"rounds", r.rounds}, {"end", r.end},
          {"build", net::describeFingerprint()}};
}

// "a, b, c": the names of a table's rows, for a message.
template <typename Rows>
std::string namesOf(const Rows& rows) {
  std::string out;
  for (const auto& r : rows) out += (out.empty() ? "" : ", ") + std::string(r.first);
  return out;
}

json replaySave(Game& game, const json& cmd) {
  std::string file = needString(cmd, "file");
  if (!game.recorder()) throw CommandError("this session records nothing");
  // The target is examined before writing, so a problem found there is answered with its reason
  // and the file is left alone.
  if (std::string why = replayTargetProblem(file, true); !why.empty())
    throw CommandError("\"file\" " + utf8::forMessage(file, 400) + ": " + why);
  const Replay& r = game.recorder()->current();
  writeReplay(r, file);
  return {{"file", file}, {"frames", r.fight.frames.size()}, {"scene", r.scene()}};
}

json load(Game& game, const json& cmd) {
  Engine& engine = game.engine();
  std::string scene = needString(cmd, "scene");
  // Checked up front, so an unknown name is answered as an error while the current scene stays
  // loaded.
  if (!engine.content() || !engine.content()->hasScene(scene)) throw CommandError("no scene named \"" + scene + "\"");
  engine.loadSceneNow(scene);
  return {{"scene", engine.sceneName()}};
}

// Steps the game n times by the same dt: 60 frames of 0.02 cover 1.2 seconds of unscaled time.
// With n 0 nothing runs and the answer just tells the present times.
json frames(Game& game, const json& cmd) {
  Engine& engine = game.engine();
  int n = cmd.contains("n") ? int(needWhole(cmd, "n", 0, 10'000'000)) : 1;
  double dt = cmd.contains("dt") ? needNumber(cmd, "dt") : 1.0 / 60.0;
  // Written as a negated range, which also refuses a NaN, since every comparison with NaN is
  // false.
  if (!(dt >= 0 && dt <= 10)) throw CommandError("\"dt\" must be between 0 and 10 seconds");
  for (int i = 0; i < n; ++i) game.frame(float(dt));
  return {{"time", engine.time().time},
          {"unscaledTime", engine.time().unscaledTime},
          {"frame", engine.time().frameCount},
          {"timeScale", engine.time().timeScale},
          {"scene", engine.sceneName()}};
}

// get and set.
json field(Game& game, const json& cmd, bool set) {
  Engine& engine = game.engine();
  GameObject* o = objectAt(engine, cmd);
  std::string comp = needString(cmd, "component");
  std::string field = needString(cmd, "field");
  // Points into `cmd`, which outlives the call. A "set" without a value throws here, before the
  // object is touched; for "get" the null pointer tells componentField to read.
  const json* value = set ? &need(cmd, "value") : nullptr;
  return {{"value", componentField(engine, o, comp, field, value)}};
}

json get(Game& game, const json& cmd) { return field(game, cmd, false); }
json set(Game& game, const json& cmd) { return field(game, cmd, true); }

json call(Game& game, const json& cmd) {
  Engine& engine = game.engine();
  GameObject* o = objectAt(engine, cmd);
  std::string message = needString(cmd, "message");
  MessageArg arg = toArg(cmd, engine);
  // A message that no component takes is not an error: the answer then holds "handled": false.
  return {{"handled", engine.sendMessage(o, message, arg)}};
}

json find(Game& game, const json& cmd) {
  Engine& engine = game.engine();
  std::string n = needString(cmd, "name");
  // A name with a slash is looked up as a path, any other through findAny. Whatever engine.find
  // returns below replaces that result, so an active object is preferred to an inactive one of the
  // same name.
  GameObject* o = n.find('/') != std::string::npos ? engine.findPath(n) : engine.findAny(n);
  if (GameObject* active = engine.find(n)) o = active;
  // Absence is a normal answer with "ok" true, so a script can expect "exists": false.
  if (!o) return {{"exists", false}, {"active", false}};
  return {{"exists", true}, {"active", o->activeInHierarchy()}, {"position", vec(o->transform().position())},
          {"path", o->path()}};
}

// pointer (the mouse's touch) and touch (a finger by its id).
json touchAt(Game& game, const json& cmd, bool finger) {
  // Serves both commands: the mouse uses its reserved touch id and a finger the id from the
  // command.
  Input& in = game.input();
  const int64_t id = finger ? needWhole(cmd, "id", 0, INT32_MAX) : Input::kMouseTouch;
  std::string action = cmd.contains("action") ? needString(cmd, "action") : "tap";
  // Only a finger can be lifted without a place; for the mouse a release still needs "x" and "y"
  // or a "path".
  if (action == "release" && finger && !cmd.contains("x") && !cmd.contains("path")) {
    in.releaseTouch(id);  // where it is
    return json::object();
  }
  Vec2 p = screenPoint(game, cmd);
  // A release first moves the touch to the given point, so it ends there and not where it was
  // last. A tap presses and releases within this one command, with no game frame in between.
  if (action == "press") in.pressTouch(id, p);
  else if (action == "release") { in.moveTouch(id, p); in.releaseTouch(id); }
  else if (action == "tap") { in.pressTouch(id, p); in.releaseTouch(id); }
  else if (action == "move") in.moveTouch(id, p);
  else throw CommandError("\"action\" must be press, release, tap or move");
  // Tells the screen point used, which is how a caller learns where a path or a world position
  // landed.
  return {{"screen", json::array({p.x, p.y})}};
}

json pointer(Game& game, const json& cmd) { return touchAt(game, cmd, false); }
json touch(Game& game, const json& cmd) { return touchAt(game, cmd, true); }

json touches(Game& game, const json&) {
  // Indexed by the touch's phase number, so the order must match the enum's.
  static const char* const phases[] = {"none", "began", "moved", "stationary", "ended"};
  json list = json::array();
  for (const Touch& t : game.input().touches())
    list.push_back({{"id", t.id}, {"screen", json::array({t.pos.x, t.pos.y})}, {"phase", phases[int(t.phase)]}});
  return {{"touches", list}};
}

json pad(Game& game, const json& cmd) {
  // Commands count pads from 1 and the input layer from 0, so pad 2 becomes index 1.
  const int pad = int(needWhole(cmd, "pad", 1, Input::kPads)) - 1;
  Input& in = game.input();
  const bool axes = cmd.contains("x") || cmd.contains("y"), button = cmd.contains("button");
  if (!axes && !button) throw CommandError("give the stick (\"x\", \"y\") or a \"button\" with \"held\"");
  // One axis alone enters here and then fails on the missing other; a stick is set with both or
  // not at all.
  if (axes) {
    double x = needNumber(cmd, "x"), y = needNumber(cmd, "y");
    if (!(std::fabs(x) <= 1 && std::fabs(y) <= 1)) throw CommandError("stick axes go from -1 to 1");
    in.setStick(pad, {float(x), float(y)});
  }
  // Stick and button may come in one command. The stick is set first, so an unknown button is
  // answered with an error while the stick keeps its new position.
  if (button) {
    static const std::pair<const char*, PadButton> buttons[] = {
        {"a", PadButton::A}, {"leftshoulder", PadButton::LeftShoulder}, {"rightshoulder", PadButton::RightShoulder}};
    std::string b = needString(cmd, "button");
    auto it = std::find_if(std::begin(buttons), std::end(buttons), [&](const auto& e) { return b == e.first; });
    if (it == std::end(buttons))
      throw CommandError("unknown button \"" + b + "\" (" + namesOf(buttons) + ")");
    // Without "held" the button goes down, and stays so until a command with "held": false.
    in.setPadButton(pad, it->second, cmd.contains("held") ? needBool(cmd, "held") : true);
  }
  return json::object();
}

json secondary(Game& game, const json& cmd) {
  const json& held = need(cmd, "held");
  if (!held.is_boolean()) throw CommandError("\"held\" must be true or false");
  game.input().setSecondary(held.get<bool>());
  return json::object();
}

// Uses the setStick that takes no pad number, with the same limits on the axes as in pad.
json joystick(Game& game, const json& cmd) {
  double x = needNumber(cmd, "x"), y = needNumber(cmd, "y");
  if (!(std::fabs(x) <= 1 && std::fabs(y) <= 1)) throw CommandError("joystick axes go from -1 to 1");
  game.input().setStick({float(x), float(y)});
  return json::object();
}

json key(Game& game, const json& cmd) {
  std::string k = needString(cmd, "key");
  // The input layer's keys, then the action keys under the game's names for them.
  std::vector<std::pair<std::string, Key>> keys = {
      {"left", Key::Left}, {"right", Key::Right}, {"up", Key::Up}, {"down", Key::Down}, {"a", Key::A},
      {"d", Key::D}, {"w", Key::W}, {"s", Key::S}, {"enter", Key::Enter}, {"backspace", Key::Backspace}};
  // Added after the fixed names, and the search below stops at the first match, so an action key
  // named like one of those would not be reached under that name.
  for (const ActionKey& a : ActionKeys::all()) keys.emplace_back(a.name, a.key);
  // Has no held state, so a "held" beside it is ignored. It is not in the table, which is why the
  // error below names it separately.
  if (k == "back") {
    game.input().pressBack();
    return json::object();
  }
  for (auto& [kn, key] : keys)
    if (k == kn) {
      bool held = cmd.contains("held") ? needBool(cmd, "held") : true;
      game.input().setKey(key, held);
      // Backspace is both a held key and a single press that deletes text, so going down triggers
      // both and letting go only the first.
      if (key == Key::Backspace && held) game.input().pressBackspace();
      return json::object();
    }
  throw CommandError("unknown key \"" + k + "\" (back, " + namesOf(keys) + ")");
}

json text(Game& game, const json& cmd) {
  Engine& engine = game.engine();
  GameObject* o = objectAt(engine, cmd);
  std::string value = needString(cmd, "value");
  // The write is a message, so an object without a text field shows only by nobody taking it; the
  // error tells that case from an inactive object.
  if (!engine.sendMessage(o, "SetText", MessageArg(value)))
    throw CommandError("object \"" + o->path() + "\" " + (o->activeInHierarchy() ? "has no text field" : "is inactive"));
  return json::object();
}

// prefs.get and prefs.set.
json prefsValue(Game& game, const json& cmd, bool set) {
  std::string key = needString(cmd, "key");
  std::string type = cmd.contains("type") ? needString(cmd, "type") : "int";
  // Settled before the profile is touched, for reading and writing alike.
  if (type != "int" && type != "string") throw CommandError("\"type\" must be \"int\" or \"string\"");
  Prefs& prefs = game.prefs();
  if (set) {
    const json& v = need(cmd, "value");
    if (type == "int") {
      // Stricter than wholeNumber alone, which would accept 5.0: a profile integer must be written
      // without a fraction or an exponent.
      if (!v.is_number_integer()) throw CommandError("\"value\" must be a 32-bit integer, got " + shownValue(v));
      prefs.setInt(key, int(wholeNumber(v, "\"value\" (a 32-bit integer)", INT32_MIN, INT32_MAX)));
    } else {
      if (!v.is_string()) throw CommandError("\"value\" must be a string");
      prefs.setString(key, v.get<std::string>());
    }
  }
  // Read from the profile in both cases, so after a write it shows what was stored.
  return {{"value", type == "int" ? json(prefs.getInt(key)) : json(prefs.getString(key))}};
}

json prefsGet(Game& game, const json& cmd) { return prefsValue(game, cmd, false); }
json prefsSet(Game& game, const json& cmd) { return prefsValue(game, cmd, true); }

json clock(Game& game, const json& cmd) {
  Engine& engine = game.engine();
  std::string now = needString(cmd, "now");
  auto t = DateTime::parse(now);
  // The parsed time is used only once it is known to exist, so a bad text leaves the clock as it
  // was.
  if (!t) throw CommandError("\"now\" must be a local time like 2026-12-23T10:15:00");
  engine.clock().set(*t);
  return {{"now", engine.clock().now().iso()}};
}

json seed(Game& game, const json& cmd) {
  const json& v = need(cmd, "value");
  // Takes the full unsigned 64-bit range; -1 and 7.0 are both refused, since neither is stored as
  // unsigned.
  if (!v.is_number_unsigned()) throw CommandError("\"value\" must be a whole number >= 0");
  game.engine().random().setSeed(v.get<uint64_t>());
  return json::object();
}

json logLines(Game&, const json&) {
  // Draining empties the log, so a line appears in one answer only; a script that asks late gets
  // all lines since the last time.
  json lines = json::array();
  // A log line may quote bytes that are not UTF-8 (a damaged name): shown as \xHH, not lost.
  for (auto& l : log::drain())
    lines.push_back({{"level", log::levelName(l.level)}, {"text", utf8::escapeInvalid(l.text)}});
  return {{"lines", lines}};
}

json onlineStatus(Game& game, const json&) { return onlineReport(game.online()); }

// Drives the match from inside a command by running game frames until the target frame, the
// match's end or the timeout. The limit set on the match keeps it from running past the target
// even if other callers step the game.
json onlineFrames(Game& game, const json& cmd) {
  OnlinePlay& online = game.online();
  // Game frames until the match has run n more of its frames (a match not begun yet counts
  // from its start), it is over, or `timeout` seconds of wall time have passed; "paced":
  // at the pace of play, a game frame each 0.02 s, as a window would run them.
  // "wait": false returns as soon as a game frame finds the other side's input missing
  // ("blocked": true), and the match stays held at the frame asked for until the next
  // online.frames: a page must give the browser back its thread for the socket's messages
  // to arrive, and its own frame callbacks then stop at the same frame (the web build
  // knows only this way).
  const int n = int(needWhole(cmd, "n", 0, 10'000'000));
  const double timeout = cmd.contains("timeout") ? needNumber(cmd, "timeout") : 60;
  if (!(timeout > 0 && timeout <= 3600)) throw CommandError("\"timeout\" must be between 0 and 3600 seconds");
  if (online.phase() == OnlineService::Phase::Idle) throw CommandError("no online match: join a room first");
  // By default the command waits on a desktop build and returns early on the web, where the test
  // below refuses an explicit wait.
  const bool wait = cmd.contains("wait") ? needBool(cmd, "wait") : !kDriveOnWeb;
  if (wait && kDriveOnWeb)
    throw CommandError("a page cannot wait for the network inside a command: give \"wait\": false and ask again");
  const auto start = std::chrono::steady_clock::now();
  // With a match at frame 120 and n 600 the target is 720. When none is running yet its frames
  // will count from 0, so the target is n alone.
  uint32_t target = uint32_t(n) + (online.phase() == OnlineService::Phase::Playing ? online.report().frames : 0);
  bool timedOut = false, blocked = false;
  const bool paced = cmd.contains("paced") && needBool(cmd, "paced");
  auto due = std::chrono::steady_clock::now();
  // Set before the first game frame, so the match cannot overshoot.
  online.limitFrames(target);
  while (online.phase() != OnlineService::Phase::Idle) {
    const bool playing = online.phase() == OnlineService::Phase::Playing;
    if (playing && online.report().frames >= target) break;
    // Kept to compare with after the game frame: if the count has not moved, the match was held
    // up.
    const uint32_t before = online.report().frames;
    game.frame(OnlinePlay::kTick);
    // The match began during this game frame, so the target is counted from its start, replacing
    // one worked out before.
    if (!playing && online.phase() == OnlineService::Phase::Playing) online.limitFrames(target = uint32_t(n));
    // Without waiting, a game frame that brought no match frame ends the command. That includes
    // the time before the match begins, so a caller asks again until it plays; a match that is
    // over is not reported as blocked.
    if (!wait && (!playing || online.report().frames == before) && online.phase() != OnlineService::Phase::Idle) {
      blocked = true;
      break;
    }
    if (paced) {
      // Added to the planned time and not to the present one, so a late wake-up is made good by
      // the next, shorter sleep and delays do not add up.
      due += std::chrono::microseconds(int64_t(OnlinePlay::kTick * 1e6));
      std::this_thread::sleep_until(due);
    }
    // Tested after the game frame, so even a very short timeout lets one run. It uses wall time,
    // since game time says nothing about how long the network takes.
    if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(timeout)) {
      timedOut = true;
      break;
    }
  }
  // Lifts the limit once a waiting command is done or the match is over. Otherwise it stays at the
  // target, so the match is held there until the next online.frames.
  if (wait || online.phase() == OnlineService::Phase::Idle) online.limitFrames(UINT32_MAX);
  json j = onlineReport(online);
  j["timedOut"] = timedOut;
  // Present only for commands that do not wait; the others cannot be blocked.
  if (!wait) j["blocked"] = blocked;
  return j;
}

json onlineHashes(Game& game, const json& cmd) {
  std::string file = needString(cmd, "file");
  std::ofstream out(file, std::ios::binary);
  // Room for 16 digits, the line break and the closing zero. Digits are padded, so a hash of 255
  // is written as 00000000000000ff, and the file's binary mode keeps the same line ends on all
  // platforms.
  char hex[24];
  for (uint64_t h : game.online().frameHashes()) {
    std::snprintf(hex, sizeof hex, "%016llx\n", static_cast<unsigned long long>(h));
    out << hex;
  }
  if (!out.good()) throw CommandError("cannot write " + file);
  return {{"file", file}, {"frames", game.online().frameHashes().size()}};
}

json screenshot(Game& game, const json& cmd) {
  std::string file = needString(cmd, "file");
  // Checked here so that a session without a window gets an answer that names the option it needs.
  if (!game.hasWindow()) throw CommandError("needs a window: run flail drive --window");
  game.screenshot(file);
  return {{"file", file}};
}

// Every command: a replay holds only input, so one that changes the game directly spoils the
// scene's recording.
constexpr bool kSpoils = true, kKeeps = false;
// Each row holds the name, the function, whether it spoils a recording, an example and a help
// text. dispatch looks commands up here and driveCommandList prints from here, so a new command
// needs its function and one row. Its flag must be kSpoils if it changes the game by other means
// than input, or a recording would be kept that cannot reproduce the scene.
const DriveCommand kCommands[] = {
    {"load", load, kKeeps, R"({"cmd":"load","scene":"Sandbox"})", "loads the scene at once; answers its name"},
    {"frames", frames, kKeeps, R"({"cmd":"frames","n":60,"dt":0.02})",
     "runs n frames (default 1) of dt seconds (default 1/60, at most 10); answers the engine's times, frame count, "
     "time scale and scene"},
    {"get", get, kKeeps, R"({"cmd":"get","path":"Blue/_BodyMain","component":"Rigidbody2D","field":"velocity"})",
     "a field of a component of the object at the path (or of its \"Transform\" or \"GameObject\": position, "
     "rotation, scale, name, tag, active...)"},
    {"set", set, kSpoils, R"({"cmd":"set","path":"Blue/_BodyMain","component":"Rigidbody2D","field":"velocity","value":[0,5]})",
     "writes that field; answers what it holds then"},
    {"call", call, kSpoils, R"({"cmd":"call","path":"Main Camera","message":"ShakeCamera","arg":2})",
     "sends a message by name to the object (\"arg\": a number, true or false, a string or {\"object\": path}); "
     "answers whether a component of it took it"},
    {"find", find, kKeeps, R"({"cmd":"find","name":"b_exit"})",
     "an object by name or path: whether it exists and is active, its position and path"},
    {"pointer", pointer, kKeeps, R"({"cmd":"pointer","x":640,"y":360,"space":"screen","action":"tap"})",
     "the mouse: press, release, tap (the default) or move at x, y (\"space\" screen or world), or with "
     "\"path\" where that object shows"},
    {"touch", touch, kKeeps, R"({"cmd":"touch","id":1,"x":300,"y":450,"action":"press"})",
     "a finger by its id, as many at once as wanted; actions press, move, release, tap; release without a place "
     "lifts it where it is"},
    {"touches", touches, kKeeps, R"({"cmd":"touches"})", "the touches of the last frame: id, screen, phase"},
    {"secondary", secondary, kKeeps, R"({"cmd":"secondary","held":true})", "the secondary mouse button, held or not"},
    {"joystick", joystick, kKeeps, R"({"cmd":"joystick","x":1,"y":0})", "the first gamepad's stick, axes from -1 to 1"},
    {"pad", pad, kKeeps, R"({"cmd":"pad","pad":2,"button":"a","held":true})",
     "gamepad 1 or 2: its stick (\"x\", \"y\", from -1 to 1) or a \"button\" held or not (an unknown one is answered with "
     "the buttons there are)"},
    {"key", key, kKeeps, R"({"cmd":"key","key":"left","held":true})",
     "a key held or not (\"held\", default true), \"back\" pressed once (an unknown key is answered with the keys "
     "there are)"},
    {"text", text, kSpoils, R"({"cmd":"text","path":"HubCanvas/InputField2","value":"clipcapture"})",
     "types a text into the text field at the path"},
    {"prefs.get", prefsGet, kKeeps, R"({"cmd":"prefs.get","key":"gold","type":"int"})",
     "a profile value by its key (\"type\" int, the default, or string)"},
    {"prefs.set", prefsSet, kSpoils, R"({"cmd":"prefs.set","key":"gold","value":5000})",
     "writes a profile value; answers it"},
    {"clock", clock, kSpoils, R"({"cmd":"clock","now":"2026-12-23T10:15:00"})", "sets the game's clock (local time)"},
    {"seed", seed, kSpoils, R"({"cmd":"seed","value":7})", "seeds the game's generator"},
    {"log", logLines, kKeeps, R"({"cmd":"log"})", "the log lines since the last time asked: level, text"},
    {"screenshot", screenshot, kKeeps, R"({"cmd":"screenshot","file":"shot.png"})",
     "saves the window's picture as a PNG (only with --window)"},
    {"replay.save", replaySave, kKeeps, R"({"cmd":"replay.save","file":"fight.flailreplay"})",
     "saves the current scene's recording, with the scenes before it that made the objects it keeps"},
    {"online.status", onlineStatus, kKeeps, R"({"cmd":"online.status"})",
     "the online match: phase, status, seat, frames, waits, longest wait, hashes compared, arena, scene, rounds, end, "
     "this build's fingerprint"},
    {"online.frames", onlineFrames, kKeeps, R"({"cmd":"online.frames","n":600,"timeout":60})",
     "game frames until the match has run exactly n more of its frames, it ended or \"timeout\" seconds passed "
     "(\"paced\": true at the pace of play, 50 frames a second; \"wait\": false returns as soon as the other "
     "side's input is missing, \"blocked\": true, holding the match at that frame: a page's only way); answers "
     "online.status and whether it timed out"},
    {"online.hashes", onlineHashes, kKeeps, R"({"cmd":"online.hashes","file":"hashes.txt"})",
     "writes the body hash after every frame of the match, one hexadecimal line each"},
};

}  // namespace

// A view of the static table, so it stays valid for the whole run.
std::span<const DriveCommand> driveCommands() { return kCommands; }

// Builds one list entry per row, with the example in backquotes, so help made from it follows the
// table.
std::string driveCommandList() {
  std::string out;
  for (const DriveCommand& c : kCommands)
    out += std::string("  - `") + c.example + "`: " + c.help + (c.spoilsRecording ? "; spoils the scene's recording" : "") + "\n";
  return out;
}

// Finds the command by its exact name and runs it; errors pass up to handle.
json Driver::dispatch(const json& cmd) {
  const std::string name = needString(cmd, "cmd");
  auto it = std::find_if(std::begin(kCommands), std::end(kCommands), [&](const DriveCommand& c) { return name == c.name; });
  if (it == std::end(kCommands)) {
    std::string known;
    for (const DriveCommand& c : kCommands) known += (known.empty() ? "" : ", ") + std::string(c.name);
    throw CommandError("unknown command \"" + name + "\" (" + known + ")");
  }
  // Marked before the command runs, so one that changes something and then fails has still spoiled
  // the recording. This also means that a refused "set" taints it.
  if (ReplayRecorder* r = game_.recorder(); r && it->spoilsRecording) r->taint("a \"" + name + "\" command");
  return it->run(game_, cmd);
}

// Answers line by line until the input ends. Each answer is flushed at once, because a program on
// the other end may wait for it before it sends its next command. Failed commands show only in
// their answers; the return value stays 0.
int runDrive(Game& game, std::istream& in, std::ostream& out) {
  Driver driver(game);
  std::string line;
  while (std::getline(in, line)) {
    // Blank lines get no answer, so the answers pair up with the other lines in order.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    // handle() gives only answers that print; replacing stray bytes is the last line of defence.
    out << driver.handleLine(line).dump(-1, ' ', false, json::error_handler_t::replace) << "\n" << std::flush;
  }
  return 0;
}

// Compares an answer with what a script expects and on a mismatch leaves the reason in `why`. Each
// level puts its key or index in front as the recursion returns, giving for example: position: [0]
// expected 3, got 5.
bool matchesExpectation(const json& answer, const json& expect, double tolerance, std::string& why) {
  if (expect.is_object()) {
    if (!answer.is_object()) {
      why = "expected an object, got " + answer.dump();
      return false;
    }
    // Only the expected keys are looked at, so a script names the fields it cares about and extra
    // ones in the answer do no harm.
    for (auto& [k, v] : expect.items()) {
      if (!answer.contains(k)) {
        why = "no \"" + k + "\" in " + answer.dump();
        return false;
      }
      if (!matchesExpectation(answer[k], v, tolerance, why)) {
        why = k + ": " + why;
        return false;
      }
    }
    return true;
  }
  if (expect.is_array()) {
    // Arrays, unlike objects, must match in full: the length first, then element by element.
    if (!answer.is_array() || answer.size() != expect.size()) {
      why = "expected " + expect.dump() + ", got " + answer.dump();
      return false;
    }
    for (size_t i = 0; i < expect.size(); ++i)
      if (!matchesExpectation(answer[i], expect[i], tolerance, why)) {
        why = "[" + std::to_string(i) + "] " + why;
        return false;
      }
    return true;
  }
  if (expect.is_number() && answer.is_number()) {
    // Integers and fractions compare alike: with a tolerance of 0.001, 0.6004 passes for 0.6 and
    // 2.0 for 2.
    if (std::fabs(expect.get<double>() - answer.get<double>()) <= tolerance) return true;
    why = "expected " + expect.dump() + ", got " + answer.dump();
    return false;
  }
  // Strings, booleans, null and values of different types must be equal.
  if (expect == answer) return true;
  why = "expected " + expect.dump() + ", got " + answer.dump();
  return false;
}

// Runs a script of commands, one per line, on a single Game, so each line builds on what the
// earlier ones did. Returns 0 when all pass, 1 when some fail and 2 when the script cannot be
// opened.
int runDriveCheck(Game& game, const std::string& scriptPath, std::ostream& out) {
  std::ifstream in(scriptPath);
  if (!in) {
    out << scriptPath << ": cannot open the script\n";
    return 2;
  }
  Driver driver(game);
  std::string line;
  int lineNo = 0, failures = 0, passed = 0;
  while (std::getline(in, line)) {
    // Counts skipped lines too, so the number in a message is the line's place in the script.
    ++lineNo;
    size_t first = line.find_first_not_of(" \t\r");
    // Blank lines and lines that start with two slashes after optional spaces are skipped.
    if (first == std::string::npos || line.compare(first, 2, "//") == 0) continue;
    json cmd;
    try {
      cmd = parseCommand(line);
    } catch (const std::exception& e) {
      out << scriptPath << ":" << lineNo << ": " << utf8::escapeInvalid(e.what()) << "\n";
      // A line that does not parse counts as failed, and the rest of the script still runs.
      ++failures;
      continue;
    }
    // Null stands for no expectation given and is replaced further down by the default.
    json expect = cmd.is_object() && cmd.contains("expect") ? cmd["expect"] : json(nullptr);
    double tolerance = cmd.is_object() && cmd.contains("tolerance") && cmd["tolerance"].is_number()
                           ? cmd["tolerance"].get<double>() : 1e-3;
    if (cmd.is_object()) {
      // Both keys belong to the check and not to the command, so they are taken out once read and
      // the driver sees the command alone.
      cmd.erase("expect");
      cmd.erase("tolerance");
    }
    json answer = driver.handle(cmd);
    // Without an expectation the command just has to succeed. A script can also expect "ok":
    // false, and then a refused command is a pass.
    if (expect.is_null()) expect = {{"ok", true}};
    std::string why;
    if (!matchesExpectation(answer, expect, tolerance, why)) {
      out << scriptPath << ":" << lineNo << ": " << why << "\n";
      ++failures;
    } else {
      ++passed;
    }
  }
  out << passed << " passed, " << failures << " failed\n";
  return failures == 0 ? 0 : 1;
}

}  // namespace flail

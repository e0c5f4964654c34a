#include "app/drive.h"

#include <cmath>
#include <fstream>
#include <iostream>

#include "app/game.h"
#include "engine/core/clock.h"
#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/store/prefs.h"

namespace flail {

using json = nlohmann::json;

namespace {

// A bad command: answered as {"ok":false,"error":...}.
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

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

double needNumber(const json& cmd, const char* key) {
  const json& v = need(cmd, key);
  if (!v.is_number()) throw CommandError(std::string("\"") + key + "\" must be a number");
  return v.get<double>();
}

class EngineResolver : public RefResolver {
 public:
  explicit EngineResolver(Engine& e) : e_(e) {}
  GameObject* object(const std::string& path) override { return e_.findPath(path); }
  GameObject* templateRoot(const std::string& name) override { return e_.templateRoot(name); }

 private:
  Engine& e_;
};

GameObject* objectAt(Engine& engine, const json& cmd) {
  std::string path = needString(cmd, "path");
  GameObject* o = engine.findPath(path);
  if (!o) throw CommandError("no object at path \"" + path + "\"");
  return o;
}

json vec(Vec3 v) { return json::array({v.x, v.y, v.z}); }

Vec3 toVec3(const json& v, Vec3 fallback) {
  if (!v.is_array() || v.size() < 2 || v.size() > 3 || !v[0].is_number() || !v[1].is_number() ||
      (v.size() == 3 && !v[2].is_number()))
    throw CommandError("expected [x, y] or [x, y, z], got " + v.dump());
  return {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : fallback.z};
}

json transformField(GameObject* o, const std::string& field, const json* value) {
  Transform& t = o->transform();
  if (field == "position") {
    if (value) t.setPosition(toVec3(*value, t.position()));
    return vec(t.position());
  }
  if (field == "localPosition") {
    if (value) t.setLocalPosition(toVec3(*value, t.localPosition()));
    return vec(t.localPosition());
  }
  if (field == "rotation" || field == "localRotation") {
    if (value) {
      if (!value->is_number()) throw CommandError("rotation must be a number of degrees");
      field == "rotation" ? t.setRotation(value->get<float>()) : t.setLocalRotation(value->get<float>());
    }
    return field == "rotation" ? t.rotation() : t.localRotation();
  }
  if (field == "scale" || field == "localScale") {
    if (value) t.setLocalScale(toVec3(*value, t.localScale()));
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
    return o->activeSelf();
  }
  if (field == "activeInHierarchy") {
    if (value) throw CommandError("GameObject.activeInHierarchy is read-only");
    return o->activeInHierarchy();
  }
  throw CommandError("GameObject has no field \"" + field + "\" (name, tag, active, activeInHierarchy)");
}

json componentField(Engine& engine, GameObject* o, const std::string& type, const std::string& field,
                    const json* value) {
  if (type == "Transform") return transformField(o, field, value);
  if (type == "GameObject") return objectField(o, field, value);
  Component* c = o->getComponent(type);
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
    try {
      f->set(*c, *value, resolver);
    } catch (const FieldError& e) {
      throw CommandError(type + "." + field + ": " + e.what());
    }
  }
  return f->get(*c);
}

MessageArg toArg(const json& cmd, Engine& engine) {
  auto it = cmd.find("arg");
  if (it == cmd.end() || it->is_null()) return {};
  const json& a = *it;
  if (a.is_boolean()) return MessageArg(a.get<bool>());
  if (a.is_number_integer()) return MessageArg(a.get<int>());
  if (a.is_number()) return MessageArg(a.get<float>());
  if (a.is_string()) return MessageArg(a.get<std::string>());
  if (a.is_object() && a.contains("object") && a["object"].is_string()) {
    std::string path = a["object"].get<std::string>();
    GameObject* o = engine.findPath(path);
    if (!o) throw CommandError("no object at path \"" + path + "\" for the argument");
    return MessageArg(o);
  }
  throw CommandError("\"arg\" must be a number, bool, string or {\"object\": path}");
}

}  // namespace

json Driver::handleLine(const std::string& line) {
  json cmd;
  try {
    cmd = json::parse(line);
  } catch (const json::parse_error& e) {
    return {{"ok", false}, {"error", std::string("not JSON: ") + e.what()}};
  }
  return handle(cmd);
}

json Driver::handle(const json& cmd) {
  try {
    if (!cmd.is_object()) throw CommandError("a command is a JSON object with \"cmd\"");
    json answer = dispatch(cmd);
    answer["ok"] = true;
    return answer;
  } catch (const std::exception& e) {
    std::string what = e.what();
    if (cmd.is_object() && cmd.contains("cmd") && cmd["cmd"].is_string()) what = cmd["cmd"].get<std::string>() + ": " + what;
    return {{"ok", false}, {"error", what}};
  }
}

json Driver::dispatch(const json& cmd) {
  Engine& engine = game_.engine();
  const std::string name = needString(cmd, "cmd");

  if (name == "load") {
    std::string scene = needString(cmd, "scene");
    if (!engine.content() || !engine.content()->hasScene(scene)) throw CommandError("no scene named \"" + scene + "\"");
    engine.loadSceneNow(scene);
    return {{"scene", engine.sceneName()}};
  }
  if (name == "frames") {
    int n = cmd.contains("n") ? int(needNumber(cmd, "n")) : 1;
    double dt = cmd.contains("dt") ? needNumber(cmd, "dt") : 1.0 / 60.0;
    if (n < 0 || n > 10'000'000) throw CommandError("\"n\" must be between 0 and 10000000");
    if (!(dt >= 0 && dt <= 10)) throw CommandError("\"dt\" must be between 0 and 10 seconds");
    for (int i = 0; i < n; ++i) game_.frame(float(dt));
    return {{"time", engine.time().time},
            {"unscaledTime", engine.time().unscaledTime},
            {"frame", engine.time().frameCount},
            {"timeScale", engine.time().timeScale},
            {"scene", engine.sceneName()}};
  }
  if (name == "get" || name == "set") {
    GameObject* o = objectAt(engine, cmd);
    std::string comp = needString(cmd, "component");
    std::string field = needString(cmd, "field");
    const json* value = name == "set" ? &need(cmd, "value") : nullptr;
    return {{"value", componentField(engine, o, comp, field, value)}};
  }
  if (name == "call") {
    GameObject* o = objectAt(engine, cmd);
    std::string message = needString(cmd, "message");
    MessageArg arg = toArg(cmd, engine);
    bool handled = false;
    for (auto& c : o->components()) handled |= c->type().message(message) != nullptr;
    engine.sendMessage(o, message, arg);
    return {{"handled", handled && o->activeInHierarchy()}};
  }
  if (name == "find") {
    std::string n = needString(cmd, "name");
    GameObject* o = n.find('/') != std::string::npos ? engine.findPath(n) : engine.findAny(n);
    if (GameObject* active = engine.find(n)) o = active;
    if (!o) return {{"exists", false}, {"active", false}};
    return {{"exists", true}, {"active", o->activeInHierarchy()}, {"position", vec(o->transform().position())},
            {"path", o->path()}};
  }
  if (name == "pointer") {
    Input& in = game_.input();
    Vec2 p;
    if (cmd.contains("path")) {
      // At an object: where its world position shows on the screen (a world-space button).
      p = game_.worldToScreen(objectAt(engine, cmd)->transform().position().xy());
    } else {
      p = {float(needNumber(cmd, "x")), float(needNumber(cmd, "y"))};
      std::string space = cmd.contains("space") ? needString(cmd, "space") : "screen";
      if (space == "world")
        p = game_.worldToScreen(p);
      else if (space != "screen")
        throw CommandError("\"space\" must be \"world\" or \"screen\"");
    }
    std::string action = cmd.contains("action") ? needString(cmd, "action") : "tap";
    if (action == "press") in.pressPointer(p);
    else if (action == "release") { in.movePointer(p); in.releasePointer(); }
    else if (action == "tap") in.tap(p);
    else if (action == "move") in.movePointer(p);
    else throw CommandError("\"action\" must be press, release, tap or move");
    return {{"screen", json::array({p.x, p.y})}};
  }
  if (name == "secondary") {
    const json& held = need(cmd, "held");
    if (!held.is_boolean()) throw CommandError("\"held\" must be true or false");
    game_.input().setSecondary(held.get<bool>());
    return json::object();
  }
  if (name == "joystick") {
    float x = float(needNumber(cmd, "x")), y = float(needNumber(cmd, "y"));
    if (std::fabs(x) > 1 || std::fabs(y) > 1) throw CommandError("joystick axes go from -1 to 1");
    game_.input().setStick({x, y});
    return json::object();
  }
  if (name == "key") {
    std::string k = needString(cmd, "key");
    static const std::pair<const char*, Key> keys[] = {
        {"left", Key::Left}, {"right", Key::Right}, {"up", Key::Up}, {"down", Key::Down}, {"a", Key::A},
        {"d", Key::D}, {"w", Key::W}, {"s", Key::S}, {"enter", Key::Enter}, {"backspace", Key::Backspace}};
    if (k == "back") {
      game_.input().pressBack();
      return json::object();
    }
    for (auto& [kn, key] : keys)
      if (k == kn) {
        bool held = cmd.contains("held") ? need(cmd, "held").get<bool>() : true;
        game_.input().setKey(key, held);
        if (key == Key::Backspace && held) game_.input().pressBackspace();
        return json::object();
      }
    throw CommandError("unknown key \"" + k + "\" (back, left, right, up, down, a, d, w, s, enter, backspace)");
  }
  if (name == "text") {
    GameObject* o = objectAt(engine, cmd);
    std::string value = needString(cmd, "value");
    bool handled = false;
    for (auto& c : o->components()) handled |= c->type().message("SetText") != nullptr;
    if (!handled) throw CommandError("object \"" + o->path() + "\" has no text field");
    engine.sendMessage(o, "SetText", MessageArg(value));
    return json::object();
  }
  if (name == "prefs.get" || name == "prefs.set") {
    std::string key = needString(cmd, "key");
    std::string type = cmd.contains("type") ? needString(cmd, "type") : "int";
    if (type != "int" && type != "string") throw CommandError("\"type\" must be \"int\" or \"string\"");
    Prefs& prefs = game_.prefs();
    if (name == "prefs.set") {
      const json& v = need(cmd, "value");
      if (type == "int") {
        if (!v.is_number_integer() || v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX)
          throw CommandError("\"value\" must be a 32-bit integer");
        prefs.setInt(key, v.get<int>());
      } else {
        if (!v.is_string()) throw CommandError("\"value\" must be a string");
        prefs.setString(key, v.get<std::string>());
      }
    }
    return {{"value", type == "int" ? json(prefs.getInt(key)) : json(prefs.getString(key))}};
  }
  if (name == "clock") {
    std::string now = needString(cmd, "now");
    auto t = DateTime::parse(now);
    if (!t) throw CommandError("\"now\" must be a local time like 2026-12-23T10:15:00");
    engine.clock().set(*t);
    return {{"now", engine.clock().now().iso()}};
  }
  if (name == "seed") {
    const json& v = need(cmd, "value");
    if (!v.is_number_integer() || v.get<int64_t>() < 0) throw CommandError("\"value\" must be a whole number >= 0");
    engine.random().setSeed(v.get<uint64_t>());
    return json::object();
  }
  if (name == "log") {
    json lines = json::array();
    for (auto& l : log::drain()) lines.push_back({{"level", log::levelName(l.level)}, {"text", l.text}});
    return {{"lines", lines}};
  }
  if (name == "screenshot") {
    std::string file = needString(cmd, "file");
    if (!game_.hasWindow()) throw CommandError("needs a window: run flail drive --window");
    game_.screenshot(file);
    return {{"file", file}};
  }
  throw CommandError("unknown command \"" + name +
                     "\" (load, frames, get, set, call, find, pointer, secondary, joystick, key, text, "
                     "prefs.get, prefs.set, clock, seed, log, screenshot)");
}

int runDrive(Game& game, std::istream& in, std::ostream& out) {
  Driver driver(game);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    out << driver.handleLine(line).dump() << "\n" << std::flush;
  }
  return 0;
}

bool matchesExpectation(const json& answer, const json& expect, double tolerance, std::string& why) {
  if (expect.is_object()) {
    if (!answer.is_object()) {
      why = "expected an object, got " + answer.dump();
      return false;
    }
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
    if (std::fabs(expect.get<double>() - answer.get<double>()) <= tolerance) return true;
    why = "expected " + expect.dump() + ", got " + answer.dump();
    return false;
  }
  if (expect == answer) return true;
  why = "expected " + expect.dump() + ", got " + answer.dump();
  return false;
}

int runDriveCheck(Game& game, const std::string& scriptPath, std::ostream& out) {
  std::ifstream in(scriptPath);
  if (!in) {
    out << scriptPath << ": cannot open the script\n";
    return 2;
  }
  Driver driver(game);
  std::string line;
  int lineNo = 0, failures = 0, commands = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line.compare(first, 2, "//") == 0) continue;
    json cmd;
    try {
      cmd = json::parse(line);
    } catch (const json::parse_error& e) {
      out << scriptPath << ":" << lineNo << ": not JSON: " << e.what() << "\n";
      ++failures;
      continue;
    }
    json expect = cmd.is_object() && cmd.contains("expect") ? cmd["expect"] : json(nullptr);
    double tolerance = cmd.is_object() && cmd.contains("tolerance") && cmd["tolerance"].is_number()
                           ? cmd["tolerance"].get<double>() : 1e-3;
    if (cmd.is_object()) {
      cmd.erase("expect");
      cmd.erase("tolerance");
    }
    json answer = driver.handle(cmd);
    ++commands;
    if (expect.is_null()) expect = {{"ok", true}};
    std::string why;
    if (!matchesExpectation(answer, expect, tolerance, why)) {
      out << scriptPath << ":" << lineNo << ": " << why << "\n";
      ++failures;
    }
  }
  out << commands - failures << " passed, " << failures << " failed\n";
  return failures == 0 ? 0 : 1;
}

}  // namespace flail

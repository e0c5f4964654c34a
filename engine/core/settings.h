#pragma once
// The build settings (content/settings.json) as the game's components read them: addresses of
// the store and social pages, the probe address, the channel, the developer switch. An engine
// service: `engine.service<Settings>()`; tests set values directly.
#include <nlohmann/json.hpp>

#include <string>

namespace flail {

class Settings {
 public:
  Settings() = default;
  explicit Settings(nlohmann::json values) : values_(std::move(values)) {}

  // The string at `key`, or `def` when absent or not a string.
  std::string getString(const std::string& key, const std::string& def = "") const {
    auto it = values_.find(key);
    return it != values_.end() && it->is_string() ? it->get<std::string>() : def;
  }
  bool getBool(const std::string& key, bool def = false) const {
    auto it = values_.find(key);
    return it != values_.end() && it->is_boolean() ? it->get<bool>() : def;
  }
  double getNumber(const std::string& key, double def = 0) const {
    auto it = values_.find(key);
    return it != values_.end() && it->is_number() ? it->get<double>() : def;
  }
  bool has(const std::string& key) const { return values_.contains(key); }
  void set(const std::string& key, nlohmann::json value) { values_[key] = std::move(value); }
  const nlohmann::json& values() const { return values_; }

 private:
  nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace flail

#pragma once
// `flail validate`: loads every template and every scene of a content folder into throwaway
// headless engines (nothing is awoken, so no subsystem is needed) and collects every problem
// instead of stopping at the first one. Checks, besides everything loading checks (syntax,
// types, field names and values, object paths, templates, tags against tags.json):
//   - each object a component declares it looks up by name (TypeInfo::requiredObjects) exists in
//     every scene that uses the component, or under a persistent root of some scene (those live
//     on from the scene that made them);
//   - each sprite and sound a field names exists, when the checks are given.
// Each error reads "file:line: what"; a file with a structural error reports that one only.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/reflect.h"

namespace flail {

struct ValidationReport {
  std::vector<std::string> errors;  // templates first, then scenes, by name; each message once
  int scenes = 0;                   // scene files checked
  int templates = 0;                // template files checked
  bool ok() const { return errors.empty(); }
};

ValidationReport validateContent(const std::string& root, TypeRegistry& types,
                                 const std::function<bool(const std::string&)>& spriteExists = {},
                                 const std::function<bool(const std::string&)>& soundExists = {});

}  // namespace flail

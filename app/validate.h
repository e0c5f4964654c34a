#pragma once
// `flail validate`: reads the build settings and loads every sprite file, template and scene of
// a content folder, and reports every error, each naming its file and line. `contentRoot` ""
// is the default root; `settingsFile` "" is <root>/settings.json (which may be absent).
// Returns the process exit code (0 when all is well).
#include <ostream>
#include <string>

namespace flail {

int runValidate(const std::string& contentRoot, const std::string& settingsFile, std::ostream& out);

}  // namespace flail

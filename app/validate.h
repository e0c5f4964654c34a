#pragma once
// `flail validate`: loads every scene and template of a content folder and reports every error,
// each naming its file and line. Returns the process exit code (0 when all is well).
#include <ostream>
#include <string>

namespace flail {

int runValidate(const std::string& contentRoot, std::ostream& out);

}  // namespace flail

#pragma once
// The one place that works out where the game's content folder is. Scenes, templates, sprites,
// sounds, texts and the build settings are all read from under it.
#include <string>

namespace flail {

// `given` when it is not empty (a --content option), else $FLAIL_CONTENT when set, else the
// content/ folder of the source tree.
std::string contentRoot(const std::string& given = "");

}  // namespace flail

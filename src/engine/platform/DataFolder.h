#pragma once
// The app's persistent data folder: preferences, save files, the debug log. Chosen once
// at start, in this order: the --data-dir option, $XDG_DATA_HOME/<app>/ (only when that
// variable holds an absolute path, as the XDG rules say), ~/.local/share/<app>/.
#include <string>

#include "engine/core/Result.h"

namespace engine {

struct DataFolderSources {
    std::string overrideDir; // --data-dir; empty when not given
    std::string xdgDataHome; // $XDG_DATA_HOME
    std::string home;        // $HOME
};

// The folder the sources name, without touching the disk. Fails when none names one
// (no option, no usable XDG_DATA_HOME, no HOME).
Result<std::string> ChooseDataFolder(const DataFolderSources& sources, const std::string& appName);
// The sources as this process sees them.
DataFolderSources DataFolderSourcesFromEnvironment(std::string overrideDir);
// Creates `path` and any missing parents (mode 0700 for the folders it creates). Fails
// when a part of it is a file or cannot be created.
Status CreateFolders(const std::string& path);

} // namespace engine

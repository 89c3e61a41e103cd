/*
 * Picks the path of the data folder from an option or the environment, and creates folders on
 * disk. Gathering the sources, choosing among them and creating the result are separate steps, so
 * the choice can be made without the environment or the disk.
 */
#include "engine/platform/DataFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace engine {

Result<std::string> ChooseDataFolder(const DataFolderSources& sources, const std::string& appName) {
    // Used exactly as given; the app name is appended only to the other two sources.
    if (!sources.overrideDir.empty()) return sources.overrideDir;
    if (!sources.xdgDataHome.empty() && sources.xdgDataHome[0] == '/')
        return Str(sources.xdgDataHome, "/", appName);
    if (!sources.home.empty()) return Str(sources.home, "/.local/share/", appName);
    return Result<std::string>::Error(
        "no data folder: give --data-dir, or set XDG_DATA_HOME or HOME");
}

DataFolderSources DataFolderSourcesFromEnvironment(std::string overrideDir) {
    DataFolderSources s;
    s.overrideDir = std::move(overrideDir);
    // getenv returns null for an unset variable, which must not be assigned to a std::string; the
    // field then stays empty.
    if (const char* v = std::getenv("XDG_DATA_HOME")) s.xdgDataHome = v;
    if (const char* v = std::getenv("HOME")) s.home = v;
    return s;
}

Status CreateFolders(const std::string& path) {
    if (path.empty()) return Status::Error("no folder named");
    // Each prefix ending before a '/', then the whole path.
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string part = path.substr(0, end);
        // EEXIST also comes back when a plain file has that name, which is why the final path is
        // checked below.
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return Status::Error(
                Str("cannot create the folder ", part, ": ", std::strerror(errno)));
        if (end == std::string::npos) break;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return Status::Error(Str("cannot use ", path, " as a folder: it is not one"));
    return {};
}

} // namespace engine

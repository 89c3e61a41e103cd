// The preference store's file: opened, written back and opened again. A store that
// opens must write a file that opens to the same keys.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/PreferenceStore.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {

int Preferences(const uint8_t* data, size_t size) {
    // One folder a process, removed when it ends.
    static const struct Folder {
        std::string path;
        Folder() {
            char name[] = "/tmp/lowlight-fuzz-prefs-XXXXXX";
            if (const char* made = ::mkdtemp(name)) path = made;
        }
        ~Folder() {
            std::error_code ec;
            if (!path.empty()) std::filesystem::remove_all(path, ec);
        }
    } scratch;
    if (scratch.path.empty()) return 0;
    const std::string& folder = scratch.path;
    QuietLog();
    const std::string path = folder + "/preferences.json";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::PreferenceStore store;
    if (!store.Open(path)) return 0;
    if (store.HasKey("fuzz.touched")) return 0;
    const size_t keys = store.size();
    store.SetInt("fuzz.touched", 1); // makes the store dirty, so Save writes
    store.DeleteKey("fuzz.touched");
    if (!store.Save()) return 0;
    engine::PreferenceStore again;
    if (!again.Open(path) || again.size() != keys) std::abort();
    return 0;
}

} // namespace fuzz

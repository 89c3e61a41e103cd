#pragma once
// What a game test needs before it loads a scene: the component types (RegisterAllTypes,
// from game/GameTypes.h) and a fresh data folder with an open store.
#include <filesystem>
#include <string>

#include "engine/platform/FileWriter.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/sdk/Analytics.h"
#include "game/GameTypes.h"
#include "game/persistence/PreConstsSave.h"

namespace game::testing {

// A data folder of its own for one test, removed when it goes.
class ScratchDataFolder {
public:
    explicit ScratchDataFolder(const std::string& name)
        : m_path(std::filesystem::temp_directory_path() /
                 ("lowlight-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
        PreConstsSave::SetPersistentDataPath(m_path.string());
        (void)engine::PlayerPrefs::Open((m_path / "preferences.json").string());
        engine::Analytics::SetOutput("");
        engine::Analytics::ClearSent();
    }
    ~ScratchDataFolder() {
        // A preference write still on its way lands before its folder goes.
        engine::FileWriter::Shared().Flush();
        std::filesystem::remove_all(m_path);
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace game::testing

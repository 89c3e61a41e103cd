#include "game/ui/SaveRecordingButton.h"

#include "engine/automation/Recording.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataFolder.h"
#include "game/audio/AudioManager.h"

namespace game {

void SaveRecordingButton::OnEnable() {
    // Recording is off by default: then the popup has no such button. The replay of a
    // recorded run shows it as the run did (a click there saves nothing).
    if (!engine::Recorder::Active() && !engine::Replayer::Active()) gameObject().SetActive(false);
}

void SaveRecordingButton::SaveRecording() {
    if (AudioManager* audio = AudioManager::ins.Get()) audio->Click();
    engine::Recorder* recorder = engine::Recorder::Active();
    if (!recorder) {
        engine::Log::Info("save recording: this run is not being recorded (a replay saves none)");
        return;
    }
    const std::string folder = engine::Application::persistentDataPath() + "/recordings";
    if (engine::Status s = engine::CreateFolders(folder); !s) {
        engine::Log::Error(engine::Str("save recording: ", s.error()));
        return;
    }
    std::string name = recorder->path();
    if (const size_t slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    m_lastCopy =
        engine::Str(folder, "/", name, "-frame", gameObject().world().clock().frameCount, ".txt");
    recorder->RequestCopy(m_lastCopy);
}

void SaveRecordingButton::Reflect(engine::Reflector<SaveRecordingButton>& r) {
    r.Op("SaveRecording", &SaveRecordingButton::SaveRecording);
}

} // namespace game

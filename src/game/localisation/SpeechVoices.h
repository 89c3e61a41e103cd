#pragma once
// The recorded voices of the speech lines, one recording per line and language. They are
// synthesised at build time from the wording table (assets/localisation/texts.json and
// voices.json) into <build>/voices/<Language>/<key>.wav, never kept in the source tree.
// The folder is $LOWLIGHT_VOICES when set, else the build's own.
//
// Before a line plays, Prepare puts the recording in the current language (English when
// that language has none) on the audio manager's speech entry of that key. A line with
// no recording at all keeps whatever clip the scene gave its entry, with one log line.
// Main thread only; recordings are read once and kept.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Result.h"

namespace game {

class SpeechVoices {
public:
    static std::string VoicesDir();
    static std::string VoicePath(const std::string& language, const std::string& key);
    // The recording of `key` in `language`, read once; an error when there is none.
    static engine::Result<engine::AudioClipPtr> Load(const std::string& language,
                                                     const std::string& key);
    // A 16-bit PCM WAVE file (mono, or channels mixed down) as a clip named `name`.
    static engine::Result<engine::AudioClipPtr> ReadWav(const std::string& path,
                                                        const std::string& name);
    // Sets the audio manager's speech entry `key` to the current language's recording.
    static void Prepare(const std::string& key);
    // The length of the recording `key` in the current language (falling back as
    // Prepare does); 0 when there is none.
    static double RecordingSeconds(const std::string& key);
    // Forgets the recordings read (tests).
    static void ClearCache();
};

} // namespace game

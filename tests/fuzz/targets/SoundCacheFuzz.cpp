// A sound cache entry's bytes, as a damaged disk leaves them: an entry that reads back
// must be exactly what its clip writes again; anything else is refused with a reason.
#include <cstdlib>
#include <string>

#include "engine/audio/AudioClip.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {

int SoundCache(const uint8_t* data, size_t size) {
    QuietLog();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    uint64_t key = 0;
    engine::Result<engine::AudioClip> clip = engine::AudioClips::DecodeCacheEntry(bytes, &key);
    if (!clip) {
        if (clip.error().empty()) std::abort(); // a refusal always says why
        return 0;
    }
    if (engine::AudioClips::EncodeCacheEntry(clip.value(), key) != bytes) std::abort();
    return 0;
}

} // namespace fuzz

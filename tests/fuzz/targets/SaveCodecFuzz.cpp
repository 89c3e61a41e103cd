// A save file's bytes through the codec. A record that decodes must encode to bytes
// that decode to the same record.
#include <cstdlib>
#include <string>

#include "game/persistence/SaveSystem.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {

int SaveCodec(const uint8_t* data, size_t size) {
    QuietLog();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    engine::Result<game::Save> save = game::SaveSystem::Decode(bytes);
    if (!save) return 0;
    engine::Result<game::Save> again = game::SaveSystem::Decode(game::SaveSystem::Encode(save.value()));
    if (!again || !(again.value() == save.value())) std::abort();
    return 0;
}

} // namespace fuzz

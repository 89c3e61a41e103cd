#include "engine/core/Log.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {

void QuietLog() {
    engine::Log::SetEcho(false);
    // The in-memory log would grow with every input.
    engine::Log::Clear();
}

} // namespace fuzz

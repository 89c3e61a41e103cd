/*
 * Keeps a plain pointer to the installed stage and falls back to an empty one, so Current always
 * has a stage to return.
 */
#include "game/stage/Stage.h"

namespace game::stage {

namespace {
Stage& Empty() {
    static Stage empty;
    return empty;
}
Stage* s_installed = nullptr;
} // namespace

Stage& Current() {
    return s_installed ? *s_installed : Empty();
}

void Install(Stage* stage) {
    s_installed = stage;
}

} // namespace game::stage

/*
 * Defines the GL function pointers listed in the header as null, then fills them by name in list
 * order, stopping at the first one SDL cannot find.
 */
#include "engine/render/GlFunctions.h"

#include <SDL.h>

namespace engine::gl {

#define LOWLIGHT_GL_DEFINE(name, upper) PFNGL##upper##PROC name = nullptr;
LOWLIGHT_GL_FUNCTIONS(LOWLIGHT_GL_DEFINE)
#undef LOWLIGHT_GL_DEFINE

bool Load(const char** missing) {
// This expands inside Load and returns from it, so pointers before a failed row stay set.
#define LOWLIGHT_GL_LOAD(name, upper)                                                              \
    name = reinterpret_cast<PFNGL##upper##PROC>(SDL_GL_GetProcAddress("gl" #name));                \
    if (!name) {                                                                                   \
        if (missing) *missing = "gl" #name;                                                        \
        return false;                                                                              \
    }
    LOWLIGHT_GL_FUNCTIONS(LOWLIGHT_GL_LOAD)
#undef LOWLIGHT_GL_LOAD
    return true;
}

} // namespace engine::gl

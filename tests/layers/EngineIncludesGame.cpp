// Built by the layers.engine_cannot_include_game test only, with the engine's include
// folders: the engine cannot see the game's headers, so this must not build.
#include "game/stage/Stage.h"

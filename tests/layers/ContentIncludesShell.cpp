// Built by the layers.content_cannot_include_shell test only, with the content's include
// folders: a content file cannot see the shell's headers, so this must not build.
#include "game/ui/UIManager.h"

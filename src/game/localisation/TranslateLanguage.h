#pragma once
// Applies the stored interface language (SAVE_Name_Languages) to the localisation
// package, each time it becomes active and whenever asked (Change). The boot loader
// calls it on its caption once it has chosen the language of a first start.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace game {

class TranslateLanguage : public engine::Behaviour {
public:
    // The names the package may be switched to; a stored name outside this list counts
    // as "English".
    std::vector<std::string> language = DefaultLanguages();

    void OnEnable() override { Change(); }
    // 1. read the stored name; 2. keep it if it is in `language`, else "English"; 3. if
    // the package has that language (a match without region allowed, disabled languages
    // skipped), make it current; otherwise nothing changes.
    void Change();

    static std::vector<std::string> DefaultLanguages();
    static void Reflect(engine::Reflector<TranslateLanguage>& r);
};

} // namespace game

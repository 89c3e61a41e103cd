#pragma once
// The language choice of the interface: the language popup with its check marks, one
// SetLanguage per language button, and the object kept alive across scene loads.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "game/ui/UIControl.h"

namespace engine::ui {
class Image;
}

namespace game {

class TranslateLanguage;

// A language button of the popup.
class SetLanguage : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::ui::Image>> imageLanguage;     // every button's check mark
    std::vector<engine::Ref<TranslateLanguage>> translateLanguage; // refreshed after a change
    int id = 0;                                                    // this button's language index

    // Click; only this button's mark shows; SAVE_Languages := id and, for an index of
    // the game's languages (PreConstsSave::LANGUAGES), SAVE_Name_Languages := its name;
    // every switcher re-applies the choice.
    void SettingsLanguage();

    static void Reflect(engine::Reflector<SetLanguage>& r);
};

class LanguagesPopup : public UIControl {
public:
    std::vector<engine::Ref<engine::ui::Image>> m_imageLanguage; // one mark per language, by index

    // Shows the stored language's mark and opens the panel.
    void OnEnable() override;
    // Shows m_imageLanguage[SAVE_Languages] (other marks are left as they are).
    void CheckLanguage();
    // The close button: Click, the panel shrinks away, then the popup hides.
    void Hide();
    bool Back() override {
        Hide();
        return true;
    }

    static void Reflect(engine::Reflector<LanguagesPopup>& r);
};

// Keeps its object alive across scene loads.
class LanguageKeepAlive : public engine::Behaviour {
public:
    void Awake() override;
    static void Reflect(engine::Reflector<LanguageKeepAlive>&) {}
};

} // namespace game

/*
 * Stores the language picked on a button, updates the check marks and animates the popup that
 * holds them. The saved preferences link the two classes: a button writes the index, and the popup
 * reads it back each time it opens.
 */
#include "game/localisation/LanguageChoice.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/audio/AudioManager.h"
#include "game/localisation/TranslateLanguage.h"
#include "game/persistence/PreConstsSave.h"
#include "game/persistence/PrefsSave.h"

namespace game {
using namespace engine;

namespace {
constexpr float kPanelSeconds = 0.3f;

// Ignores an index outside the list, so a stored value needs no check by the caller. With three
// marks, 0 to 2 work, while -1 or 3 changes nothing.
void ShowMark(const std::vector<Ref<ui::Image>>& marks, int index, bool stage) {
    if (index < 0 || index >= static_cast<int>(marks.size())) return;
    if (ui::Image* mark = marks[index].Get()) mark->gameObject().SetActive(stage);
}
} // namespace

void SetLanguage::SettingsLanguage() {
    if (AudioManager::ins) AudioManager::ins->Click();
    // Clearing every mark first avoids having to know which one was showing.
    for (size_t i = 0; i < imageLanguage.size(); ++i)
        ShowMark(imageLanguage, static_cast<int>(i), false);
    ShowMark(imageLanguage, id, true);
    // The index is stored even if it has no name. Both writes precede the Change() calls, so the
    // switchers run with the new choice already saved.
    PrefsSave::SAVE_Languages = id;
    if (std::string_view name = PreConstsSave::LanguageName(id); !name.empty())
        PrefsSave::SAVE_Name_Languages = std::string(name);
    else
        Log::Infof("language button ", gameObject().path(), ": index ", id,
                   " has no language; the name stays ", PrefsSave::SAVE_Name_Languages.get());
    for (const Ref<TranslateLanguage>& t : translateLanguage)
        if (t) t->Change();
}

void SetLanguage::Reflect(Reflector<SetLanguage>& r) {
    r.Field("imageLanguage", &SetLanguage::imageLanguage);
    r.Field("translateLanguage", &SetLanguage::translateLanguage);
    r.Field("id", &SetLanguage::id);
    r.Op("SettingsLanguage", &SetLanguage::SettingsLanguage);
}

void LanguagesPopup::OnEnable() {
    CheckLanguage();
    if (Transform* panel = objectMain.Get()) {
        // Starts from zero so the panel grows on each opening, including the first; OutBack
        // overshoots 1 briefly before settling.
        panel->SetLocalScale(Vec3(0));
        Tweens::Scale(*panel, 1.0f, kPanelSeconds).SetEase(Ease::OutBack).SetUpdate(true);
    }
}

void LanguagesPopup::CheckLanguage() {
    ShowMark(m_imageLanguage, PrefsSave::SAVE_Languages, true);
}

void LanguagesPopup::Hide() {
    if (AudioManager::ins) AudioManager::ins->Click();
    Ref<GameObject> self = &gameObject();
    Transform* panel = objectMain.Get();
    if (!panel) {
        self->SetActive(false);
        return;
    }
    Tweens::Scale(*panel, 0.0f, kPanelSeconds)
        .SetEase(Ease::InBack)
        .SetUpdate(true)
        .OnComplete([self] {
            // The popup goes inactive only after the shrink, which would otherwise not be seen.
            // The Ref covers a popup destroyed meanwhile.
            if (self) self->SetActive(false);
        });
}

void LanguagesPopup::Reflect(Reflector<LanguagesPopup>& r) {
    // objectMain is inherited, so its registration is left to the base.
    r.Base<UIControl>();
    r.Field("m_imageLanguage", &LanguagesPopup::m_imageLanguage);
    r.Op("CheckLanguage", &LanguagesPopup::CheckLanguage);
    r.Op("Hide", &LanguagesPopup::Hide);
}

void LanguageKeepAlive::Awake() {
    DontDestroyOnLoad(&gameObject());
}

} // namespace game

#pragma once
// The placeholder card of the advertising stand-ins: while a full-screen stand-in
// advertisement is up, a plain full-screen card says so ("advertisement placeholder",
// the format, the seconds until it closes by itself) over everything else, with a close
// button. It is the prefab "AdPlaceholderCard" (assets/prefabs), placed when the
// advertisement opens and destroyed when it closes; it survives scene loads meanwhile.
// The card is the same in windowed and headless runs, so a script can press its close
// button (`click AdPlaceholderCard/BtnClose`).
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"

namespace engine::ui {
class Text;
}

namespace engine {

class AdPlaceholderCard final : public Behaviour {
public:
    Ref<ui::Text> m_format;    // the format's caption
    Ref<ui::Text> m_countdown; // seconds left

    void Update() override;
    // The close button: the viewer closes the advertisement now.
    void Close();
    // A tap on the card: the viewer clicks the advertisement.
    void ClickAd();

    // Makes the stand-ins place the card (registers the type too). Without the prefab
    // in the assets the advertisements run with no card and one log line.
    static void Install();

    static void Reflect(Reflector<AdPlaceholderCard>& r);
};

} // namespace engine

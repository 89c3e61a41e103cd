#pragma once
// A text that names controls in the scheme the player uses (Controls.h): keys and mouse,
// a pad, or touch. It shows the term `term` + "/Keys", "/Pad" or "/Touch" (the term
// itself when that is missing), its {Action} placeholders filled with the key, the pad
// button or the on-screen button's label, and writes itself again when the player
// switches devices, a key is rebound or the language changes. With `legend` it shows
// every action's binding instead (the pause popup's legend).
#include <string>

#include "engine/core/World.h"

namespace game {

enum class ControlScheme;

class ControlHint : public engine::Behaviour {
public:
    std::string term;
    bool legend = false;

    void OnEnable() override;
    void Update() override;
    // The text for a scheme, as it would show (tests, and the scene check).
    std::string TextFor(ControlScheme scheme) const;
    static void Reflect(engine::Reflector<ControlHint>& r);

private:
    void Write();
    int m_scheme = -1;
    int m_revision = -1;
    std::string m_language;
};

} // namespace game

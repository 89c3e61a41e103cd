#pragma once
// The desktop controls as actions: each action is one key (remappable, stored in the
// preference store under "Key_<Action>") and one pad button (fixed), and reads as down,
// held or up this frame from either. Fixed extras stand beside the bindings: the arrows
// walk, a left click (pointer captured) uses, Esc pauses. The HUD, the intro and the
// menus ask for actions, never for keys, so a remapped key works everywhere at once and
// the hints, the pause legend and --help name what the player has.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Input.h"
#include "engine/core/Result.h"

namespace game {

enum class Action {
    Forward,
    Back,
    Left,
    Right,
    Jump,
    Use,   // the pick / use button
    Drone, // to the drone and back
    Call,  // the drone back to its teleport point
    Drop,  // the carried item put down
    Speed, // the speed boost
    Pause,
    Count
};

// How the player drives the game now, for the texts that name a control.
enum class ControlScheme { KeysAndMouse, Pad, Touch };

struct ActionInfo {
    Action action;
    const char* name;       // "Use": the preference key's end and the legend's first word
    const char* hudTerm;    // the on-screen button's localised label ("Hud/Pick"), or ""
    const char* legendTerm; // the legend's localised name of the action
    engine::Key key;        // the default key
    engine::GamepadButton pad;
};

class Controls {
public:
    static constexpr size_t kCount = static_cast<size_t>(Action::Count);
    static const std::array<ActionInfo, kCount>& actions();
    static const ActionInfo& info(Action a) { return actions()[static_cast<size_t>(a)]; }
    static std::optional<Action> FromName(std::string_view name);

    // Reads the stored keys (a stored key that is unknown, or taken by an earlier action,
    // falls back to the default, with one line) and hands the walking keys to the input.
    static void Load();
    static engine::Key KeyOf(Action a);
    static engine::GamepadButton PadOf(Action a) { return info(a).pad; }
    // Binds `key` to `a` and stores it. Refused with a line for a key another action has
    // (naming it), for a key kept for the game itself (Esc, F3, F11, Enter: menus and the
    // window) and for no key; nothing changes then.
    static engine::Status Bind(Action a, engine::Key key);
    // Every action back to its default key, stored.
    static void ResetToDefaults();

    static bool Down(Action a);
    static bool Held(Action a);
    static bool Up(Action a);

    // The scheme of the device that drove the game last.
    static ControlScheme scheme();
    // What the player sees for the action in a scheme: the key ("E", "Space", "Left
    // Shift"), the pad's button ("A", "LB"), or the on-screen button's label.
    static std::string Label(Action a, ControlScheme scheme);
    static std::string KeyLabel(engine::Key key);
    static std::string PadLabel(engine::GamepadButton button);
    // A text with {Action} placeholders ("Press {Use} to take") filled for the scheme;
    // a placeholder that names no action stays as written.
    static std::string Fill(std::string_view text, ControlScheme scheme);
    // Every action's binding in a scheme ("Use: E / click"), `perLine` items a line:
    // the pause legend, and --help (one a line).
    static std::string Legend(ControlScheme scheme = ControlScheme::KeysAndMouse, int perLine = 4);
    // The interface language's text of a term (the on-screen buttons' labels, the
    // actions' names), given by the game's localisation; without it the English names.
    using Translator = std::function<std::optional<std::string>(std::string_view term)>;
    static void SetTranslator(Translator translator);
    // Bumped whenever a binding changes, so that texts showing a binding know when to
    // write themselves again.
    static int revision();
};

} // namespace game

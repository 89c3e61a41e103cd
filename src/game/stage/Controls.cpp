/*
 * Maps actions to keys and pad buttons through one table of defaults and one process-wide set of
 * bindings. The first query for a key, or the first Bind, loads the stored keys; after that the
 * bindings live in memory, and Bind and ResetToDefaults write through to the preference store.
 * Each change ends the same way: the revision goes up and the four walking keys are handed to the
 * input again. Label, Fill and Legend read the same bindings, so their texts follow a remap.
 */
#include "game/stage/Controls.h"

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"

namespace game {
using namespace engine;

namespace {

using GB = GamepadButton;

// Rows stand in enum order because info, KeyOf and Bind index by the action's number: Use is 5, so
// row 5 must be Use. A forgotten row would still compile and leave a null name behind.
constexpr std::array<ActionInfo, Controls::kCount> kActions{{
    {Action::Forward, "Forward", "", "Controls/Forward", Key::W, GB::DPadUp},
    {Action::Back, "Back", "", "Controls/Back", Key::S, GB::DPadDown},
    {Action::Left, "Left", "", "Controls/Left", Key::A, GB::DPadLeft},
    {Action::Right, "Right", "", "Controls/Right", Key::D, GB::DPadRight},
    {Action::Jump, "Jump", "Hud/Jump", "Controls/Jump", Key::Space, GB::South},
    {Action::Use, "Use", "Hud/Pick", "Controls/Use", Key::E, GB::West},
    {Action::Drone, "Drone", "Hud/Drone", "Controls/Drone", Key::Q, GB::North},
    {Action::Call, "Call", "Hud/Call", "Controls/Call", Key::R, GB::LeftShoulder},
    {Action::Drop, "Drop", "Hud/Drop", "Controls/Drop", Key::G, GB::East},
    {Action::Speed, "Speed", "Hud/Boost", "Controls/Speed", Key::F, GB::RightShoulder},
    {Action::Pause, "Pause", "", "Controls/Pause", Key::P, GB::Start},
}};

struct Bindings {
    std::array<Key, Controls::kCount> keys{};
    bool loaded = false;
    // Still 0 until the first load, since revision() itself loads nothing.
    int revision = 0;
};
Bindings& B() {
    static Bindings b;
    return b;
}

// The name is part of the stored key ("Key_Use"), so renaming an action in the table loses the
// player's saved choice for it.
std::string PrefKey(Action a) {
    return std::string("Key_") + Controls::info(a).name;
}

// Keys the game keeps for itself: Esc pauses and goes back, Enter confirms, F3 and F11
// are the debug view and full screen.
bool Reserved(Key k) {
    return k == Key::Escape || k == Key::Return || k == Key::F3 || k == Key::F11;
}

void ApplyMoveKeys() {
    const auto& k = B().keys;
    // Relies on the enum starting with Forward, Back, Left, Right.
    Input::SetMoveKeys(k[0], k[1], k[2], k[3]);
}

void EnsureLoaded() {
    if (!B().loaded) Controls::Load();
}

Controls::Translator& TheTranslator() {
    static Controls::Translator t;
    return t;
}

std::string Translated(const char* term, const char* fallback) {
    // A null or empty term, a missing translator and an unknown term all end in the fallback, so
    // Forward, whose hudTerm is empty, shows its English name on touch.
    if (term && *term && TheTranslator())
        if (std::optional<std::string> t = TheTranslator()(term)) return *t;
    return fallback;
}

} // namespace

void Controls::SetTranslator(Translator translator) {
    TheTranslator() = std::move(translator);
}

const std::array<ActionInfo, Controls::kCount>& Controls::actions() {
    return kActions;
}

// Matches the whole name with its case: "Use" is found, "use" is not.
std::optional<Action> Controls::FromName(std::string_view name) {
    for (const ActionInfo& a : kActions)
        if (name == a.name) return a.action;
    return std::nullopt;
}

void Controls::Load() {
    Bindings& b = B();
    b.loaded = true;
    for (size_t i = 0; i < kCount; ++i) {
        const Action a = kActions[i].action;
        Key key = kActions[i].key;
        const std::string stored = PlayerPrefs::GetString(PrefKey(a));
        if (!stored.empty()) {
            const Key k = KeyFromName(stored);
            bool taken = false;
            // Looks only at earlier actions, whose keys this pass has already settled; later slots
            // may still hold values from before a reload. That lets a stored swap through: Forward
            // on S, then Back on W.
            for (size_t j = 0; j < i; ++j)
                taken = taken || b.keys[j] == k;
            if (k == Key::None || Reserved(k) || taken)
                Log::Errorf("controls: the stored key '", stored, "' for ", kActions[i].name,
                            " cannot be used; ", KeyName(key), " it is");
            else
                key = k;
        }
        b.keys[i] = key;
    }
    // A default that an earlier stored key took goes to the first free default.
    for (size_t i = 0; i < kCount; ++i)
        for (size_t j = 0; j < i; ++j)
            if (b.keys[i] == b.keys[j]) {
                // The later action of a clash loses its key. With Forward stored as S and nothing
                // stored for Back, both hold S after the first pass, and Back ends with none; its
                // pad button still works.
                b.keys[i] = Key::None;
                Log::Errorf("controls: ", kActions[i].name, " has no key (", KeyName(b.keys[j]),
                            " is ", kActions[j].name, ")");
            }
    ++b.revision;
    ApplyMoveKeys();
}

Key Controls::KeyOf(Action a) {
    EnsureLoaded();
    return B().keys[static_cast<size_t>(a)];
}

Status Controls::Bind(Action a, Key key) {
    EnsureLoaded();
    if (key == Key::None) return Status::Error("no key");
    if (Reserved(key))
        return Status::Error(Str(KeyLabel(key), " is kept for the menus and the window"));
    Bindings& b = B();
    // The action's own key passes, so binding Use to E again succeeds.
    for (size_t i = 0; i < kCount; ++i)
        if (b.keys[i] == key && kActions[i].action != a)
            return Status::Error(Str(KeyLabel(key), " is already ", kActions[i].name));
    b.keys[static_cast<size_t>(a)] = key;
    // Load turns this name back into a key with KeyFromName.
    PlayerPrefs::SetString(PrefKey(a), KeyName(key));
    ++b.revision;
    ApplyMoveKeys();
    return {};
}

void Controls::ResetToDefaults() {
    Bindings& b = B();
    b.loaded = true;
    for (size_t i = 0; i < kCount; ++i) {
        b.keys[i] = kActions[i].key;
        // With its entry gone, an action reads as an empty string in the next Load and so takes
        // the default from the table.
        PlayerPrefs::DeleteKey(PrefKey(kActions[i].action));
    }
    ++b.revision;
    ApplyMoveKeys();
}

bool Controls::Down(Action a) {
    const Key k = KeyOf(a);
    // An unbound action never asks the input about Key::None. Esc is tested beside the binding, so
    // it pauses even after Pause moves to another key.
    return (k != Key::None && Input::GetKeyDown(k)) || Input::GetGamepadButtonDown(PadOf(a)) ||
           (a == Action::Pause && Input::GetKeyDown(Key::Escape));
}

bool Controls::Held(Action a) {
    const Key k = KeyOf(a);
    return (k != Key::None && Input::GetKey(k)) || Input::GetGamepadButton(PadOf(a)) ||
           (a == Action::Pause && Input::GetKey(Key::Escape));
}

bool Controls::Up(Action a) {
    const Key k = KeyOf(a);
    // One source is enough: letting go of the pad button reports up even while the key is still
    // held, so Up and Held can both be true in a frame.
    return (k != Key::None && Input::GetKeyUp(k)) || Input::GetGamepadButtonUp(PadOf(a)) ||
           (a == Action::Pause && Input::GetKeyUp(Key::Escape));
}

ControlScheme Controls::scheme() {
    switch (Input::lastDevice()) {
    case InputDevice::Touch:
        return ControlScheme::Touch;
    case InputDevice::Gamepad:
        return ControlScheme::Pad;
    default:
        return ControlScheme::KeysAndMouse;
    }
}

std::string Controls::KeyLabel(Key key) {
    switch (key) {
    case Key::None:
        return "-";
    case Key::Escape:
        return "Esc";
    case Key::Return:
        return "Enter";
    case Key::LeftShift:
        return "Left Shift";
    case Key::RightShift:
        return "Right Shift";
    case Key::LeftControl:
        return "Left Ctrl";
    case Key::RightControl:
        return "Right Ctrl";
    case Key::LeftAlt:
        return "Left Alt";
    case Key::RightAlt:
        return "Right Alt";
    case Key::UpArrow:
        return "Up";
    case Key::DownArrow:
        return "Down";
    case Key::LeftArrow:
        return "Left";
    case Key::RightArrow:
        return "Right";
    default:
        break;
    }
    const std::string_view name = KeyName(key);
    // Shortens the digit row: "Alpha7" has six characters and becomes "7".
    if (name.size() == 6 && name.substr(0, 5) == "Alpha") return std::string(name.substr(5));
    return std::string(name);
}

std::string Controls::PadLabel(GamepadButton button) {
    switch (button) {
    case GB::South:
        return "A";
    case GB::East:
        return "B";
    case GB::West:
        return "X";
    case GB::North:
        return "Y";
    case GB::Start:
        return "Start";
    case GB::Back:
        return "Back";
    case GB::LeftShoulder:
        return "LB";
    case GB::RightShoulder:
        return "RB";
    case GB::DPadUp:
        return "D-pad up";
    case GB::DPadDown:
        return "D-pad down";
    case GB::DPadLeft:
        return "D-pad left";
    case GB::DPadRight:
        return "D-pad right";
    default:
        return "?";
    }
}

std::string Controls::Label(Action a, ControlScheme scheme) {
    switch (scheme) {
    case ControlScheme::Pad:
        return PadLabel(PadOf(a));
    case ControlScheme::Touch:
        return Translated(info(a).hudTerm, info(a).name);
    default:
        return KeyLabel(KeyOf(a));
    }
}

std::string Controls::Fill(std::string_view text, ControlScheme scheme) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find('{', at);
        // An opening brace pairs with the next closing one, so in "{a {Use}" the name is "a {Use"
        // and the text stays as written. Without an opening brace, close is npos too and the loop
        // ends.
        const size_t close = open == std::string_view::npos ? open : text.find('}', open);
        if (close == std::string_view::npos) break;
        out.append(text.substr(at, open - at));
        const std::string_view name = text.substr(open + 1, close - open - 1);
        if (std::optional<Action> a = FromName(name))
            out += Label(*a, scheme);
        else
            out.append(text.substr(open, close - open + 1));
        at = close + 1;
    }
    // Copies what follows the last placeholder, including a brace that never closes. For "Press
    // {Use} to take" the braces are at 6 and 10, so this adds the text from 11 on.
    out.append(text.substr(std::min(at, text.size())));
    return out;
}

// Touch gets the same text as keys and mouse, because only Pad is told apart. perLine should be at
// least 1; with the default 4, the nine items fall into lines of four, four and one.
std::string Controls::Legend(ControlScheme scheme, int perLine) {
    const bool pad = scheme == ControlScheme::Pad;
    std::string out;
    int onLine = 0;
    auto item = [&](const std::string& name, const std::string& keys) {
        if (onLine == perLine) {
            out += "\n";
            onLine = 0;
        }
        out += Str(onLine ? "   " : "", name, ": ", keys);
        ++onLine;
    };
    // Walking is one item: the four keys (and the arrows), or the left stick.
    std::string walk = pad ? std::string("left stick") : std::string();
    // Gives "W A S D / arrows" with the default keys; Right comes last and carries the ending.
    if (!pad)
        for (Action a : {Action::Forward, Action::Left, Action::Back, Action::Right})
            walk += KeyLabel(KeyOf(a)) + (a == Action::Right ? " / arrows" : " ");
    item(Translated("Controls/Walk", "Walk"), walk);
    item(Translated("Controls/Look", "Look"), pad ? "right stick" : "mouse");
    for (const ActionInfo& a : kActions) {
        // The walking actions are already covered by the walk item; the comparison needs them to
        // stay first in the enum.
        if (a.action <= Action::Right) continue;
        std::string keys = pad ? PadLabel(a.pad) : KeyLabel(KeyOf(a.action));
        if (a.action == Action::Use && !pad) keys += " / click";
        if (a.action == Action::Pause && !pad) keys = "Esc / " + keys;
        item(Translated(a.legendTerm, a.name), keys);
    }
    return out;
}

int Controls::revision() {
    return B().revision;
}

} // namespace game

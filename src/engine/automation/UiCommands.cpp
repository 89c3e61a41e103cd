/*
 * Script commands that play UI input as simulated fingers, and a query that reads the focus back.
 * Each command checks its arguments, starts the simulation and, only if that succeeded, holds the
 * script through WaitForFingers. A bad argument or a refused simulation returns its error at once,
 * with no wait queued. The query only reads, so it never holds the script.
 */
#include <cstdlib>

#include "engine/automation/BuiltinCommands.h"
#include "engine/automation/ObjectAddress.h"
#include "engine/core/World.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiAutomation.h"
#include "engine/ui/UiSystem.h"

namespace engine::detail {
namespace {

// A simulated finger takes a frame or two; the command holds the script until the last
// step was fed and the frame that sees it has run.
constexpr int kMaxFingerFrames = 600;

// Call it after the simulation has started: the wait ends as soon as ui::Busy is false. The
// condition captures the world's address and not `c`, and the follow-up step uses the context
// handed to it, so neither relies on this call's reference.
void WaitForFingers(CommandContext& c, const char* what) {
    World* world = &c.world();
    c.WaitUntil([world] { return !ui::Busy(*world); }, kMaxFingerFrames, what);
    c.Then([](CommandContext& then) -> Status {
        then.WaitFrames(1);
        return {};
    });
}

Result<Vec2> UiTwoNumbers(CommandContext& c, const char* usage) {
    if (c.args().size() != 2) return Result<Vec2>::Error(Str("usage: ", usage));
    float v[2];
    for (int i = 0; i < 2; ++i) {
        const std::string& t = c.args()[static_cast<size_t>(i)].text;
        char* end = nullptr;
        v[i] = std::strtof(t.c_str(), &end);
        // Both tests are needed: for "" strtof leaves `end` on the terminator, so `*end` alone
        // would accept it as 0. For "3x" `end` stops at the x and the word is refused.
        if (t.empty() || *end != '\0') return Result<Vec2>::Error(Str("'", t, "' is not a number"));
    }
    return Vec2(v[0], v[1]);
}

// The handler outlives this call, so it captures the three pointers by value; the texts must last
// as long as the handler, as literals do.
CommandHandler OnWidget(Status (*simulate)(GameObject&), const char* usage, const char* what) {
    return [simulate, usage, what](CommandContext& c) -> Status {
        if (c.args().size() != 1) return Status::Error(Str("usage: ", usage));
        Result<GameObject*> go = ResolveObject(c.world(), c.args()[0].text);
        if (!go) return go.status();
        if (Status s = simulate(*go.value()); !s) return s;
        WaitForFingers(c, what);
        return {};
    };
}

} // namespace

// Assigns by name, so a handler already in a map under one of these names is replaced.
void InstallUiCommands(std::map<std::string, CommandHandler>& commands,
                       std::map<std::string, QueryHandler>& queries) {
    // focus: the path of the widget the keyboard and pad focus is on, or none;
    // focus frame: whether its frame shows.
    queries["focus"] = [](World& w, const std::vector<ScriptWord>& a) -> Result<Json> {
        if (a.size() > 1 || (a.size() == 1 && a[0].text != "frame"))
            return Result<Json>::Error("usage: focus [frame]");
        ui::UiFocus& focus = ui::Ui(w).focus();
        // Any argument left here is "frame". With no widget focused the answer is false, even if
        // the frame flag is set.
        if (!a.empty()) return Json(focus.frameVisible() && focus.focused());
        const ui::Selectable* widget = focus.focused();
        return widget ? Json(widget->gameObject().path()) : Json();
    };
    commands["click"] = OnWidget(&ui::SimulateClick, "click <object>", "the click");
    commands["down"] = OnWidget(&ui::SimulateDown, "down <object>", "the finger down");
    commands["up"] = OnWidget(&ui::SimulateUp, "up <object>", "the finger up");
    commands["stick"] = [](CommandContext& c) -> Status {
        Result<Vec2> v = UiTwoNumbers(c, "stick <x> <y>");
        if (!v) return v.status();
        if (Status s = ui::SimulateStick(c.world(), v.value()); !s) return s;
        WaitForFingers(c, "the stick");
        return {};
    };
    // Takes an offset, not an object: "drag 10 -5" passes Vec2(10, -5) to the world's UI.
    commands["drag"] = [](CommandContext& c) -> Status {
        Result<Vec2> v = UiTwoNumbers(c, "drag <dx> <dy>");
        if (!v) return v.status();
        if (Status s = ui::SimulateDrag(c.world(), v.value()); !s) return s;
        WaitForFingers(c, "the drag");
        return {};
    };
}

} // namespace engine::detail

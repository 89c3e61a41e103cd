/*
 * Checks the calls that a scene file attaches to a button's onClick: each names an object, a
 * component and an operation, with an optional argument. The tests cover running them in order,
 * refusing malformed ones while loading, skipping a target destroyed later, and pointing them at
 * the right object in an instantiated copy. A Recorder is the usual target; its ping count, label
 * and journal entries show what ran.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/Button.h"

namespace engine::testing {
namespace {

// The text in `calls` becomes the whole value of onClick, unquoted and unchecked, so a test can
// also pass something that is not a list.
std::string ButtonScene(const std::string& calls) {
    return R"({"objects": [{"name": "Target", "components": [{"type": "Recorder", "label": "t"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
           Widget("Btn", {0, 0}, {200, 200}, R"({"type": "Button", "onClick": )" + calls + "}") +
           "]}]}";
}

TEST(SceneEvent, CallsRunInOrderWithTheirArgumentsThenTheListeners) {
    UiContext c;
    ASSERT_TRUE(c.Load(ButtonScene(R"([
        {"object": "Target", "component": "Recorder", "operation": "SetLabel", "argument": "renamed"},
        {"object": "Target", "component": "Recorder", "operation": "Ping"}])")));
    ui::Button* button = c.Get<ui::Button>("Canvas/Btn");
    int heard = 0;
    // The listener captures locals by reference, so they have to outlive the presses of the
    // button.
    button->onClick().AddListener([&] {
        ++heard;
        EXPECT_EQ(c.Get<Recorder>("Target")->pings, 1) << "listeners run after the scene's calls";
    });
    c.Tap(FromCentre({0, 0}));
    EXPECT_EQ(c.Get<Recorder>("Target")->label, "renamed");
    EXPECT_EQ(Journal::Count("renamed.Ping"), 1) << "the call after SetLabel sees the new label";
    // Also proves that the check inside the listener ran at all; a listener that was never called
    // would otherwise pass unnoticed.
    EXPECT_EQ(heard, 1);
}

TEST(SceneEvent, ABadCallFailsTheLoadWithOneLine) {
    struct Case {
        const char* calls;
        const char* message; // part of the error line
    };
    // The cases go from a wrong path, component or operation to arguments of the wrong type,
    // superfluous or left out, and end with an unknown key and a value that is no list.
    const Case cases[] = {
        {R"([{"object": "Nobody", "component": "Recorder", "operation": "Ping"}])",
         "no object at path 'Nobody'"},
        {R"([{"object": "Canvas", "component": "Recorder", "operation": "Ping"}])",
         "'Canvas' has no Recorder"},
        {R"([{"object": "Target", "component": "Recorder", "operation": "Pong"}])",
         "Recorder has no operation 'Pong'"},
        {R"([{"object": "Target", "component": "Nonesuch", "operation": "Ping"}])",
         "unknown type 'Nonesuch'"},
        {R"([{"object": "Target", "component": "Recorder", "operation": "SetLabel", "argument": 3}])",
         "expected a string as the argument"},
        {R"([{"object": "Target", "component": "Recorder", "operation": "Ping", "argument": true}])",
         "the operation takes no argument"},
        {R"([{"object": "Target", "component": "Recorder", "operation": "SetLabel"}])",
         "SetLabel takes a string: give it as \"argument\""},
        {R"([{"object": "Target", "component": "Recorder", "operation": "Ping", "method": "x"}])",
         "method: no such key"},
        {R"({"object": "Target"})", "expected a list of calls"},
    };
    for (const Case& k : cases) {
        UiContext c;
        Status s = c.Load(ButtonScene(k.calls));
        ASSERT_FALSE(s.ok()) << k.calls;
        EXPECT_NE(s.error().find(k.message), std::string::npos) << s.error();
        // Besides the reason, the message has to lead to the place in the scene: the object's
        // path, the component and the field.
        EXPECT_NE(s.error().find("Canvas/Btn: Button"), std::string::npos) << s.error();
        EXPECT_NE(s.error().find("onClick"), std::string::npos) << s.error();
        // Target and Canvas are well formed by themselves, yet a single bad call must keep them
        // out of the world too.
        EXPECT_EQ(c.world.objectCount(), 0u) << "nothing of a bad file goes live";
    }
}

TEST(SceneEvent, ACallToADestroyedObjectIsSkippedAndTheRestRun) {
    UiContext c;
    ASSERT_TRUE(
        c.Load(R"({"objects": [{"name": "Gone", "components": [{"type": "Recorder", "label": "g"}]},
        {"name": "Target", "components": [{"type": "Recorder", "label": "t"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
               Widget("Btn", {0, 0}, {200, 200}, R"({"type": "Button", "onClick": [
            {"object": "Gone", "component": "Recorder", "operation": "Ping"},
            {"object": "Target", "component": "Recorder", "operation": "Ping"}]})") +
               "]}]}"));
    Destroy(c.Find("Gone"));
    // A frame passes so that the destruction is complete before the button is pressed.
    c.Step();
    Journal::Clear();
    // Press runs the calls without any finger input, so the journal holds nothing but what the
    // calls wrote.
    c.Get<ui::Button>("Canvas/Btn")->Press();
    EXPECT_EQ(Journal::Joined(), "t.Ping");
    EXPECT_TRUE(Log::ContainsError("no longer exists"));
}

TEST(SceneEvent, InstantiatedCopiesCallIntoTheCopy) {
    UiContext c;
    ASSERT_TRUE(
        c.Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "components": [{"type": "RectTransform"}], "children": [
          {"name": "Target", "components": [{"type": "Recorder", "label": "t"}]},)" +
               Widget("Btn", {0, 0}, {200, 200}, R"({"type": "Button", "onClick": [
            {"object": "Canvas/Panel/Target", "component": "Recorder", "operation": "Ping"}]})") +
               "]}]}]}"));
    // The call is written with the full path of the original Target. That object lies inside the
    // copied subtree, so the copy's button must call the copied Target instead.
    GameObject* copy = c.world.Instantiate(*c.Find("Canvas/Panel"), &c.Find("Canvas")->transform());
    // Children are looked up from the copy's own transform, because a path from the root could
    // just as well lead to the original panel.
    copy->transform().Find("Btn")->gameObject().GetComponent<ui::Button>()->Press();
    EXPECT_EQ(copy->transform().Find("Target")->gameObject().GetComponent<Recorder>()->pings, 1);
    EXPECT_EQ(c.Get<Recorder>("Canvas/Panel/Target")->pings, 0);
}

} // namespace
} // namespace engine::testing

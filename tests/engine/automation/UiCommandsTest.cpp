/*
 * Runs click, down and up scripts headless against a loaded UI scene, then checks the exit code,
 * the error text and a count of clicks. The button's onClick bumps the Probe on Target, so m_count
 * tells how many clicks landed. The scene lives as long as the fixture, so its count carries over
 * from one Run to the next.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "Probe.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/ui/UiTypes.h"

namespace engine::testing {
namespace {

// A full-screen canvas with one button in its middle that bumps the Probe on Target.
constexpr const char* kButtonScene = R"({"objects": [
  {"name": "Target", "components": [{"type": "Probe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Btn", "components": [
      {"type": "RectTransform", "sizeDelta": [300, 200]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"object": "Target", "component": "Probe", "operation": "Bump"}]}]},
    {"name": "Off", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}
]})";

class UiCommands : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterUiTypes();
        TypeRegistry::Add<Probe>("Probe");
        InputFeed::SetScreenSize({1920, 1080});
        Status s = c.Load(kButtonScene);
        ASSERT_TRUE(s.ok()) << s.error();
    }
    // Each call builds a new runner over the same world, and out and err keep collecting across
    // calls.
    int Run(const std::string& script) {
        ScriptRunner runner(c.world, LinesFromText(script), {}, out, err);
        return runner.RunHeadless();
    }
    int Bumps() { return c.Get<Probe>("Target")->m_count; }
    SceneTestContext c;
    std::ostringstream out, err;
};

// The command returns once the click has landed, so the next line sees its effect.
TEST_F(UiCommands, ClickLandsBeforeTheNextLine) {
    EXPECT_EQ(Run("click Canvas/Btn\nexpect Target:Probe.m_count == 1\nclick Btn"), kScriptOk) << err.str();
    EXPECT_EQ(Bumps(), 2);
}

TEST_F(UiCommands, DownThenUpIsAClick) {
    EXPECT_EQ(Run("down Btn\nexpect Target:Probe.m_count == 0\nup Btn\nexpect Target:Probe.m_count == 1"),
              kScriptOk)
        << err.str();
}

TEST_F(UiCommands, AWidgetThatCannotBeTouchedIsAScriptError) {
    // Off is inactive in the scene, so it cannot be clicked. rfind with position 0 tests for a
    // prefix: the error must open with the script line and the command.
    EXPECT_EQ(Run("click Canvas/Off"), kScriptError);
    EXPECT_EQ(err.str().rfind("script:1: click: ", 0), 0u) << err.str();
    EXPECT_EQ(Run("up Btn"), kScriptError) << "no finger is down";
    EXPECT_EQ(Bumps(), 0);
}

} // namespace
} // namespace engine::testing

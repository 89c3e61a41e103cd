#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include <unistd.h>

#include "BotWorld.h"
#include "Probe.h"
#include "engine/automation/Monkey.h"

namespace engine::testing {
namespace {

// Beside the body's world: a button that counts its clicks, one switched off that would
// raise the probe's flag and one not interactable that would rename it. Whatever the
// monkey plays, only the first may ever be pressed.
const std::string kButtons = R"(,
    {"name": "Go", "components": [
      {"type": "RectTransform", "anchoredPosition": [-300, 300], "sizeDelta": [200, 100]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"object": "Target", "component": "Probe", "operation": "Bump"}]}]},
    {"name": "Off", "active": false, "components": [
      {"type": "RectTransform", "anchoredPosition": [300, 300], "sizeDelta": [200, 100]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"object": "Target", "component": "Probe", "operation": "Toggle", "argument": true}]}]},
    {"name": "Locked", "components": [
      {"type": "RectTransform", "anchoredPosition": [300, -300], "sizeDelta": [200, 100]}, {"type": "Image"},
      {"type": "Button", "interactable": false,
       "onClick": [{"object": "Target", "component": "Probe", "operation": "Rename", "argument": "locked"}]}]})";
const std::string kTarget = R"(,
  {"name": "Target", "components": [{"type": "Probe"}]})";

class MonkeyPlay : public ::testing::Test {
protected:
    // Plays `seconds` on a fresh world holding `scene`; returns the trace.
    std::string Play(const std::string& scene, double seconds, uint64_t seed,
                     std::vector<std::vector<std::string>> starts = {}) {
        ctx.reset();
        ctx = std::make_unique<SceneTestContext>();
        RegisterBotWorldTypes();
        TypeRegistry::Add<Probe>("Probe");
        Status s = ctx->Load(scene);
        EXPECT_TRUE(s.ok()) << s.error();
        // CTest runs the cases side by side: a trace file each.
        const std::string path =
            Str(::testing::TempDir(), "monkey-",
                ::testing::UnitTest::GetInstance()->current_test_info()->name(), "-", ::getpid(),
                ".txt");
        monkey = std::make_unique<Monkey>(Monkey::Options{seconds, seed, path, std::move(starts)});
        monkey->Play(ctx->world);
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        std::remove(path.c_str());
        return text.str();
    }
    std::unique_ptr<SceneTestContext> ctx;
    std::unique_ptr<Monkey> monkey;
};

TEST_F(MonkeyPlay, PlaysOnlyWhatIsActiveAndInteractable) {
    const std::string trace = Play(BotScene("", kTarget, kButtons), 120, 7);
    EXPECT_TRUE(monkey->done());
    const Probe& probe = *ctx->Get<Probe>("Target");
    EXPECT_GT(probe.m_count, 0) << "the active button was pressed\n" << trace;
    EXPECT_FALSE(probe.m_flag) << "the button switched off took a click";
    EXPECT_EQ(probe.m_label, "idle") << "the button that is not interactable took a click";
    for (const char* never : {"Canvas/Off", "Canvas/Locked", "no active", "is not active"})
        EXPECT_EQ(trace.find(never), std::string::npos) << never << "\n" << trace;
    // Each kind of input came up in two minutes of play.
    for (const char* played :
         {": click Canvas/Go", ": down Canvas/Go", ": up Canvas/Go", ": stick ", ": drag ",
          ": key ", ": walkto ", ": aim ", ": device network ", ": pause "})
        EXPECT_NE(trace.find(played), std::string::npos) << played << "\n" << trace;
    // The body was walked off its start.
    EXPECT_GT(glm::length(ctx->Find("Body")->transform().position() - Vec3(0, 1.05f, 0)), 1.0f);
}

TEST_F(MonkeyPlay, WhatAPopupCoversIsLeftAlone) {
    // A full-screen panel drawn over everything, with nothing to press on it: the button,
    // the stick and the look area under it are out of the finger's reach, so the play
    // is a dead end.
    const std::string cover = kButtons + R"(,
    {"name": "Popup", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image"}]})";
    const std::string trace = Play(BotScene("", kTarget, cover), 60, 7);
    EXPECT_EQ(ctx->Get<Probe>("Target")->m_count, 0);
    for (const char* never : {": click ", ": down ", ": stick ", ": drag ", ": walkto ", ": aim "})
        EXPECT_EQ(trace.find(never), std::string::npos) << never << "\n" << trace;
    EXPECT_FALSE(monkey->done());
    EXPECT_NE(trace.find("nothing to touch for 20 s"), std::string::npos) << trace;
}

TEST_F(MonkeyPlay, TheSameSeedPlaysTheSameGame) {
    const std::string scene = BotScene("", kTarget, kButtons);
    const std::string first = Play(scene, 30, 3);
    const Vec3 firstAt = ctx->Find("Body")->transform().position();
    const std::string again = Play(scene, 30, 3);
    EXPECT_EQ(first, again);
    EXPECT_EQ(firstAt, ctx->Find("Body")->transform().position());
    EXPECT_NE(first, Play(scene, 30, 4));
}

TEST_F(MonkeyPlay, EachStartBeginsWithOneOfTheDeviceStates) {
    const std::string trace =
        Play(BotScene("", kTarget, kButtons), 1, 2, {{"set Target:Probe.m_label played"}});
    EXPECT_EQ(ctx->Get<Probe>("Target")->m_label, "played");
    EXPECT_EQ(trace.rfind("0: set Target:Probe.m_label played\n", 0), 0u) << trace;
}

TEST_F(MonkeyPlay, ADeadEndEndsThePlayForARestart) {
    // Nothing to touch at all: the play stops after 20 s, short of its minute.
    const std::string trace = Play(R"({"objects": [{"name": "Empty"}]})", 60, 1);
    EXPECT_FALSE(monkey->done());
    EXPECT_EQ(monkey->framesPlayed(), 20u * 60u);
    EXPECT_NE(trace.find("nothing to touch for 20 s"), std::string::npos) << trace;
}

} // namespace
} // namespace engine::testing

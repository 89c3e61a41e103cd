/*
 * Runs the speech guide inside a small JSON scene stepped at 60 frames a second, and checks which
 * subtitles and hint panels show and when callbacks arrive. Each test starts a line or a hint on
 * the GamePlaySpeech component, advances frames, then reads the active flags of the scene objects.
 * Line lengths come from the scene's records, from a generated recording or from the text itself.
 * Hints depend on two stored preferences, read when the HUD is shown, so the tests set these first
 * and then switch the HUD off and on.
 */
#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/localisation/Localization.h"
#include "game/localisation/SpeechVoices.h"
#include "game/persistence/PrefsSave.h"
#include "game/player/SetCamPlayer.h"
#include "game/support/GameTestSupport.h"
#include "game/ui/GamePlaySpeech.h"
#include "game/ui/UIManager.h"
#include "support/SceneTestContext.h"

namespace game {
namespace {

using engine::testing::SceneTestContext;

// A mono 16-bit WAVE file of `seconds` of a quiet square wave.
void WriteWav(const std::filesystem::path& path, double seconds, int rate = 8000) {
    // The stream creates the file but not its folders, so the voice and language folders have to
    // exist first.
    std::filesystem::create_directories(path.parent_path());
    // The length is fixed by the frame count alone: 0.75 s at 8000 frames a second gives 6000
    // frames.
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    std::ofstream out(path, std::ios::binary);
    // Both helpers write the number's bytes as they lie in memory, which matches the little-endian
    // WAVE layout only on a little-endian machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 bytes of "WAVE", 24 of format chunk and 8
    // of data header make 36, plus 2 bytes a frame. 6000 frames give 12036.
    u32(36 + frames * 2);
    out << "WAVEfmt ";
    // The order is fixed by the format: chunk size, PCM, one channel, frame rate, bytes per
    // second, bytes per frame, bits per sample. The comma operator keeps the writes in that order.
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    out << "data";
    u32(frames * 2);
    // The sign flips after 20 samples, so one wave takes 40, or 200 Hz at the default rate. The
    // cast keeps the bit pattern of the negative samples.
    for (uint32_t i = 0; i < frames; ++i)
        u16(static_cast<uint16_t>((i / 20) % 2 ? 3000 : -3000));
}

// The HUD with its speech panel: line "Two" has two subtitles (1 s, then 2 s), "Short"
// lasts 0.5 s, "Voiced" takes its recording's length, "Read" has neither a time nor a
// recording; and the three hint panels.
constexpr const char* kHud = R"({"objects": [
  {"name": "GameController", "components": [{"type": "GameController", "setCamPlayer": "Cam"}]},
  {"name": "Cam", "components": [{"type": "SetCamPlayer"}]},
  {"name": "Canvas", "components": [{"type": "UIManager", "gamePlay": "Canvas/Hud"}], "children": [
    {"name": "Hud", "active": false, "components": [{"type": "GamePlayUI", "menuUI": "GamePlay", "m_panelTextSpeech": "Canvas/Hud/Guide/Panel"}],
     "children": [{"name": "Guide", "components": [{"type": "GamePlaySpeech", "m_panelTextSpeech": "Canvas/Hud/Guide/Panel",
        "m_lstTextSpeech": [
          {"nameText": "Two", "objTextSpeech": "Canvas/Hud/Guide/Panel/TwoA", "timeWait": 1},
          {"nameText": "Short", "objTextSpeech": "Canvas/Hud/Guide/Panel/Short", "timeWait": 0.5},
          {"nameText": "Two", "objTextSpeech": "Canvas/Hud/Guide/Panel/TwoB", "timeWait": 2},
          {"nameText": "Voiced", "objTextSpeech": "Canvas/Hud/Guide/Panel/Voiced"},
          {"nameText": "Read", "objTextSpeech": "Canvas/Hud/Guide/Panel/Read"}],
        "m_lstTutorialsUI": [
          {"nameTutorial": "TutorialTouch", "objTutorials": "Canvas/Hud/Guide/Touch"},
          {"nameTutorial": "TutorialUse", "objTutorials": "Canvas/Hud/Guide/Use"},
          {"nameTutorial": "TutorialDrone", "objTutorials": "Canvas/Hud/Guide/Drone"},
          {"nameTutorial": "TutorialDrone", "objTutorials": "Canvas/Hud/Guide/Drone2"}]}],
      "children": [
        {"name": "Panel", "active": false, "children": [{"name": "TwoA", "active": false}, {"name": "TwoB", "active": false},
          {"name": "Short", "active": false}, {"name": "Voiced", "active": false},
          {"name": "Read", "active": false, "components": [{"type": "Text", "text": "0123456789"}]}]},
        {"name": "Touch", "active": false}, {"name": "Use", "active": true}, {"name": "Drone", "active": true},
        {"name": "Drone2", "active": false}]}]}]}]})";

// Holds one loaded HUD per test, with the stored level at 1 so that the touch hint stays away
// unless a test asks for it. Members are destroyed in reverse order, so the scene goes before the
// scratch folder that holds its recording.
class Speech : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        voices = data.path() / "voices";
        WriteWav(voices / "English" / "Voiced.wav", 0.75);
        // The recording is on disk and the variable points at it before the cache is cleared, so a
        // lookup made by an earlier test cannot hide the new folder.
        setenv("LOWLIGHT_VOICES", voices.c_str(), 1);
        SpeechVoices::ClearCache();
        Localization::Reset();
        PrefsSave::SAVE_LEVEL_GAME = 1;
        ASSERT_TRUE(c.Load(kHud));
        c.Step(); // the screen switcher starts with every screen hidden
        // Showing the HUD by hand is part of the setup: it hides the hints that the scene file
        // leaves active.
        c.Find("Canvas/Hud")->SetActive(true);
    }
    // The environment variable, the voice cache and the time scale belong to the process, not to
    // the scene, and would otherwise carry over into the next test.
    void TearDown() override {
        unsetenv("LOWLIGHT_VOICES");
        SpeechVoices::ClearCache();
        engine::Time::SetTimeScale(1);
    }
    GamePlaySpeech& speech() { return *c.Get<GamePlaySpeech>("Canvas/Hud/Guide"); }
    bool Shown(const std::string& path) { return c.Find(path)->activeSelf(); }
    // Frames until `done` holds, at most `limit`; the count, or -1.
    template <class F> int FramesUntil(F done, int limit = 600) {
        // The condition is checked only after a step, so the smallest result is 1, even if it held
        // beforehand. The default limit of 600 frames is ten seconds.
        for (int i = 1; i <= limit; ++i) {
            c.Step();
            if (done()) return i;
        }
        // A timeout also fails the timing check for the shortest line: -1/60 lies two frames from
        // the expected 1/60, and the tolerance is one and a half.
        return -1;
    }

    testing::ScratchDataFolder data{"speech"};
    std::filesystem::path voices;
    SceneTestContext c;
};

// The rows run one after another in the same scene, so each also checks that the line before it
// left no subtitle behind.
TEST_F(Speech, ALineShowsItsSubtitlesAndCallsBackWhenItsTimeIsUp) {
    struct Case {
        const char* key;
        std::vector<const char*> shown; // subtitles shown while it runs
        bool panel;                     // the panel stays up
        double seconds;                 // until the callback
    };
    const Case cases[] = {
        // Both records of a key show; the later record's time wins.
        {"Two", {"TwoA", "TwoB"}, true, 2},
        {"Short", {"Short"}, true, 0.5},
        // No time of its own: the recording's length in the current language.
        {"Voiced", {"Voiced"}, true, 0.75},
        // Neither time nor recording: long enough to read its ten characters.
        {"Read", {"Read"}, true, 1.5 + 0.06 * 10},
        // No record at all: the panel goes and the callback comes on the next frame.
        {"Nothing", {}, false, 1.0 / 60},
    };
    // Subtitles that should be hidden are checked as well as those that should show.
    const char* all[] = {"TwoA", "TwoB", "Short", "Voiced", "Read"};
    for (const Case& k : cases) {
        int calls = 0;
        speech().UpdateTextSpeech(k.key, [&] { ++calls; });
        for (const char* s : all) {
            // The names are compared as strings, since comparing two character pointers would only
            // compare addresses.
            const bool expected = std::find_if(k.shown.begin(), k.shown.end(), [&](const char* x) {
                                      return std::string(x) == s;
                                  }) != k.shown.end();
            EXPECT_EQ(Shown(std::string("Canvas/Hud/Guide/Panel/") + s), expected)
                << k.key << ": " << s;
        }
        EXPECT_EQ(Shown("Canvas/Hud/Guide/Panel"), k.panel) << k.key;
        const int frames = FramesUntil([&] { return calls > 0; });
        // The tolerance is one and a half frames: "Two" should take 120 frames and passes from 119
        // to 121. "Read" comes to 1.5 + 0.6 = 2.1 s, or 126 frames.
        EXPECT_NEAR(frames / 60.0, k.seconds, 1.5 / 60) << k.key;
        // Another half second would expose a callback that fires twice. It also keeps the captured
        // counter alive well past the expected call.
        c.Step(30);
        EXPECT_EQ(calls, 1) << k.key;
    }
}

TEST_F(Speech, ANewLineCutsTheOldOneAndDropsItsCallback) {
    std::vector<std::string> calls;
    speech().UpdateTextSpeech("Two", [&] { calls.push_back("Two"); });
    // This stops in the middle of "Two", which still has 1.5 s of its 2 s to run.
    c.StepSeconds(0.5);
    speech().UpdateTextSpeech("Short", [&] { calls.push_back("Short"); });
    EXPECT_FALSE(Shown("Canvas/Hud/Guide/Panel/TwoA")) << "the old subtitles go";
    EXPECT_TRUE(Shown("Canvas/Hud/Guide/Panel/Short"));
    // Three seconds outlast both the new line's 0.5 s and what was left of the old one, so a
    // callback that had survived would show up in the list.
    c.StepSeconds(3);
    EXPECT_EQ(calls, std::vector<std::string>{"Short"});
}

TEST_F(Speech, AWaitDoesNotAdvanceWhileTheGameIsFrozen) {
    int calls = 0;
    speech().UpdateTextSpeech("Short", [&] { ++calls; });
    // Time is frozen after the line has started, so the wait already under way is what has to
    // stop. The two seconds stepped next are four times its length.
    engine::Time::SetTimeScale(0);
    c.StepSeconds(2);
    EXPECT_EQ(calls, 0);
    engine::Time::SetTimeScale(1);
    // 0.6 s covers the whole 0.5 s wait with a few frames to spare, so it is enough even if
    // nothing elapsed before the freeze.
    c.StepSeconds(0.6);
    EXPECT_EQ(calls, 1);
}

TEST_F(Speech, LinesChainInOrderAndAHiddenHudStillEndsTheChain) {
    // The log may already hold lines from the setup or other tests, so only those from this index
    // on are read.
    const size_t start = engine::Log::Lines().size();
    speech().PlayLines("Short Two Short");
    // The three lines last 0.5 + 2 + 0.5 = 3 s. The remaining 0.2 s gives twelve frames for the
    // hand-over from one line to the next.
    c.StepSeconds(3.2);
    std::vector<std::string> played;
    for (size_t i = start; i < engine::Log::Lines().size(); ++i) {
        const std::string& line = engine::Log::Lines()[i];
        // Searching backwards from position 0 is a prefix test. The prefix has 8 characters, so in
        // a line starting "speech: Short (" the bracket is found at 13 and 13 - 8 = 5 characters
        // are kept.
        if (line.rfind("speech: ", 0) == 0) played.push_back(line.substr(8, line.find(" (") - 8));
    }
    EXPECT_EQ(played, (std::vector<std::string>{"Short", "Two", "Short"}));

    // A hidden HUD cannot show the line: the caller hears back at once.
    c.Find("Canvas/Hud")->SetActive(false);
    int calls = 0;
    speech().UpdateTextSpeech("Two", [&] { ++calls; });
    // No frame is stepped in between, so the callback must have run inside the call itself.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(engine::Log::Contains("speech: the HUD is hidden, line 'Two' skipped"));
}

TEST_F(Speech, HidingTheHudEndsTheRunningLineForGood) {
    int calls = 0;
    speech().UpdateTextSpeech("Short", [&] { ++calls; });
    // The HUD goes off and on without a frame in between, so the running line has to end on the
    // switch itself and must not pick up again afterwards.
    c.Find("Canvas/Hud")->SetActive(false);
    c.Find("Canvas/Hud")->SetActive(true);
    c.StepSeconds(1);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(Shown("Canvas/Hud/Guide/Panel")) << "the HUD hides the panel when shown";
}

TEST_F(Speech, EveryHintHidesWhenTheHudShowsAndTheTouchHintAppearsOnTheFirstMap) {
    // The scene file marks these two hints active, so finding them hidden proves that showing the
    // HUD put them away.
    EXPECT_FALSE(Shown("Canvas/Hud/Guide/Use"));
    EXPECT_FALSE(Shown("Canvas/Hud/Guide/Drone"));
    EXPECT_FALSE(Shown("Canvas/Hud/Guide/Touch")) << "level index 1 is not the first map";

    // Level 0 and a cleared dismissal flag are both needed for the touch hint. They are set before
    // the HUD is shown again because that is when the hint is decided.
    PrefsSave::SAVE_LEVEL_GAME = 0;
    PrefsSave::SAVE_DROP_HIDE_TUTORIALS = 0;
    c.Find("Canvas/Hud")->SetActive(false);
    c.Find("Canvas/Hud")->SetActive(true);
    EXPECT_TRUE(Shown("Canvas/Hud/Guide/Touch"));
    // In its first second the hint cannot be dismissed.
    c.StepSeconds(0.9);
    speech().HideShowSuggest();
    EXPECT_TRUE(Shown("Canvas/Hud/Guide/Touch"));
    EXPECT_EQ(PrefsSave::SAVE_DROP_HIDE_TUTORIALS.get(), 0);
    // 0.9 + 0.2 = 1.1 s, just past the first second, so the same call now hides the hint and
    // stores the dismissal.
    c.StepSeconds(0.2);
    speech().HideShowSuggest();
    EXPECT_FALSE(Shown("Canvas/Hud/Guide/Touch"));
    EXPECT_EQ(PrefsSave::SAVE_DROP_HIDE_TUTORIALS.get(), 1);
    // Dismissed once, it stays away on the next showing.
    c.Find("Canvas/Hud")->SetActive(false);
    c.Find("Canvas/Hud")->SetActive(true);
    EXPECT_FALSE(Shown("Canvas/Hud/Guide/Touch"));
}

TEST_F(Speech, TheFirstMoveOfAnySchemeAfterTheHintsFirstSecondDismissesIt) {
    using engine::InputFeed;
    // `down` starts an input and `up` ends it, so that one row can be played twice as two separate
    // moves.
    struct Case {
        const char* what;
        std::function<void()> down, up;
    };
    const Case cases[] = {
        {"a touch",
         [] {
             InputFeed::FingerDown(3, {100, 100});
         },
         [] { InputFeed::FingerUp(3); }},
        {"a walking key", [] { InputFeed::SetKey(engine::Key::W, true); },
         [] { InputFeed::SetKey(engine::Key::W, false); }},
        {"the mouse turning the view",
         [] {
             // Mouse movement is a single delta with nothing held, which is why its `up` does
             // nothing.
             InputFeed::AddMouseDelta({6, 0});
         },
         [] {}},
        {"the left stick", [] { InputFeed::SetGamepadAxis(engine::GamepadAxis::LeftY, 1); },
         [] { InputFeed::SetGamepadAxis(engine::GamepadAxis::LeftY, 0); }},
        {"the right stick", [] { InputFeed::SetGamepadAxis(engine::GamepadAxis::RightX, -1); },
         [] { InputFeed::SetGamepadAxis(engine::GamepadAxis::RightX, 0); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The previous row ended with the dismissal stored, so the flag is cleared before the HUD
        // is shown again or the hint would stay away.
        PrefsSave::SAVE_LEVEL_GAME = 0;
        PrefsSave::SAVE_DROP_HIDE_TUTORIALS = 0;
        c.Find("Canvas/Hud")->SetActive(false);
        c.Find("Canvas/Hud")->SetActive(true);
        // The first move falls within the first two frames and must be ignored. It is released
        // again so that the later one counts as a new move.
        k.down();
        c.Step();
        k.up();
        c.Step();
        EXPECT_TRUE(Shown("Canvas/Hud/Guide/Touch")) << "too early";
        c.StepSeconds(1);
        k.down();
        c.Step();
        k.up();
        c.Step();
        EXPECT_FALSE(Shown("Canvas/Hud/Guide/Touch"));
        EXPECT_EQ(PrefsSave::SAVE_DROP_HIDE_TUTORIALS.get(), 1);
    }
}

TEST_F(Speech, TwoHintsNeverShowTogether) {
    PrefsSave::SAVE_LEVEL_GAME = 0;
    PrefsSave::SAVE_DROP_HIDE_TUTORIALS = 0;
    c.Find("Canvas/Hud")->SetActive(false);
    c.Find("Canvas/Hud")->SetActive(true);
    ASSERT_TRUE(Shown("Canvas/Hud/Guide/Touch"));
    // Each hint is opened without closing the one before it, so the call that shows the new hint
    // must also hide the old one.
    speech().ActiveToturialUse(true);
    EXPECT_TRUE(Shown("Canvas/Hud/Guide/Use"));
    EXPECT_FALSE(Shown("Canvas/Hud/Guide/Touch"));
    speech().ActiveTutorialDrone();
    EXPECT_TRUE(Shown("Canvas/Hud/Guide/Drone"));
    EXPECT_TRUE(Shown("Canvas/Hud/Guide/Drone2")) << "every panel of the one hint";
    EXPECT_FALSE(Shown("Canvas/Hud/Guide/Use"));
}

TEST_F(Speech, TheUseHintFreezesTheLookAndTheDroneHintShowsEveryPanelOfItsKey) {
    speech().ActiveToturialUse(true);
    EXPECT_TRUE(Shown("Canvas/Hud/Guide/Use"));
    // The flag sits on the camera object that the scene's GameController names, so this also
    // covers the path from the hint to the camera.
    EXPECT_TRUE(c.Get<SetCamPlayer>("Cam")->m_stopRotCam);
    speech().ActiveToturialUse(false);
    EXPECT_FALSE(Shown("Canvas/Hud/Guide/Use"));
    EXPECT_FALSE(c.Get<SetCamPlayer>("Cam")->m_stopRotCam);

    // Two records share the drone key, and both panels have to follow it when shown and when
    // hidden.
    speech().ActiveTutorialDrone();
    EXPECT_TRUE(Shown("Canvas/Hud/Guide/Drone"));
    EXPECT_TRUE(Shown("Canvas/Hud/Guide/Drone2"));
    speech().HideTutorialDrone();
    EXPECT_FALSE(Shown("Canvas/Hud/Guide/Drone"));
    EXPECT_FALSE(Shown("Canvas/Hud/Guide/Drone2"));
}

} // namespace
} // namespace game

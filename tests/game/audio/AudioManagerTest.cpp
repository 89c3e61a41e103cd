/*
 * Loads a small JSON scene holding an AudioManager and its sources, calls the manager the way the
 * game does, and reads the result back from the sources themselves or from the mixed output. The
 * fixture registers constant-level clips and makes the null backend keep its samples, so loudness
 * can be checked as a number. Most tests begin with Start(), which loads the scene and steps it
 * once; those that need other stored settings or another scene do that work first. Time moves only
 * when a test steps the context, so positions and fades can be compared with the seconds stepped.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Time.h"
#include "game/audio/AudioManager.h"
#include "game/persistence/PrefsSave.h"
#include "game/stage/PreConstsAudio.h"
#include "game/support/GameTestSupport.h"
#include "support/SceneTestContext.h"

namespace game {
namespace {

using engine::AudioSource;
using engine::testing::SceneTestContext;

// Clips made in code, so the test does not depend on the recipes (a second of silence
// is enough: mixing advances a source whether it is heard or not).
void RegisterClip(const std::string& name) {
    // Every sample is 0.1, so one source at full level reads as 0.1 in Heard(), and a fade or a
    // mute shows as a fraction of that.
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = name;
    clip->samples.assign(44100, 0.1f);
    engine::AudioClips::Register(clip);
}

// Three effects (two entries named "Dup"), two speech lines, both music tracks, the
// click, two tails for fading music and a room's hum (a world sound). The entries'
// `number` fields are deliberately wrong: start-up renumbers them.
constexpr const char* kScene = R"({"objects": [
  {"name": "Audio", "components": [{"type": "AudioManager",
     "sourceBackGround": "Audio/Home", "sourceBackGroundIngame": "Audio/Ingame", "sourceClick": "Audio/Click",
     "settingsMusic": ["Audio/Home", "Audio/Ingame"],
     "settingsSound": ["Audio/Click", "Audio/S0", "Audio/S1", "Audio/S2", "Audio/Sp0", "Audio/Sp1"],
     "audioSourceOncePlay": ["Audio/S0", "Audio/S1", "Audio/S2"],
     "audioSourceSpeech": ["Audio/Sp0", "Audio/Sp1"],
     "sounds": [{"name": "Step", "number": 2, "clip": "tA", "volume": 0.5, "loop": true},
                {"name": "Dup", "number": 0, "clip": "tB", "volume": 0.25},
                {"name": "Dup", "number": 0, "clip": "tC", "volume": 0.75}],
     "soundsSpeech": [{"name": "Hello", "number": 1, "clip": "tA"}, {"name": "Bye", "number": 0, "clip": "tB"}],
     "musicTails": ["Audio/T0", "Audio/T1"], "crossfadeSeconds": 1}],
   "children": [
     {"name": "Home", "components": [{"type": "AudioSource", "clip": "tA", "loop": true, "playOnAwake": false}]},
     {"name": "Ingame", "components": [{"type": "AudioSource", "clip": "tB", "loop": true, "playOnAwake": false}]},
     {"name": "Click", "components": [{"type": "AudioSource", "clip": "tC", "playOnAwake": false}]},
     {"name": "S0", "components": [{"type": "AudioSource", "playOnAwake": false}]},
     {"name": "S1", "components": [{"type": "AudioSource", "playOnAwake": false}]},
     {"name": "S2", "components": [{"type": "AudioSource", "playOnAwake": false}]},
     {"name": "Sp0", "components": [{"type": "AudioSource", "playOnAwake": false}]},
     {"name": "Sp1", "components": [{"type": "AudioSource", "playOnAwake": false}]},
     {"name": "T0", "components": [{"type": "AudioSource", "playOnAwake": false}]},
     {"name": "T1", "components": [{"type": "AudioSource", "playOnAwake": false}]}]},
  {"name": "Room", "active": false, "components": [{"type": "AudioSource", "clip": "tC", "loop": true,
     "group": "Ambience"}]}]})";

// Start() is kept apart from SetUp() so that a test can change the stored settings, or load a
// scene of its own, before any manager exists.
class Audio : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        // The scene refers to these clips by name, so they are registered before any test loads
        // it.
        for (const char* n : {"tA", "tB", "tC"})
            RegisterClip(n);
        // Heard() reads the backend's last buffer, which has to be kept for that.
        static_cast<engine::NullAudioBackend&>(c.world.GetSystem<engine::AudioSystem>().backend())
            .KeepSamples(true);
    }
    void Start() {
        ASSERT_TRUE(c.Load(kScene));
        c.Step();
        manager = AudioManager::ins.Get();
        ASSERT_NE(manager, nullptr);
    }
    AudioSource* Source(const std::string& name) const {
        return c.Get<AudioSource>("Audio/" + name);
    }
    bool Playing(const std::string& name) const { return Source(name)->isPlaying(); }
    // The level of the last mixed buffer (the test clips are constant: any sample),
    // before the master bus's level.
    float Heard() {
        // The cast is unchecked: it relies on the test world running on the null backend.
        auto& out = static_cast<engine::NullAudioBackend&>(
            c.world.GetSystem<engine::AudioSystem>().backend());
        // The last sample is the newest, so during a fade this is the level at the end of the
        // buffer. Before anything is mixed the answer is 0.
        return out.lastBuffer().empty() ? 0 : out.lastBuffer().back() / engine::kMasterBusLevel;
    }

    // Declared before the context, so it is built first and destroyed last: the scratch data
    // folder outlives the world that may use it.
    testing::ScratchDataFolder data{"audio"};
    SceneTestContext c;
    AudioManager* manager = nullptr;
};

TEST_F(Audio, StartUpNumbersTheEntriesAndStartsTheHomeMusic) {
    Start();
    for (size_t i = 0; i < manager->sounds.size(); ++i)
        EXPECT_EQ(manager->sounds[i].number, static_cast<int>(i));
    for (size_t i = 0; i < manager->soundsSpeech.size(); ++i)
        EXPECT_EQ(manager->soundsSpeech[i].number, static_cast<int>(i));
    EXPECT_TRUE(Playing("Home"));
    EXPECT_FALSE(Playing("Ingame"));
    EXPECT_FALSE(Source("Home")->mute());
}

TEST_F(Audio, ASoundPlaysOnItsOwnSourceWithItsVolumeLoopAndClip) {
    Start();
    manager->PlayOther(PreConstsAudio::AUDIO_STEP);
    // "Step" is entry 0, so it plays on the first source of audioSourceOncePlay. S0 has no clip of
    // its own in the scene: clip, volume and loop all come from the entry.
    AudioSource* s0 = Source("S0");
    EXPECT_TRUE(s0->isPlaying());
    EXPECT_EQ(s0->clip()->name, "tA");
    EXPECT_FLOAT_EQ(s0->volume(), 0.5f);
    EXPECT_TRUE(s0->loop());
    EXPECT_TRUE(manager->CheckIfTheSoundIsOn("Step"));
    EXPECT_FALSE(Playing("S2")) << "the scene's number 2 was replaced by the entry's index";

    // Playing again restarts from the beginning.
    c.StepSeconds(0.5);
    // Makes sure the source has moved well past the start; otherwise the check after the second
    // play would prove nothing.
    ASSERT_GT(s0->time(), 0.3f);
    manager->PlayOther("Step");
    EXPECT_LT(s0->time(), 0.01f);

    manager->StopOther("Step");
    EXPECT_FALSE(s0->isPlaying());
    EXPECT_FALSE(manager->CheckIfTheSoundIsOn("Step"));
}

TEST_F(Audio, OnlyTheFirstOfTwoEntriesWithOneNameIsEverUsed) {
    Start();
    // The "Dup" entries have indices 1 and 2. The name resolves to the first, so S1 plays tB, and
    // neither S2 nor tC is reached by name.
    manager->PlayOther("Dup");
    EXPECT_TRUE(Playing("S1"));
    EXPECT_FALSE(Playing("S2"));
    EXPECT_EQ(Source("S1")->clip()->name, "tB");
    EXPECT_TRUE(manager->CheckIfTheSoundIsOn("Dup"));
    manager->StopOther("Dup");
    EXPECT_FALSE(Playing("S1"));
}

TEST_F(Audio, UnknownNamesPlayStopAndAnswerNothing) {
    Start();
    // "step" differs from "Step" only in case, so this also pins down that names match
    // case-sensitively.
    for (const char* name : {"step", "Nope", ""}) {
        manager->PlayOther(name);
        manager->PlayOtherSoundSpeech(name);
        manager->StopOther(name);
        EXPECT_FALSE(manager->CheckIfTheSoundIsOn(name)) << name;
    }
    for (const char* s : {"S0", "S1", "S2", "Sp0", "Sp1"})
        EXPECT_FALSE(Playing(s)) << s;
}

TEST_F(Audio, ASpeechLineCutsTheOneStillPlaying) {
    Start();
    // After renumbering, "Hello" is speech entry 0 on Sp0 and "Bye" is entry 1 on Sp1. They have
    // separate sources, so the cut must come from the manager and not from a source being reused.
    manager->PlayOtherSoundSpeech("Hello");
    EXPECT_TRUE(Playing("Sp0"));
    manager->PlayOtherSoundSpeech("Bye");
    EXPECT_FALSE(Playing("Sp0"));
    EXPECT_TRUE(Playing("Sp1"));
    // Effects stop without touching speech or music.
    manager->PlayOther("Step");
    manager->StopAllSound();
    EXPECT_FALSE(Playing("S0"));
    EXPECT_TRUE(Playing("Sp1"));
    EXPECT_TRUE(Playing("Home"));
    manager->StopAllSoundSpeech();
    EXPECT_FALSE(Playing("Sp1"));
}

TEST_F(Audio, PauseHoldsEverythingWhereItIsAndContinueResumesOnlyWhatWasPlaying) {
    Start();
    manager->PlayOther("Step");
    manager->PlayOtherSoundSpeech("Hello");
    // Starting the play music this way leaves the home music running, so both tracks are playing
    // when the pause comes.
    manager->PlayBackGroundIngame();
    c.StepSeconds(0.25);
    const float stepAt = Source("S0")->time();
    manager->PauseSound();
    for (const char* s : {"S0", "Sp0", "Home", "Ingame"})
        EXPECT_TRUE(Source(s)->isPaused()) << s;
    // Time passes while paused; the position must equal the one taken before the pause, not merely
    // be close to the start.
    c.StepSeconds(0.25);
    EXPECT_FLOAT_EQ(Source("S0")->time(), stepAt);
    manager->ContinueSound();
    for (const char* s : {"S0", "Sp0", "Home", "Ingame"})
        EXPECT_TRUE(Playing(s)) << s;
    EXPECT_FALSE(Playing("S1")) << "a silent source stays silent";
    EXPECT_FALSE(Playing("Click"));
}

TEST_F(Audio, StartGameSwapsTheMusicAndStopsTheFootsteps) {
    Start();
    manager->PlayOther("Step");
    manager->StartGame();
    EXPECT_FALSE(Playing("Home"));
    EXPECT_TRUE(Playing("Ingame"));
    EXPECT_FALSE(manager->CheckIfTheSoundIsOn("Step"));
    // Called twice in a row: the second call finds the track already playing and must leave it so.
    manager->PlayBackGround();
    manager->PlayBackGround();
    EXPECT_TRUE(Playing("Home"));
}

TEST_F(Audio, HomeMusicIsNotRestartedWhenItIsAlreadyPlaying) {
    Start();
    c.StepSeconds(0.5);
    // An unchanged position is the proof: a restart would put it back to 0.
    const float at = Source("Home")->time();
    manager->PlayBackGround();
    EXPECT_FLOAT_EQ(Source("Home")->time(), at);
}

TEST_F(Audio, TheSwitchesMuteTheirListsAndStoredValuesOfExactlyOneMuteAtStart) {
    struct Case {
        float music, sound;
        bool musicMuted, soundMuted;
    };
    // The stored value is a mute flag, not a level: 0 leaves a list audible and 1 mutes it. The
    // 0.5 case shows that only exactly 1 counts, as the music stays unmuted there.
    for (const Case& k :
         {Case{0, 0, false, false}, Case{1, 0, true, false}, Case{0, 1, false, true},
          Case{0.5f, 1, false, true}, Case{1, 1, true, true}}) {
        PrefsSave::SAVEVOLUMEMUSIC = k.music;
        PrefsSave::SAVEVOLUMESOUND = k.sound;
        // The values take effect at start-up, so each case needs a new world. It is destroyed at
        // the end of its pass, before Start() loads the fixture's own.
        SceneTestContext fresh;
        ASSERT_TRUE(fresh.Load(kScene));
        fresh.Step();
        EXPECT_EQ(fresh.Get<AudioSource>("Audio/Home")->mute(), k.musicMuted) << k.music;
        EXPECT_EQ(fresh.Get<AudioSource>("Audio/Ingame")->mute(), k.musicMuted) << k.music;
        EXPECT_EQ(fresh.Get<AudioSource>("Audio/S0")->mute(), k.soundMuted) << k.sound;
        EXPECT_EQ(fresh.Get<AudioSource>("Audio/Click")->mute(), k.soundMuted) << k.sound;
        EXPECT_TRUE(fresh.Get<AudioSource>("Audio/Home")->isPlaying()) << "muted music still plays";
    }
    // Back to unmuted, so that the switch calls below start from a known state.
    PrefsSave::SAVEVOLUMEMUSIC = 0.0f;
    PrefsSave::SAVEVOLUMESOUND = 0.0f;
    Start();
    // True means muted. The sound switch covers effects, speech and the click but not the music;
    // the music switch covers both tracks.
    manager->SettingsSound(true);
    EXPECT_TRUE(Source("Sp1")->mute());
    EXPECT_FALSE(Source("Home")->mute());
    manager->SettingsMusic(true);
    manager->SettingsSound(false);
    EXPECT_TRUE(Source("Ingame")->mute());
    EXPECT_FALSE(Source("S2")->mute());
}

TEST_F(Audio, ASecondManagerRemovesItselfAndTheFirstSurvivesLoads) {
    Start();
    // The same scene under a second name brings a second manager with it when loaded.
    c.AddScene("Again", kScene);
    engine::SceneManager::LoadScene("Again");
    c.Step(2);
    // The pointer from before the load must still be the registered instance, and the only manager
    // found.
    EXPECT_EQ(AudioManager::ins.Get(), manager);
    EXPECT_EQ(c.world.FindObjectsOfType<AudioManager>().size(), 1u);
}

TEST_F(Audio, MismatchedCataloguesFailTheLoadWithOneLine) {
    // One sound against no sources: the load itself must fail, rather than a later play call.
    engine::Status s = c.Load(R"({"objects": [{"name": "A", "components": [{"type": "AudioManager",
        "sounds": [{"name": "Step"}], "audioSourceOncePlay": []}]}]})");
    ASSERT_FALSE(s);
    EXPECT_NE(s.error().find("one source per sound"), std::string::npos) << s.error();
}

// A source with PauseSound is muted while the game is frozen and unmuted when it runs
// again, overriding the settings switch in both directions.
TEST_F(Audio, PauseSoundFollowsTheTimeScaleOverTheSwitches) {
    ASSERT_TRUE(c.Load(R"({"objects": [{"name": "Src", "components": [
        {"type": "AudioSource", "clip": "tA", "playOnAwake": false}, {"type": "PauseSound"}]}]})"));
    c.Step();
    AudioSource* src = c.Get<AudioSource>("Src");
    PauseSound* pause = c.Get<PauseSound>("Src");
    EXPECT_FALSE(src->mute());
    engine::Time::SetTimeScale(0);
    // The component notices the change of time scale on this step and mutes the source.
    c.Step();
    EXPECT_TRUE(src->mute());
    EXPECT_EQ(pause->checkSound, CheckSound::Pause);
    // The scale is still 0 on the next step, so there is no change to react to and this outside
    // write stands.
    src->SetMute(false); // the sound switch turned on while frozen
    c.Step();
    EXPECT_FALSE(src->mute()) << "written only on a change of the time scale";
    src->SetMute(true); // the switch turned off again
    engine::Time::SetTimeScale(1);
    c.Step();
    EXPECT_FALSE(src->mute()) << "time running again unmutes it, switch or not";
    EXPECT_EQ(pause->checkSound, CheckSound::NotPause);
}

// Home to play: the home music stops at once for its callers while a tail carries it out
// over the crossfade second and the play music comes in; together they hold the level.
TEST_F(Audio, MusicChangesCrossfadeAndTheMusicSwitchSilencesAtOnce) {
    Start();
    // Longer than the one-second crossfade, so the home music has reached full level before the
    // change.
    c.StepSeconds(1.5);
    AudioSource* home = Source("Home");
    AudioSource* ingame = Source("Ingame");
    AudioSource* tail = Source("T0");
    ASSERT_FLOAT_EQ(home->fade(), 1) << "the first music faded in too";
    // Taken before StartGame, as the tail must pick up the clip at this position.
    const float homeAt = home->time();
    manager->StartGame();
    EXPECT_FALSE(home->isPlaying());
    ASSERT_TRUE(tail->isPlaying());
    EXPECT_EQ(tail->clip()->name, "tA");
    EXPECT_NEAR(tail->time(), homeAt, 1e-3f) << "the tail goes on from where the track was";
    EXPECT_TRUE(tail->loop());
    EXPECT_EQ(ingame->fade(), 0);

    // With a one-second crossfade the levels are linear in time and add up to 1. At 0.25 s the mix
    // is 0.1 x 0.25 + 0.1 x 0.75 = 0.1, the level of one track alone.
    struct Point {
        double after; // seconds since the change
        float in, out;
    } points[] = {{0.25, 0.25f, 0.75f}, {0.5, 0.5f, 0.5f}, {0.75, 0.75f, 0.25f}};
    double at = 0;
    for (const Point& p : points) {
        SCOPED_TRACE(p.after);
        // Steps only the difference from the previous point, 0.25 s each time, since the points
        // count from the change.
        c.StepSeconds(p.after - at);
        at = p.after;
        EXPECT_NEAR(ingame->fade(), p.in, 0.02f);
        EXPECT_NEAR(tail->fade(), p.out, 0.02f);
        EXPECT_NEAR(Heard(), 0.1f, 0.003f) << "no dip and no bump while they cross";
    }
    // Off mid-fade: both the track and the tail are silent in the next buffer.
    manager->SettingsMusic(true);
    // A single step is enough to mix a new buffer; the mute must not wait for the fade to end.
    c.Step();
    EXPECT_EQ(Heard(), 0);
    manager->SettingsMusic(false);
    // At least 1.25 s have now passed since the change, beyond the crossfade, so the tail is done
    // and the play music stands alone at full level.
    c.StepSeconds(0.5);
    EXPECT_FALSE(tail->isPlaying()) << "a finished tail stops";
    EXPECT_FLOAT_EQ(ingame->fade(), 1);
    EXPECT_NEAR(Heard(), 0.1f, 1e-4f);

    // Home, and away again before its music is in: the second change takes the free tail,
    // which fades out from the level the track had reached.
    manager->StopBackGroundIngame();
    // The play music was at full level and leaves on T0, while the home music starts to come in.
    manager->PlayBackGround();
    // Less than the crossfade, so T0 is still busy when the home music is stopped and T1 has to
    // take it.
    c.StepSeconds(0.3);
    manager->StopBackGround();
    EXPECT_TRUE(Source("T0")->isPlaying());
    EXPECT_TRUE(Source("T1")->isPlaying());
    // The tail starts from the 0.3 the home music had reached; starting from 1 would be heard as a
    // jump.
    EXPECT_NEAR(Source("T1")->fade(), 0.3f, 0.02f);
    EXPECT_FALSE(home->isPlaying() || ingame->isPlaying());
}

// The rooms' and creatures' sounds are not in the manager's lists; the sound switch and
// the pause reach them as a group, also those that start after the switch.
TEST_F(Audio, WorldSoundsFollowTheSoundSwitchAndThePause) {
    Start();
    // Silences the home music, so that anything Heard() picks up comes from the room.
    manager->SettingsMusic(true);
    manager->SettingsSound(true);
    // The room starts inactive, so its source begins only now, after the sound switch was set.
    c.Find("Room")->SetActive(true);
    AudioSource* room = c.Get<AudioSource>("Room");
    c.StepSeconds(0.25);
    // Muted is not stopped: the source must be running for the silence below to mean anything.
    ASSERT_TRUE(room->isPlaying());
    EXPECT_EQ(Heard(), 0) << "muted from the moment it starts";
    manager->SettingsSound(false);
    c.Step();
    EXPECT_NEAR(Heard(), 0.1f, 1e-4f);

    manager->PauseSound();
    const float at = room->time();
    c.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(room->time(), at) << "held where it was";
    EXPECT_EQ(Heard(), 0);
    manager->ContinueSound();
    c.StepSeconds(0.5);
    // The one-second clip loops, and the room had played only a little over 0.25 s before the
    // pause. Another 0.5 s stays short of the wrap, so the positions can be compared directly.
    EXPECT_GT(room->time(), at + 0.4f);
}

} // namespace
} // namespace game

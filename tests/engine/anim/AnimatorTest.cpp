/*
 * Drives the animator's state machine through small JSON scenes built in memory. Figure() supplies
 * one complete creature; most tests load it, raise triggers or call Play, step a fixed number of
 * frames, then read back the current state, the normalized time, the raised triggers or a joint's
 * pose. WithAnimator() instead wraps a deliberately broken fragment, and those tests expect the
 * load itself to fail. A trigger has no effect until a frame is stepped, while Play acts at once,
 * so the order of raising and stepping is what each test is about.
 */
#include <string>
#include <vector>

#include "AnimFixture.h"
#include "engine/core/Time.h"

namespace engine::testing {
namespace {

// A figure with the shape of the game's creatures: looping idle and walk, an attack
// only from walking that returns to idle, and a death from anywhere.
std::string Figure(const std::string& extra = "") {
    // The extra text lands between two fields of the animator, so it must be empty or whole fields
    // ending in a comma. Idle and Walk move only Arm, Lunge and Die move only Body, so a test can
    // tell from the part which clip is playing. The order of the transitions matters too: Walk is
    // written before Die, and a case below depends on it.
    return R"({"objects": [{"name": "Figure", "components": [
  {"type": "EventProbe"},
  {"type": "Animator", "defaultState": "Idle",)" +
           extra + R"(
   "states": [
     {"name": "Idle", "clip": "Idle"},
     {"name": "Walk", "clip": "Walk"},
     {"name": "Attack", "clip": "Lunge", "next": "Idle"},
     {"name": "Die", "clip": "Die"}],
   "transitions": [
     {"trigger": "Walk", "to": "Walk"},
     {"trigger": "Idle", "to": "Idle"},
     {"trigger": "Die", "to": "Die"},
     {"trigger": "Attack", "from": ["Walk"], "to": "Attack"}],
   "clips": [
     {"name": "Idle", "loop": true, "curves": [
       {"path": "Arm", "property": "LocalRotation", "keys": [[0, 0, 0, 0], [1, 0, 0, 10], [2, 0, 0, 0]]}]},
     {"name": "Walk", "loop": true, "curves": [
       {"path": "Arm", "property": "LocalRotation", "keys": [[0, 30, 0, 0], [0.5, -30, 0, 0], [1, 30, 0, 0]]}]},
     {"name": "Lunge", "length": 0.5, "curves": [
       {"path": "Body", "property": "LocalPosition", "keys": [[0, 0, 0, 0], [0.5, 0, 0, 1]]}]},
     {"name": "Die", "curves": [
       {"path": "Body", "property": "LocalRotation", "keys": [[0, 0, 0, 0], [0.5, 90, 0, 0]]}]}]}],
  "children": [{"name": "Arm"}, {"name": "Body"}]}]})";
}

// A script: a trigger name raises it, "-Name" lowers it, a number steps that many
// frames, "off" / "on" disable and enable the animator.
struct TriggerCase {
    const char* what;
    // Steps run in order with no frame between them unless a number asks for one, so several
    // triggers can be raised within the same frame.
    std::vector<std::string> script;
    const char* state;
    // Triggers still waiting when the script ends; an empty list means that all of them were
    // consumed or reset.
    std::vector<std::string> raised;
};

class TriggerTransitions : public AnimTest, public ::testing::WithParamInterface<TriggerCase> {};

// Both halves matter: a trigger can lead to the right state and still be wrongly left raised, or
// be dropped although no transition took it.
TEST_P(TriggerTransitions, EndInTheExpectedStateWithTheExpectedTriggersKept) {
    const TriggerCase& tc = GetParam();
    Load(Figure());
    Animator* a = c.Get<Animator>("Figure");
    for (const std::string& step : tc.script) {
        // The cast keeps std::isdigit defined for characters with a negative value. The tests run
        // from the most special form to the plainest, so a trigger named "on" or "off", or one
        // starting with a digit or a minus, could not be raised from a script.
        if (std::isdigit(static_cast<unsigned char>(step[0])))
            c.Step(std::stoi(step));
        else if (step == "off")
            a->SetEnabled(false);
        else if (step == "on")
            a->SetEnabled(true);
        else if (step[0] == '-')
            a->ResetTrigger(step.substr(1));
        else
            a->SetTrigger(step);
    }
    EXPECT_EQ(a->currentState(), tc.state);
    EXPECT_EQ(a->raisedTriggers(), tc.raised);
}

// Numbers are frames of a sixtieth of a second. Lunge lasts 0.5 s, or 30 frames, so 20 frames
// after the attack begins the state is still Attack, and after 40 it has moved on to Idle. With
// Die and Walk raised together, Walk wins because its transition is written first, not because of
// the order of raising, and Die stays for a later frame. A kept Attack needs two frames after Walk
// is raised: one to enter Walk, one to leave it.
INSTANTIATE_TEST_SUITE_P(
    Animator, TriggerTransitions,
    ::testing::Values(
        TriggerCase{"an any-state trigger leaves the default state", {"Die", "1"}, "Die", {}},
        TriggerCase{
            "an any-state trigger leaves any other state", {"Walk", "1", "Die", "1"}, "Die", {}},
        TriggerCase{"a trigger no transition of this state takes is kept",
                    {"Attack", "5"},
                    "Idle",
                    {"Attack"}},
        TriggerCase{"a kept trigger waits while another transition is taken",
                    {"Attack", "5", "Walk", "1"},
                    "Walk",
                    {"Attack"}},
        TriggerCase{"a kept trigger is consumed once a state takes it",
                    {"Attack", "5", "Walk", "1", "1"},
                    "Attack",
                    {}},
        TriggerCase{
            "one transition per frame, the first written", {"Die", "Walk", "1"}, "Walk", {"Die"}},
        TriggerCase{"a trigger into the playing state is consumed and does nothing",
                    {"Idle", "1"},
                    "Idle",
                    {}},
        TriggerCase{
            "a reset trigger is never taken", {"Attack", "-Attack", "Walk", "3"}, "Walk", {}},
        TriggerCase{"a clip that does not loop plays out first",
                    {"Walk", "1", "Attack", "1", "20"},
                    "Attack",
                    {}},
        TriggerCase{
            "then goes on to its next state", {"Walk", "1", "Attack", "1", "40"}, "Idle", {}},
        TriggerCase{
            "a disabled animator keeps what is raised", {"off", "Die", "10"}, "Idle", {"Die"}},
        TriggerCase{"and takes it when enabled again", {"off", "Die", "10", "on", "1"}, "Die", {}}),
    [](const ::testing::TestParamInfo<TriggerCase>& info) {
        // Test names may hold only letters, digits and underscores, so the sentence in the case
        // cannot serve as one and the index is used.
        return "case" + std::to_string(info.index);
    });

// Compares pose and time across a pause, then checks that one enabled frame moves both again.
TEST_F(AnimTest, ADisabledAnimatorIsFrozenWhereItIs) {
    Load(Figure());
    Animator* a = c.Get<Animator>("Figure");
    Transform& arm = c.Find("Figure/Arm")->transform();
    a->SetTrigger("Walk");
    c.Step(10);
    const Quat pose = arm.localRotation();
    const float time = a->normalizedTime();
    // Without some progress first, the frozen comparison below would also pass for an animator
    // that had never started.
    ASSERT_GT(time, 0);

    a->SetEnabled(false);
    c.Step(30);
    // Exact equality is intended: a disabled animator should not write the pose at all, not even a
    // value close to it.
    EXPECT_EQ(arm.localRotation(), pose);
    EXPECT_FLOAT_EQ(a->normalizedTime(), time);

    a->SetEnabled(true);
    c.Step(1);
    EXPECT_NE(arm.localRotation(), pose);
    EXPECT_GT(a->normalizedTime(), time);
}

// The state is read before any frame is stepped, which is what separates Play from a trigger.
TEST_F(AnimTest, PlayEntersAStateAtOnceAndRefusesAnUnknownOne) {
    Load(Figure());
    Animator* a = c.Get<Animator>("Figure");
    a->Play("Die");
    EXPECT_EQ(a->currentState(), "Die");
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0);
    // One second, twice the half second that Die's keys span, so the clip is well past its end.
    c.Step(60);
    EXPECT_FLOAT_EQ(a->normalizedTime(), 1); // a clip that does not loop stops at its end
    ExpectNear(c.Find("Figure/Body")->transform().localEulerAngles(), {90, 0, 0});

    // A refused name leaves the playing state alone and reports through the log, which the fixture
    // empties before each test.
    a->Play("Dance");
    EXPECT_EQ(a->currentState(), "Die");
    EXPECT_TRUE(Log::ContainsError("no state 'Dance'"));
}

TEST_F(AnimTest, DeactivatingTheObjectResetsTheMachineUnlessAskedToKeepIt) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "keepStateOnDisable" : "default");
        // Each pass gets its own world, so the machine of the first pass cannot leak into the
        // second.
        SceneTestContext scene;
        // The fragment ends in a comma because it goes in front of further fields.
        ASSERT_TRUE(scene.Load(Figure(keep ? R"("keepStateOnDisable": true,)" : "")));
        Animator* a = scene.Get<Animator>("Figure");
        a->SetTrigger("Walk");
        scene.Step(5);
        a->SetTrigger("Attack"); // from Walk only; deactivated before it is taken
        GameObject* figure = scene.Find("Figure");
        // No frame runs between the two calls, so whatever changes is the work of deactivation and
        // activation alone.
        figure->SetActive(false);
        figure->SetActive(true);
        EXPECT_EQ(a->currentState(), keep ? "Walk" : "Idle");
        // The pending trigger shares the fate of the state: kept along with Walk, or cleared along
        // with the return to Idle.
        EXPECT_EQ(a->IsTriggerSet("Attack"), keep);
    }
}

// The clips have a length but no curves, since only their clock is measured. Thirty frames are
// half a second of real time, half of a one-second clip, hence 0.5 for the unscaled animator and 0
// for the other.
TEST_F(AnimTest, UnscaledAnimatorsPlayWhileTheGameIsFrozen) {
    Load(R"({"objects": [
  {"name": "Creature", "components": [{"type": "Animator", "states": [{"name": "Idle", "clip": "Idle"}],
     "clips": [{"name": "Idle", "loop": true, "length": 1}]}]},
  {"name": "Notification", "components": [{"type": "Animator", "updateMode": "UnscaledTime",
     "states": [{"name": "Ring", "clip": "Ring"}], "clips": [{"name": "Ring", "loop": true, "length": 1}]}]}]})");
    Time::SetTimeScale(0);
    c.Step(30);
    EXPECT_FLOAT_EQ(c.Get<Animator>("Creature")->normalizedTime(), 0);
    EXPECT_NEAR(c.Get<Animator>("Notification")->normalizedTime(), 0.5f, 1e-4f);
}

// A scene with one animator whose fields are `animator`, on an object with an event
// receiver and one child "Arm".
std::string WithAnimator(const std::string& animator) {
    // The fragment closes the component, so it takes no trailing comma, unlike the one given to
    // Figure(). The probe gives event functions something to resolve against, and Arm is the one
    // path a curve can name.
    return R"({"objects": [{"name": "Figure", "components": [{"type": "EventProbe"},
      {"type": "Animator", )" +
           animator + R"(}], "children": [{"name": "Arm"}]}]})";
}

struct BadData {
    const char* animator;
    // Only a part of the expected error, so the wording around it can change freely.
    const char* message;
};

class BadAnimatorData : public AnimTest, public ::testing::WithParamInterface<BadData> {};

TEST_P(BadAnimatorData, FailsTheLoadWithOneLineSayingWhy) {
    // Calls the context's own Load, because the fixture's version would turn the expected failure
    // into a failed test.
    Status s = c.Load(WithAnimator(GetParam().animator));
    ASSERT_FALSE(s);
    // Every message has to name the object and the component, so that a scene's author can find
    // the faulty entry.
    EXPECT_NE(s.error().find("Figure: Animator"), std::string::npos) << s.error();
    EXPECT_NE(s.error().find(GetParam().message), std::string::npos) << s.error();
}

// Each fragment breaks one rule and is otherwise plain, so the message can have only one cause.
// Key numbers in messages count from zero: times 1 and then 0.5 give "key 1 comes before key 0".
INSTANTIATE_TEST_SUITE_P(
    Animator, BadAnimatorData,
    ::testing::Values(
        BadData{R"("states": [{"name": "Idle", "clip": "Nope"}])",
                "plays clip 'Nope', which is not in the clips"},
        BadData{R"("states": [{"name": "Idle"}], "defaultState": "Run")",
                "default state 'Run' is not a state"},
        BadData{
            R"("states": [{"name": "Idle"}], "transitions": [{"trigger": "Go", "to": "Nowhere"}])",
            "target state 'Nowhere' is not a state"},
        BadData{
            R"("states": [{"name": "Idle"}], "transitions": [{"trigger": "Go", "from": ["Run"], "to": "Idle"}])",
            "source state 'Run' is not a state"},
        BadData{R"("states": [{"name": "A"}, {"name": "A"}])", "two states are named 'A'"},
        BadData{
            R"("clips": [{"name": "C", "curves": [{"path": "Arm", "keys": [[1, 0, 0, 0], [0.5, 0, 0, 0]]}]}])",
            "key 1 comes before key 0"},
        BadData{R"("clips": [{"name": "C", "curves": [{"path": "Arm", "keys": [[0, 1, 2]]}]}])",
                "expected a key [time, x, y, z]"},
        BadData{R"("clips": [{"name": "C", "curves": [{"path": "Tail", "keys": [[0, 0, 0, 0]]}]}])",
                "clip 'C' animates 'Tail', which is not below this object"},
        BadData{R"("clips": [{"name": "C", "events": [{"time": 0.2, "function": "Roar"}]}])",
                "no component of this object has an operation 'Roar'"},
        BadData{
            R"("clips": [{"name": "C", "events": [{"time": 0.2, "function": "Rewards", "parameter": "far"}]}])",
            "takes a number as its parameter"},
        BadData{
            R"("clips": [{"name": "C", "events": [{"time": 0.2, "function": "Hit", "parameter": 2}]}])",
            "takes no parameter"},
        BadData{
            R"("states": [{"name": "A", "clip": "L", "next": "A"}], "clips": [{"name": "L", "loop": true}])",
            "its clip loops and never ends"},
        BadData{R"("controller": "ExampleFigure", "states": [{"name": "Idle"}])", "not both"},
        BadData{R"("controller": "NoSuchFigure")", "cannot open"}),
    [](const ::testing::TestParamInfo<BadData>& info) {
        return "case" + std::to_string(info.index);
    });

} // namespace
} // namespace engine::testing

namespace engine::testing {
namespace {

// The copy is made in the middle of a walk, so starting in Idle shows that the running state is
// not carried over.
TEST_F(AnimTest, ACopyOfAFigureAnimatesItsOwnPartsFromTheDefaultState) {
    Load(Figure());
    Animator* original = c.Get<Animator>("Figure");
    original->SetTrigger("Walk");
    c.Step(10);
    GameObject* copy = engine::Instantiate(*c.Find("Figure"));
    Animator* copied = copy->GetComponent<Animator>();
    EXPECT_EQ(copied->currentState(), "Idle");
    // Stopping the original holds its arm still, so any later movement there would have to come
    // from the copy's animator driving the wrong object.
    original->SetEnabled(false);
    const Quat originalArm = c.Find("Figure/Arm")->transform().localRotation();
    // Looked up from the copy's own transform, since a scene path starting with "Figure" could
    // just as well name the original.
    Transform& copyArm = *copy->transform().Find("Arm");
    const Quat before = copyArm.localRotation();
    // Half a second into Idle the arm is about 5 degrees around z, halfway to the 10 degree key at
    // one second.
    c.Step(30);
    EXPECT_NE(copyArm.localRotation(), before);
    EXPECT_EQ(c.Find("Figure/Arm")->transform().localRotation(), originalArm);
    EXPECT_EQ(Log::ErrorCount(), 0u);
}

} // namespace
} // namespace engine::testing

/*
 * Checks what a world reports to its frame observer: the seconds of each frame split by kind of
 * cost, and the timing of each scene load. A behaviour and a system that sleep for known times
 * stand in for work, and Heard stores the reports for the test to read after Step. One test covers
 * how the time is split, the other a load requested from inside a frame and one made outside any
 * frame.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <utility>

#include "support/SceneTestContext.h"

namespace engine::testing {
namespace {

using std::chrono::milliseconds;

// The behaviour sleeps far longer than the system, so that telling the two apart survives
// a loaded machine oversleeping either by many milliseconds.
constexpr milliseconds kBehaviourSleep{40};
constexpr milliseconds kSystemSleep{2};

// Keeps a copy of each report in order of arrival, so frames[0] is the first frame stepped after
// the observer was set.
struct Heard final : FrameObserver {
    std::vector<FrameCosts> frames;
    std::vector<SceneLoadTiming> loads;
    void OnFrame(World&, const FrameCosts& costs) override { frames.push_back(costs); }
    void OnSceneLoad(World&, const SceneLoadTiming& timing) override { loads.push_back(timing); }
};

class SlowUpdate : public Behaviour {
public:
    std::string loadScene;
    // An empty loadScene means the behaviour just sleeps. The exchange empties the name as it
    // passes it on, so the load is requested once and not on each Update.
    void Update() override {
        std::this_thread::sleep_for(kBehaviourSleep);
        if (!loadScene.empty()) SceneManager::LoadScene(std::exchange(loadScene, ""));
    }
};

// A system that stands for the navigation agents: it takes its time in the Update phase.
class SlowAgents final : public System {
public:
    void Run(Phase, World&) override { std::this_thread::sleep_for(kSystemSleep); }
    // Naming a single phase makes the sleep happen once a frame, and cost() decides which entry of
    // FrameCosts receives it.
    uint32_t phases() const override { return PhaseBit(Phase::Update); }
    FrameCost cost() const override { return FrameCost::Navigation; }
};

class FrameCostsTest : public ::testing::Test {
protected:
    void SetUp() override {
        c.AddScene("First", R"({"objects": [{"name": "A"}]})");
        c.AddScene("Second", R"({"objects": [{"name": "B"}]})");
        // This load comes before any observer is set, so it does not appear in heard.loads.
        ASSERT_TRUE(c.world.LoadSceneNow("First"));
    }
    SceneTestContext c;
    Heard heard;
};

TEST_F(FrameCostsTest, EachPartOfAnObservedFrameGoesWhereItsTimeWasSpent) {
    c.Find("A")->AddComponent<SlowUpdate>();
    // The result is dropped because asking for the system is what brings it into the world.
    c.world.GetSystem<SlowAgents>();
    c.world.SetFrameObserver(&heard);
    c.Step();
    ASSERT_EQ(heard.frames.size(), 1u);
    const FrameCosts& f = heard.frames[0];
    // sleep_for waits at least the time given, so the lower bounds hold on any machine. The upper
    // bound on Navigation would fail if the behaviour's 40 ms were charged to the system too.
    EXPECT_GE(f[FrameCost::Behaviours], 0.040);
    EXPECT_GE(f[FrameCost::Navigation], 0.002);
    EXPECT_LT(f[FrameCost::Navigation], 0.040) << "the behaviours' sleep is not counted to the system";
    EXPECT_EQ(f[FrameCost::Physics], 0);
    EXPECT_EQ(f[FrameCost::Render], 0);
    double parts = 0;
    for (double s : f.seconds)
        parts += s;
    // The total may exceed the sum, as some of a frame may belong to no part; a smaller total
    // would mean time counted twice.
    EXPECT_GE(f.total, parts);
    EXPECT_FALSE(f.loadedScene);

    c.world.SetFrameObserver(nullptr);
    c.Step();
    EXPECT_EQ(heard.frames.size(), 1u) << "nobody hears frames once the observer is gone";
}

TEST_F(FrameCostsTest, ALoadIsTimedStepByStepAndMarksTheFrameThatCarriedIt) {
    c.world.SetFrameObserver(&heard);
    c.Find("A")->AddComponent<SlowUpdate>()->loadScene = "Second";
    // The first frame requests the load and carries it out, the second runs in the new scene and
    // must not be marked.
    c.Step(2);
    ASSERT_EQ(heard.frames.size(), 2u);
    EXPECT_TRUE(heard.frames[0].loadedScene) << "the load is carried out at that frame's end";
    EXPECT_GT(heard.frames[0][FrameCost::Scene], 0);
    EXPECT_FALSE(heard.frames[1].loadedScene);
    ASSERT_EQ(heard.loads.size(), 1u);
    EXPECT_EQ(heard.loads[0].scene, "Second");
    EXPECT_GT(heard.loads[0].stageSeconds, 0);
    EXPECT_DOUBLE_EQ(heard.loads[0].total(), heard.loads[0].stageSeconds +
                                                 heard.loads[0].commitSeconds +
                                                 heard.loads[0].systemsSeconds);

    // A load outside any frame is heard as well.
    ASSERT_TRUE(c.world.LoadSceneNow("First"));
    ASSERT_EQ(heard.loads.size(), 2u);
    EXPECT_EQ(heard.loads[1].scene, "First");
}

} // namespace
} // namespace engine::testing

// Every creature figure of the game shows its model: whatever state its animator enters
// (each state its controller has), the model below it plays a clip the model has, and
// the head rig's turn reaches the model's neck.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/AnimatedModel.h"
#include "engine/anim/Animator.h"
#include "engine/anim/MultiAimConstraint.h"
#include "engine/core/Log.h"
#include "engine/render/ModelRenderer.h"
#include "game/GameTypes.h"
#include "support/SceneTestContext.h"

namespace game {
namespace {

// The states of a figure's animator: its controller file's, or its own inline ones.
std::vector<std::string> StateNames(const engine::Animator& a) {
    std::vector<std::string> names;
    if (a.m_controller.empty()) {
        for (const auto& s : a.m_states)
            names.push_back(s.name);
        return names;
    }
    std::ifstream in(engine::DefaultAssetsDir() + "/anim/" + a.m_controller + ".json");
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_object() && doc.contains("states"))
        for (const auto& s : doc["states"])
            names.push_back(s.value("name", ""));
    return names;
}

TEST(CreatureFigures, EveryStateOfEveryFigureShowsAClipOfItsModel) {
    RegisterAllTypes();
    engine::Log::Clear();
    engine::ModelLibrary::SetRead(engine::ModelRead::Logic);
    const char* figures[] = {"ScrimletFigure",    "ChaserFigure", "FinisherFigure", "GlimmoxFigure",
                             "SirGrumboltFigure", "Infant",       "KangarooFigure"};
    for (const char* figure : figures) {
        SCOPED_TRACE(figure);
        engine::testing::SceneTestContext c;
        const engine::Status loaded =
            c.Load(std::string(R"({"objects": [{"prefab": ")") + figure + R"(", "name": "F"}]})");
        ASSERT_TRUE(loaded) << loaded.error();
        c.Step(2);
        auto* animator = c.Get<engine::Animator>("F");
        auto* shows = c.Get<engine::AnimatedModel>("F/Model");
        auto* model = c.Get<engine::ModelRenderer>("F/Model");
        ASSERT_TRUE(animator && shows && model && model->loaded());
        const std::vector<std::string> states = StateNames(*animator);
        ASSERT_FALSE(states.empty());
        for (const std::string& state : states) {
            SCOPED_TRACE(state);
            const engine::ModelStateClip* entry = shows->Find(state);
            ASSERT_TRUE(entry) << "a state the model does not show leaves it in the last clip";
            animator->Play(state);
            c.Step(2);
            EXPECT_EQ(model->clip, entry->clip);
            EXPECT_TRUE(model->loaded()->FindClip(model->clip));
        }
        // The head rig, where the figure has one, is the one the model's neck follows.
        if (auto* rig = c.Get<engine::MultiAimConstraint>("F/HeadLook")) {
            ASSERT_EQ(shows->aims.size(), 1u);
            EXPECT_EQ(shows->aims[0].constraint.Get(), rig);
            EXPECT_GE(model->loaded()->FindNode(shows->aims[0].node), 0);
        }
    }
    EXPECT_EQ(engine::Log::ErrorCount(), 0u)
        << (engine::Log::Lines().empty() ? "" : engine::Log::Lines().back());
    engine::ModelLibrary::SetRead(engine::ModelRead::Drawable);
}

} // namespace
} // namespace game

/*
 * Checks that GetComponent, GetComponents and FindComponent agree on final types, base classes and
 * components marked for removal. One object gets components from a scene and one more from code.
 * The test compares each lookup with the object's own component list by position, then destroys
 * two components and looks again.
 */
#include <gtest/gtest.h>

#include "support/SceneTestContext.h"

namespace engine::testing {
namespace {

// Lookups tell some types by their TypeInfo and the rest by dynamic_cast; both ways must
// find the same components, whether made by a scene file (by registered name) or in code.
class Plain final : public Component {};
// Base is left open so that a Derived must also be found as a Base.
class Base : public Behaviour {};
class Derived final : public Base {};
class Other final : public Behaviour {};

class ComponentLookup : public ::testing::Test {
protected:
    void SetUp() override {
        TypeRegistry::Add<Plain>("LookupPlain");
        TypeRegistry::Add<Base>("LookupBase");
        TypeRegistry::Add<Derived>("LookupDerived");
        // Derived stands before Base, so a lookup for Base must stop at the derived one, all[2],
        // and not pass over it to the exact type at all[3].
        ASSERT_TRUE(c.Load(R"({"objects": [{"name": "A", "components": [
            {"type": "LookupPlain"}, {"type": "LookupDerived"}, {"type": "LookupBase"}]}]})"));
        a = c.Find("A");
    }
    SceneTestContext c;
    GameObject* a = nullptr;
};

TEST_F(ComponentLookup, FinalTypesBehavioursAndBasesAreFoundAlikeAndRemovedOnesAreNot) {
    Other* added = a->AddComponent<Other>();
    const auto& all = a->components(); // Transform, Plain, Derived, Base, Other
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(a->GetComponent<Plain>(), all[1].get());
    EXPECT_EQ(a->GetComponent<Derived>(), all[2].get());
    EXPECT_EQ(a->GetComponent<Base>(), all[2].get()) << "a derived one is a Base";
    EXPECT_EQ(a->GetComponent<Other>(), added);
    EXPECT_EQ(a->GetComponent<Transform>(), &a->transform());
    EXPECT_EQ(a->GetComponents<Behaviour>(),
              (std::vector<Behaviour*>{a->GetComponent<Derived>(),
                                       static_cast<Behaviour*>(all[3].get()), added}))
        << "neither the Transform nor a plain component is a behaviour";
    EXPECT_EQ(a->GetComponents<Component>().size(), 5u);

    // No frame runs after these calls, so both components are still in the list and all[3] is
    // still the Base. The lookups must skip them from the moment they are marked.
    Destroy(a->GetComponent<Derived>());
    Destroy(added);
    EXPECT_EQ(a->GetComponent<Derived>(), nullptr);
    EXPECT_EQ(a->GetComponent<Other>(), nullptr);
    EXPECT_EQ(a->GetComponent<Base>(), all[3].get());
    EXPECT_EQ(a->GetComponents<Behaviour>(),
              std::vector<Behaviour*>{static_cast<Behaviour*>(all[3].get())});
    EXPECT_EQ(a->FindComponent<Base>([](const Base&) { return true; }), all[3].get());
    // The predicate matches the marked component by address, so a null result shows that
    // FindComponent leaves it out as well.
    EXPECT_EQ(a->FindComponent<Component>([&](const Component& x) { return &x == added; }),
              nullptr);
}

} // namespace
} // namespace engine::testing

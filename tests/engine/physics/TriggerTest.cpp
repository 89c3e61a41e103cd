#include <functional>

#include "PhysicsFixture.h"

namespace engine::testing {
namespace {

// Decides which components Build gives the body. The two static kinds have no Rigidbody and make
// no pair with the zone, which has none either; a kinematic Rigidbody or a CharacterController on
// the body is enough to make one.
enum class Mover { KinematicBody, TriggerWithBody, StaticCollider, StaticTrigger, Controller };

// Steps take the fixture by reference, which a forward declaration allows, since TriggerTest
// itself needs this struct as its parameter type.
struct TriggerCase {
    const char* name;
    Mover mover;
    // What happens before each fixed step; the journal gets a "|" after each step.
    std::vector<std::function<void(class TriggerTest&)>> steps;
    const char* expected;
};

class TriggerTest : public PhysicsTest, public ::testing::WithParamInterface<TriggerCase> {
public:
    GameObject* zone = nullptr;
    GameObject* body = nullptr;

    // The zone spans -1 to 1 and the mover's radius is 0.25, so along x they overlap while the
    // body's centre is within 1.25 of the origin. The start at -3 is well outside.
    void Build(Mover mover) {
        zone = Box("Zone", Vec3(0), Vec3(2), "Default", true);
        Log(zone, "zone");
        body = Object("Body", Vec3(-3, 0, 0));
        if (mover == Mover::Controller) {
            auto* cc = body->AddComponent<CharacterController>();
            cc->SetRadius(0.25f);
            cc->SetHeight(1);
        } else {
            auto* s = body->AddComponent<SphereCollider>();
            s->SetRadius(0.25f);
            s->SetIsTrigger(mover == Mover::TriggerWithBody || mover == Mover::StaticTrigger);
            if (mover == Mover::KinematicBody || mover == Mover::TriggerWithBody)
                body->AddComponent<Rigidbody>()->SetIsKinematic(true);
        }
        Log(body, "body");
    }

    // A controller takes a displacement, so the target is turned into one from its present
    // position. The others are simply placed, and what lies between is not seen: a jump from -3 to
    // 3 crosses the zone without an event.
    void MoveBodyTo(float x) {
        if (auto* cc = body->GetComponent<CharacterController>())
            cc->Move(Vec3(x, 0, 0) - body->transform().position());
        else
            body->transform().SetPosition(Vec3(x, 0, 0));
    }
};

std::function<void(TriggerTest&)> At(float x) {
    return [x](TriggerTest& t) { t.MoveBodyTo(x); };
}
void Nothing(TriggerTest&) {}
// Only the collider goes off and the object stays active, so both sides hear the exit.
void DisableBody(TriggerTest& t) {
    t.body->GetComponent<Collider>()->SetEnabled(false);
}
void EnableBody(TriggerTest& t) {
    t.body->GetComponent<Collider>()->SetEnabled(true);
}
// The body's own log goes inactive with its object, so only the zone hears this exit.
void DeactivateBody(TriggerTest& t) {
    t.body->SetActive(false);
}
// The destroyed body still counts in the step that follows, which gives both sides one more stay,
// and then the pair ends with no exit. Later steps of such a case must leave t.body alone.
void DestroyBody(TriggerTest& t) {
    t.world.Destroy(t.body);
}
void DisableZone(TriggerTest& t) {
    t.zone->GetComponent<Collider>()->SetEnabled(false);
}
// Both changes fall between two steps, so the pair goes on with a stay instead of an exit and a
// new enter.
void FlickerBody(TriggerTest& t) {
    DisableBody(t);
    EnableBody(t);
}

// The bar is added after the step, so the events of a step stand before its bar, and a step
// without events leaves a bare one. Two quiet steps therefore read "| |".
TEST_P(TriggerTest, SequenceOfEvents) {
    const TriggerCase& c = GetParam();
    Build(c.mover);
    for (const auto& action : c.steps) {
        action(*this);
        Step();
        Journal::Add("|");
    }
    EXPECT_EQ(Journal::Joined(), c.expected);
}

// clang-format off
const TriggerCase kTriggerCases[] = {
    {"WalkInStandWalkOut", Mover::KinematicBody, {At(-3), At(-0.5f), At(-0.3f), At(0.5f), At(3)},
     "| zone+Body body+Zone | zone=Body body=Zone | zone=Body body=Zone | zone-Body body-Zone |"},
    {"TeleportThroughIsNotSeen", Mover::KinematicBody, {At(-3), At(3), At(-3)}, "| | |"},
    {"DisabledInsideExitsForBothSides", Mover::KinematicBody, {At(-0.5f), DisableBody, Nothing},
     "zone+Body body+Zone | zone-Body body-Zone | |"},
    {"DeactivatedInsideExitsForTheVolumeOnly", Mover::KinematicBody, {At(-0.5f), DeactivateBody, Nothing},
     "zone+Body body+Zone | zone-Body | |"},
    {"EnabledAgainInsideEntersAgain", Mover::KinematicBody, {At(-0.5f), DisableBody, EnableBody},
     "zone+Body body+Zone | zone-Body body-Zone | zone+Body body+Zone |"},
    {"DisabledAndEnabledBetweenStepsStays", Mover::KinematicBody, {At(-0.5f), FlickerBody},
     "zone+Body body+Zone | zone=Body body=Zone |"},
    {"DestroyedInsideEndsWithoutExit", Mover::KinematicBody, {At(-0.5f), DestroyBody, Nothing, Nothing},
     "zone+Body body+Zone | zone=Body body=Zone | | |"},
    {"VolumeDisablingItselfStillHearsTheExit", Mover::KinematicBody, {At(-0.5f), DisableZone, Nothing},
     "zone+Body body+Zone | zone-Body body-Zone | |"},
    {"StaticColliderMakesNoPair", Mover::StaticCollider, {At(-0.5f), At(-0.4f), At(3)}, "| | |"},
    {"TwoTriggersOneWithABody", Mover::TriggerWithBody, {At(-0.5f), At(-0.4f), At(3)},
     "zone+Body body+Zone | zone=Body body=Zone | zone-Body body-Zone |"},
    {"TwoTriggersWithoutBodies", Mover::StaticTrigger, {At(-0.5f), At(-0.4f)}, "| |"},
    {"ControllerWalksInAndOut", Mover::Controller, {At(-2), At(-0.5f), At(0), At(2.5f)},
     "| zone+Body body+Zone | zone=Body body=Zone | zone-Body body-Zone |"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Physics, TriggerTest, ::testing::ValuesIn(kTriggerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Handles reuse freed slots, so after a scene's worth of churn a later object may hold a
// lower handle than an earlier one. The order of callbacks must not follow that.
TEST_F(PhysicsTest, TriggerCallbacksKeepTheirOrderWhateverWasFreedBefore) {
    // The first round frees 40 crates and its own two objects, so the second is built on reused
    // slots. Both must give the same journal, with the zone, created first, heard first.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "fresh slots" : "after churn");
        std::vector<GameObject*> churn;
        for (int i = 0; i < 40; ++i)
            churn.push_back(Box("Crate", Vec3(50, 0, 0), Vec3(1)));
        for (GameObject* go : churn)
            world.Destroy(go);
        // Lets the destroyed crates go before the journal is cleared, so that only the new pair
        // can write to it.
        Step();
        Journal::Clear();
        GameObject* zone = Box("Zone", Vec3(0), Vec3(2), "Default", true);
        Log(zone, "zone");
        GameObject* body = Ball("Body", Vec3(-0.5f, 0, 0), 0.25f, true);
        body->AddComponent<Rigidbody>()->SetIsKinematic(true);
        Log(body, "body");
        Step();
        EXPECT_EQ(Journal::Joined(), "zone+Body body+Zone");
        world.Destroy(zone);
        world.Destroy(body);
        Step();
    }
}

// A volume that acts once: it switches its own collider off when something enters.
class OneShot : public Behaviour {
public:
    int fired = 0;
    // Runs while the second enter of the same step may still be waiting. Switching the collider
    // off here has to drop that one, or fired would reach 2.
    void OnTriggerEnter(Collider&) override {
        ++fired;
        GetComponent<Collider>()->SetEnabled(false);
    }
};

TEST_F(PhysicsTest, OneShotVolumeFiresOnceWhenTwoCollidersEnterTogether) {
    GameObject* zone = Box("Zone", Vec3(0), Vec3(2), "Default", true);
    auto* once = zone->AddComponent<OneShot>();
    Log(zone, "zone");
    // The player's body: a controller plus a capsule for triggers, on one object.
    GameObject* player = Object("Player", Vec3(-3, 0, 0), "Player");
    player->AddComponent<CharacterController>();
    player->AddComponent<CapsuleCollider>();
    Step();
    // One jump brings controller and capsule in together, so both enters fall due in the same
    // step.
    player->transform().SetPosition(Vec3(0, 0, 0));
    Step();
    EXPECT_EQ(once->fired, 1);
    EXPECT_EQ(Journal::Count("zone+Player"), 1);
    Step();
    // The one that was heard leaves (the volume is off); the dropped one never entered.
    EXPECT_EQ(Journal::Count("zone-Player"), 1);
    Step(3);
    EXPECT_EQ(once->fired, 1);
}

TEST_F(PhysicsTest, EveryBehaviourOfBothObjectsHearsTheEventIncludingDisabledOnes) {
    GameObject* zone = Box("Zone", Vec3(0), Vec3(2), "Default", true);
    Log(zone, "zoneA");
    Log(zone, "zoneB")->SetEnabled(false);
    // A rigid body whose collider sits on a child: the child's and the body's objects hear it.
    GameObject* root = Object("Root", Vec3(-4, 0, 0));
    root->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Log(root, "root");
    GameObject* hand = world.CreateObject("Hand", &root->transform());
    hand->AddComponent<SphereCollider>()->SetRadius(0.25f);
    Log(hand, "hand");
    Step();
    root->transform().SetPosition(Vec3(0));
    Step();
    // The zone's logs come first, in the order they were added, then the collider's own object,
    // then the body's. All name the object that holds the collider, so the zone hears of Hand and
    // not of Root.
    EXPECT_EQ(Journal::Joined(), "zoneA+Hand zoneB+Hand hand+Zone root+Zone");
}

TEST_F(PhysicsTest, TriggerSwitchedToSolidEndsItsPairsAndThenBlocks) {
    GameObject* zone = Box("Zone", Vec3(0), Vec3(4, 1, 4), "Default", true);
    Log(zone, "zone");
    GameObject* ball = Ball("Ball", Vec3(0, 3, 0), 0.5f);
    ball->AddComponent<Rigidbody>();
    Log(ball, "ball");
    // Falls into the volume...
    for (int i = 0; i < 100 && Journal::Count("zone+Ball") == 0; ++i)
        Step();
    ASSERT_EQ(Journal::Count("zone+Ball"), 1);
    // ...which turns solid with the ball inside: the pair ends, and the ball is pushed out
    // and comes to rest on top.
    zone->GetComponent<Collider>()->SetIsTrigger(false);
    Step();
    EXPECT_EQ(Journal::Count("zone-Ball"), 1);
    // Put back above at rest, so the final height does not depend on how the ball was pushed out.
    // The zone's top is at 0.5 and the ball's radius is 0.5, which gives 1.0.
    ball->transform().SetPosition(Vec3(0, 3, 0));
    ball->GetComponent<Rigidbody>()->SetVelocity(Vec3(0));
    Step(150);
    EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.05f);
}

TEST_F(PhysicsTest, LayersThatDoNotCollideMakeNoTriggerPair) {
    Physics::IgnoreLayerCollision(Layers::NameToLayer("Water"), Layers::NameToLayer("Player"));
    GameObject* zone = Box("Zone", Vec3(0), Vec3(2), "Water", true);
    Log(zone, "zone");
    GameObject* p = Object("P", Vec3(0), "Player");
    p->AddComponent<SphereCollider>();
    p->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Step(3);
    EXPECT_EQ(Journal::Joined(), "");
    // The same pair on layers that collide is seen.
    zone->layer = Layers::NameToLayer("Default");
    // P has been inside all along and nothing has moved, so the enter comes from the changed layer
    // alone.
    Step();
    EXPECT_EQ(Journal::Joined(), "zone+P");
}

// A creature's trigger sphere (on its kinematic body) sweeping past a body of several
// colliders and a mesh: each collider is met on its own, the sphere, box and capsule by
// the plain-geometry test and the mesh by the library's, with the same enters, stays and
// exits either way.
TEST_F(PhysicsTest, ATriggerSphereMeetsEachColliderOfABodyAndAMesh) {
    GameObject* hunter = Ball("Hunter", Vec3(-3, 0, 0), 1, true);
    hunter->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Log(hunter, "hunter");
    GameObject* crowd = Object("Crowd", Vec3(0));
    crowd->AddComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* left = Object("Left", Vec3(-1, 0, 0));
    left->AddComponent<BoxCollider>()->SetSize(Vec3(1));
    left->transform().SetParent(&crowd->transform());
    GameObject* right = Object("Right", Vec3(1.5f, 0, 0));
    auto* capsule = right->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.25f);
    capsule->SetHeight(1);
    right->transform().SetParent(&crowd->transform());
    GameObject* ramp = Object("Ramp", Vec3(4, 0, 0));
    auto* mesh = ramp->AddComponent<MeshCollider>();
    mesh->SetVertices({Vec3(0, -1, -1), Vec3(0, 1, -1), Vec3(0, 0, 1)});
    mesh->SetTriangles({0, 1, 2});
    for (float x : {-3.0f, -1.5f, -1.4f, 0.8f, 3.7f, 8.0f}) {
        hunter->transform().SetPosition(Vec3(x, 0, 0));
        Step();
        Journal::Add("|");
    }
    EXPECT_EQ(Journal::Joined(), "| hunter+Left | hunter=Left | hunter+Right hunter-Left | "
                                 "hunter+Ramp hunter-Right | hunter-Ramp |");
}

} // namespace
} // namespace engine::testing

namespace engine::testing {
namespace {

// Sense spheres of a crowd, on a layer that ignores itself: they meet every other kind of
// collider (a controller, a kinematic body, a static box, and triggers made before and
// after them), never each other, and the queries find them.
TEST_F(PhysicsTest, TriggersOfALayerThatIgnoresItselfMeetAllButEachOther) {
    const int crowdLayer = Layers::NameToLayer("Water");
    Physics::IgnoreLayerCollision(crowdLayer, crowdLayer);
    GameObject* before = Box("Before", Vec3(0, 0, -0.6f), Vec3(1), "Default", true);
    Log(before, "before");
    std::vector<GameObject*> hunters;
    for (int i = 0; i < 3; ++i) {
        GameObject* h = Object("H" + std::to_string(i), Vec3(-10, 0, 0.2f + 0.8f * i), "Water");
        h->AddComponent<SphereCollider>()->SetIsTrigger(true);
        h->AddComponent<Rigidbody>()->SetIsKinematic(true);
        Log(h, "h" + std::to_string(i));
        hunters.push_back(h);
    }
    GameObject* after = Box("After", Vec3(0, 0, 2.6f), Vec3(1), "Default", true);
    Log(after, "after");
    GameObject* cart = Box("Cart", Vec3(0.6f, 0, 1), Vec3(0.4f));
    cart->AddComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* player = Object("Player", Vec3(0, 0, 1), "Player");
    player->AddComponent<CharacterController>();
    Box("Wall", Vec3(0, 0, -20), Vec3(1));
    Step();
    EXPECT_EQ(Journal::Joined(), "") << "the hunters overlap each other, and meet nothing";

    for (GameObject* h : hunters)
        h->transform().SetPosition(h->transform().position() + Vec3(10, 0, 0));
    Step();
    EXPECT_EQ(Journal::Joined(),
              "before+H0 h0+Before h0+Player h1+Cart h1+Player h2+After after+H2 h2+Player");
    Journal::Clear();
    hunters[0]->transform().SetPosition(Vec3(0, 0, -20));
    Step();
    EXPECT_EQ(Journal::Joined(), "h0+Wall h1=Cart h1=Player h2=After after=H2 h2=Player "
                                 "before-H0 h0-Before h0-Player");

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 5, 2), Vec3(0, -1, 0), hit, 10));
    EXPECT_EQ(hit.collider, hunters[2]->GetComponent<Collider>()) << "its sphere is nearest";
    EXPECT_NEAR(hit.distance, 5 - std::sqrt(0.25f - 0.04f), 1e-3f);
    const std::vector<Collider*> found = Physics::OverlapSphere(Vec3(0, 0, -20), 0.1f);
    EXPECT_NE(std::find(found.begin(), found.end(), hunters[0]->GetComponent<Collider>()),
              found.end());

    // The layer meeting itself again: they come back into the shared broadphase and meet.
    Physics::IgnoreLayerCollision(crowdLayer, crowdLayer, false);
    Journal::Clear();
    Step();
    EXPECT_NE(Journal::Joined().find("h1+H2 h2+H1"), std::string::npos) << Journal::Joined();
}

} // namespace
} // namespace engine::testing

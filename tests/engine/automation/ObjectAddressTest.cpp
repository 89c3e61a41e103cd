/*
 * Checks how text addresses reach the objects, components, fields and operations of a loaded
 * world. ResolveObject turns a path, a name or an @Type into an object; ParseMemberAddress splits
 * a longer address, and ReadMember, WriteMember and CallMember follow one to read a field, set it
 * from text or run an operation. The tests run on the probe scene, which the fixture loads anew
 * for each test, so a write in one does not reach the next. Failures are recognised by a piece of
 * their error text, not by the whole message.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/automation/Automation.h"
#include "engine/automation/ObjectAddress.h"

namespace engine::testing {
namespace {

using Addressing = ProbeWorld;

// A bare name has to be unique among the active objects, so 'Twin' fails with a count of 2. A type
// need not be: several objects carry a Transform, and @Transform yields the first one, Rig.
TEST_F(Addressing, ObjectsByPathNameAndType) {
    struct Case {
        const char* address;
        const char* path; // of the object found; null when it must fail
        // Left empty by the cases that succeed, where it is not read.
        const char* error = "";
    };
    const Case cases[] = {
        {"Rig/Arm/Hand", "Rig/Arm/Hand"},
        {"Hand", "Rig/Arm/Hand"},
        {"@Marker", "Rig/Arm"},
        {"Hidden", "Hidden"}, // no active one: the one inactive object
        {"Deep", "Hidden/Deep"},
        {"Hidden/Deep", "Hidden/Deep"}, // paths reach inactive objects
        {"Twin", nullptr, "2 active objects are named 'Twin'"},
        {"Rig/Leg", nullptr, "no object at 'Rig/Leg'"},
        {"Nobody", nullptr, "no object 'Nobody'"},
        {"@Nothing", nullptr, "no component type 'Nothing'"},
        {"@Transform", "Rig"},
        {"", nullptr, "no object named"},
    };
    for (const Case& k : cases) {
        Result<GameObject*> go = ResolveObject(c.world, k.address);
        if (k.path) {
            ASSERT_TRUE(go.ok()) << k.address << ": " << go.error();
            EXPECT_EQ(go.value()->path(), k.path) << k.address;
        } else {
            ASSERT_FALSE(go.ok()) << k.address;
            EXPECT_NE(go.error().find(k.error), std::string::npos)
                << k.address << ": " << go.error();
        }
    }
}

TEST_F(Addressing, TypeAddressesSeeActiveObjectsOnly) {
    // Marker sits on Arm, whose own active flag is not touched here: switching off the root above
    // it is enough to take it out of a search by type.
    c.Find("Rig")->SetActive(false);
    EXPECT_FALSE(ResolveObject(c.world, "@Marker").ok());
    // The Probe of Twin is now the one active Probe.
    Result<Json> count = ReadMember(c.world, ":Probe.m_label");
    ASSERT_TRUE(count.ok()) << count.error();
    // Both Probes hold the label "idle", so the read above cannot tell which one answered. The
    // name of the object behind the component does.
    EXPECT_EQ(ResolveComponent(c.world, ParseMemberAddress(":Probe.m_count").value())
                  .value()
                  ->gameObject()
                  .name,
              "Twin");
}

// Parsing is pure text work: neither @Player nor GameController exists in the probe scene. The
// colon ends the object, the first dot ends the type, the next ends the member, and what follows
// becomes parts. With nothing before the colon the object stays empty, which leaves the type alone
// to find the component.
TEST_F(Addressing, MemberAddressesSplitIntoObjectTypeMemberAndParts) {
    MemberAddress a = ParseMemberAddress("@Player:Transform.position.y").value();
    EXPECT_EQ(a.object, "@Player");
    EXPECT_EQ(a.type, "Transform");
    EXPECT_EQ(a.member, "position");
    EXPECT_EQ(a.parts, std::vector<std::string>{"y"});
    MemberAddress b = ParseMemberAddress(":GameController.PlayGame").value();
    EXPECT_EQ(b.object, "");
    EXPECT_EQ(b.member, "PlayGame");
    // These lack, in turn: the colon, the type and member, the member, the type, the part between
    // two dots, and the part after the last dot. An empty piece is an error, not something to
    // skip.
    for (const char* bad : {"Rig", "Rig:", "Rig:Transform", "Rig:.position", "Rig:Transform..y",
                            "Rig:Transform.position."})
        EXPECT_FALSE(ParseMemberAddress(bad).ok()) << bad;
}

// Values come back as JSON: a vector as an array, an object reference as the path of its object.
// Parts are named by letter in vectors and colours and by index from 0 in lists, so m_steps.2 of
// {10, 20, 30} is 30. Transform.position is in world space: Rig at x = 1 plus Hand at y = 2 gives
// [1, 2, 0].
TEST_F(Addressing, FieldsReadThroughReflectionAndIntoTheirValues) {
    struct Case {
        const char* address;
        Json expected;
    };
    const Case cases[] = {
        {"Hand:Probe.m_count", 0},
        {"Hand:Probe.m_label", "idle"},
        {"Hand:Probe.m_offset", Json::array({1, 2, 3})},
        {"Hand:Probe.m_offset.y", 2},
        {"Hand:Probe.m_offset.z", 3},
        {"Hand:Probe.m_tint.g", 0.5},
        {"Hand:Probe.m_tint.a", 1},
        {"Hand:Probe.m_steps.2", 30},
        {"Hand:Probe.m_target", "Rig/Arm"},
        {"Hand:Probe.enabled", true},
        {"Hand:Transform.position", Json::array({1, 2, 0})},
        {"Hand:Transform.localPosition.y", 2},
        {"@Marker:Marker.m_id", 7},
        {":Marker.m_id", 7},
    };
    for (const Case& k : cases) {
        Result<Json> v = ReadMember(c.world, k.address);
        ASSERT_TRUE(v.ok()) << k.address << ": " << v.error();
        // The comparison can itself fail, for instance on kinds that do not compare, so its status
        // is checked before its answer.
        Result<bool> same = CompareScriptValues(v.value(), "==", k.expected);
        EXPECT_TRUE(same.ok() && same.value()) << k.address << " read " << v.value();
    }
}

// A type that exists but is not on the object is told apart from one that is not registered:
// Marker is on Arm, not on Hand, while Gizmo is unknown with or without an object. Index 3 is the
// first one past the three steps.
TEST_F(Addressing, BadFieldAddressesSayWhatIsWrong) {
    struct Case {
        const char* address;
        const char* error;
    };
    const Case cases[] = {
        {"Hand:Probe.m_nothing", "Probe has no field 'm_nothing'"},
        {"Hand:Marker.m_id", "'Rig/Arm/Hand' has no Marker"},
        {"Hand:Gizmo.m_id", "no component type 'Gizmo'"},
        {"Hand:Probe.m_offset.q", "'.q' is not an element"},
        {"Hand:Probe.m_steps.3", "past the end"},
        {"Hand:Probe.m_count.x", "has no parts"},
        {":Gizmo.m_id", "no component type 'Gizmo'"},
    };
    for (const Case& k : cases) {
        Result<Json> v = ReadMember(c.world, k.address);
        ASSERT_FALSE(v.ok()) << k.address;
        EXPECT_NE(v.error().find(k.error), std::string::npos) << k.address << ": " << v.error();
    }
}

// A write to one part must read the whole value, replace that element and store it back: (1, 2, 3)
// with y set to 9 becomes (1, 9, 3). The same has to work for Transform.position, a world position
// that Hand gets partly from its parent Rig.
TEST_F(Addressing, WritingAPartKeepsTheRestOfTheValue) {
    ASSERT_TRUE(WriteMember(c.world, "Hand:Probe.m_offset.y", "9").ok());
    EXPECT_EQ(Hand().m_offset, Vec3(1, 9, 3));
    ASSERT_TRUE(WriteMember(c.world, "Hand:Transform.position.x", "5").ok());
    EXPECT_FLOAT_EQ(c.Find("Rig/Arm/Hand")->transform().position().x, 5);
    EXPECT_FLOAT_EQ(c.Find("Rig/Arm/Hand")->transform().position().y, 2);
    ASSERT_TRUE(WriteMember(c.world, "Hand:Probe.m_tint.r", "0.25").ok());
    EXPECT_FLOAT_EQ(Hand().m_tint.r, 0.25f);
    EXPECT_FLOAT_EQ(Hand().m_tint.g, 0.5f);
}

// The value arrives as text and the kind of the field decides how it is read, which is why "Hello
// world" needs no quotes for a string field.
TEST_F(Addressing, WritesTakeEveryKindOfValue) {
    ASSERT_TRUE(WriteMember(c.world, "Hand:Probe.m_count", "4").ok());
    ASSERT_TRUE(WriteMember(c.world, "Hand:Probe.m_flag", "true").ok());
    ASSERT_TRUE(WriteMember(c.world, "Hand:Probe.m_offset", "[0, 0.5, -1]").ok());
    ASSERT_TRUE(WriteMember(c.world, "Hand:Probe.m_label", "Hello world").ok());
    EXPECT_EQ(Hand().m_count, 4);
    EXPECT_TRUE(Hand().m_flag);
    EXPECT_EQ(Hand().m_offset, Vec3(0, 0.5f, -1));
    EXPECT_EQ(Hand().m_label, "Hello world");
    // A bare word that reads as JSON of the wrong kind is still meant as text.
    ASSERT_TRUE(WriteMember(c.world, "Hand:Probe.m_label", "42").ok());
    EXPECT_EQ(Hand().m_label, "42");
    // A reference takes the same addresses as ResolveObject, inactive objects included, and "none"
    // clears it. The failed write to Rig/Leg in between must leave the earlier target, Arm, in
    // place.
    ASSERT_TRUE(WriteMember(c.world, "Hand:Probe.m_target", "Hidden").ok());
    EXPECT_EQ(Hand().m_target.Get(), c.Find("Hidden"));
    ASSERT_TRUE(WriteMember(c.world, "Hand:Probe.m_target", "@Marker").ok());
    EXPECT_EQ(Hand().m_target.Get(), c.Find("Rig/Arm"));
    EXPECT_FALSE(WriteMember(c.world, "Hand:Probe.m_target", "Rig/Leg").ok());
    EXPECT_EQ(Hand().m_target.Get(), c.Find("Rig/Arm"));
    ASSERT_TRUE(WriteMember(c.world, "Hand:Probe.m_target", "none").ok());
    EXPECT_FALSE(Hand().m_target);
    ASSERT_TRUE(WriteMember(c.world, "Hand:Probe.enabled", "false").ok());
    EXPECT_FALSE(Hand().enabled());
}

// A refused write leaves the old value standing: 2.5 is not rounded into the int, and two numbers
// do not fill part of a vector. The message states the form that was expected.
TEST_F(Addressing, AWrongValueNamesWhatTheFieldWants) {
    Status s = WriteMember(c.world, "Hand:Probe.m_count", "2.5");
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.error().find("a whole number"), std::string::npos) << s.error();
    EXPECT_EQ(Hand().m_count, 0);
    s = WriteMember(c.world, "Hand:Probe.m_offset", "[1, 2]");
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.error().find("[x, y, z]"), std::string::npos) << s.error();
    EXPECT_EQ(Hand().m_offset, Vec3(1, 2, 3));
    // A well-formed vector does not help here: Transform.forward takes no writes.
    EXPECT_FALSE(WriteMember(c.world, "Hand:Transform.forward", "[0, 0, 1]").ok());
}

TEST_F(Addressing, OperationsTakeTheirArgumentKind) {
    ASSERT_TRUE(CallMember(c.world, "Hand:Probe.Bump", "").ok());
    ASSERT_TRUE(CallMember(c.world, "Hand:Probe.Add", "5").ok());
    ASSERT_TRUE(CallMember(c.world, "Hand:Probe.Scale", "2").ok());
    ASSERT_TRUE(
        CallMember(c.world, "Hand:Probe.Rename", "true").ok()); // text, as the operation takes
    ASSERT_TRUE(CallMember(c.world, "Hand:Probe.Toggle", "true").ok());
    ASSERT_TRUE(CallMember(c.world, "Hand:Probe.Aim", "@Marker").ok());
    EXPECT_EQ(Hand().m_count, 6);
    EXPECT_FLOAT_EQ(Hand().m_speed, 3);
    EXPECT_EQ(Hand().m_label, "true");
    EXPECT_TRUE(Hand().m_flag);
    EXPECT_EQ(Hand().m_lastAimed, c.Find("Rig/Arm"));
    // Text in JSON quotes is unwrapped: the label ends up without them.
    ASSERT_TRUE(CallMember(c.world, "Hand:Probe.Rename", "\"two words\"").ok());
    EXPECT_EQ(Hand().m_label, "two words");
}

// The argument is checked before the operation runs. An empty string means no argument, which
// suits Bump but not Add.
TEST_F(Addressing, BadCallsChangeNothing) {
    struct Case {
        const char* address;
        const char* arg;
        const char* error;
    };
    const Case cases[] = {
        {"Hand:Probe.Bump", "1", "takes no argument"},
        {"Hand:Probe.Add", "", "takes a whole number"},
        {"Hand:Probe.Add", "1.5", "expected a whole number"},
        {"Hand:Probe.Toggle", "yes", "expected true or false"},
        {"Hand:Probe.Aim", "Nobody", "no object 'Nobody'"},
        {"Hand:Probe.Explode", "", "Probe has no operation 'Explode'"},
        {"Hand:Probe.Bump.x", "", "no parts"},
    };
    for (const Case& k : cases) {
        Status s = CallMember(c.world, k.address, k.arg);
        ASSERT_FALSE(s.ok()) << k.address << " " << k.arg;
        EXPECT_NE(s.error().find(k.error), std::string::npos) << k.address << ": " << s.error();
    }
    // Had one of the refused Bump or Add calls gone through, the count would have moved off 0.
    EXPECT_EQ(Hand().m_count, 0);
    EXPECT_FALSE(Hand().m_flag);
}

} // namespace
} // namespace engine::testing

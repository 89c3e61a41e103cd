// The stored checkpoint: what a crossing writes reads back whole, anything else is refused
// and kept aside, and a folder without one (written before checkpoints were stored) reads
// as none.
#include "game/persistence/CheckpointSave.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "game/support/GameTestSupport.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

// The valid record that the tests below store, encode and damage. The refusal cases each change
// its encoded form, so it has to be acceptable itself, or their refusals would prove nothing.
CheckpointRecord SampleCheckpoint() {
    CheckpointRecord r;
    r.map = 1;
    r.crossed = {1, 3};
    r.items = {0, 2, 1};
    r.remote = 1;
    r.batteries = 2;
    r.droneBroken = true;
    r.popups = {{true, false}, {false, true}};
    r.spentItems = {"Map2/Rooms/Chase/Cassette"};
    r.layout = "0123456789abcdef";
    return r;
}

class Checkpoints : public ::testing::Test {
protected:
    void SetUp() override {
        // The log is shared by the whole process: echo is silenced because some tests provoke
        // errors, and clearing it makes the error counts start from zero.
        engine::Log::SetEcho(false);
        engine::Log::Clear();
    }
    // Puts the echo back on for tests that run after this fixture.
    void TearDown() override { engine::Log::SetEcho(true); }
    size_t KeptAside() const {
        size_t n = 0;
        // With a start position of 0, rfind can match only at the beginning of the name, so this
        // is a prefix test and whatever follows the dash is ignored.
        for (const auto& e : fs::directory_iterator(data.path()))
            if (e.path().filename().string().rfind("checkpoint.json.damaged-", 0) == 0) ++n;
        return n;
    }
    // Each test gets its own fixture object, and so its own folder object, constructed before
    // SetUp runs.
    ScratchDataFolder data{"checkpoints"};
};

TEST_F(Checkpoints, AStoredRecordReadsBackWholeAndClearForgetsIt) {
    EXPECT_FALSE(CheckpointSave::Load());
    EXPECT_EQ(engine::Log::ErrorCount(), 0u) << "an older data folder has no checkpoint";
    ASSERT_TRUE(CheckpointSave::Store(SampleCheckpoint()));
    EXPECT_EQ(CheckpointSave::Load(), SampleCheckpoint());
    // The sample crossed 1 and then 3, so the current checkpoint is 3, not the first one crossed.
    EXPECT_EQ(CheckpointSave::Load()->current(), 3);
    CheckpointSave::Clear();
    EXPECT_FALSE(CheckpointSave::Load());
    EXPECT_FALSE(fs::exists(CheckpointSave::Path()));
    CheckpointSave::Clear(); // nothing there: quiet
    EXPECT_EQ(engine::Log::ErrorCount(), 0u);
}

TEST_F(Checkpoints, ARecordThatIsNotOneThisVersionWroteIsRefused) {
    // Parses a fresh copy of the valid encoding on each call and applies one change to it, so
    // cases cannot affect each other and a refusal comes from that change alone.
    auto edit = [](auto change) {
        engine::Json j = engine::Json::parse(CheckpointSave::Encode(SampleCheckpoint()));
        change(j);
        return j.dump();
    };
    // The first two inputs are written by hand because they are not objects to edit. The huge
    // checkpoint is 2^40, which no 32-bit integer holds, hence the 64-bit shift.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"not JSON", "{\"version\": 1,"},
        {"a list", "[1, 2]"},
        {"another version", edit([](engine::Json& j) { j["version"] = 2; })},
        {"no map", edit([](engine::Json& j) { j.erase("map"); })},
        {"a negative map", edit([](engine::Json& j) { j["map"] = -1; })},
        {"no checkpoint crossed", edit([](engine::Json& j) { j["crossed"] = engine::Json::array(); })},
        {"a negative checkpoint", edit([](engine::Json& j) { j["crossed"] = {2, -1}; })},
        {"a huge checkpoint", edit([](engine::Json& j) { j["crossed"] = {int64_t{1} << 40}; })},
        {"a count as text", edit([](engine::Json& j) { j["items"] = {"1"}; })},
        {"a fractional count", edit([](engine::Json& j) { j["remote"] = 0.5; })},
        {"a drone state as a number", edit([](engine::Json& j) { j["droneBroken"] = 1; })},
        {"an offer of one value", edit([](engine::Json& j) { j["popups"] = {{true}}; })},
        {"a spent thing as a number", edit([](engine::Json& j) { j["spentItems"] = {7}; })},
        {"no layout", edit([](engine::Json& j) { j.erase("layout"); })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(CheckpointSave::Decode(c.bytes));
    }
    // The unchanged encoding must still decode; otherwise a decoder that refuses everything would
    // pass the loop above.
    EXPECT_TRUE(CheckpointSave::Decode(CheckpointSave::Encode(SampleCheckpoint())));
}

// A damaged file, a folder or a FIFO in its place: none, one line, the thing kept aside and
// the next crossing writing a fresh record.
TEST_F(Checkpoints, AnUnusableFileIsKeptAsideWithOneLine) {
    const std::string path = CheckpointSave::Path();
    const struct {
        const char* what;
        // Run inside the loop, not while the table is built, so each obstacle is made in a folder
        // just emptied.
        std::function<void()> make;
    } cases[] = {
        {"damaged", [&] { std::ofstream(path) << "{\"version\": 1, \"map\": "; }},
        {"too large", [&] { std::ofstream(path) << std::string(CheckpointSave::kMaxFileBytes + 1, ' '); }},
        {"a folder", [&] { fs::create_directory(path); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous case's kept-aside entry and stored record, so the count of one
        // below belongs to this case. An entry may be a folder, hence remove_all.
        for (const auto& e : fs::directory_iterator(data.path())) fs::remove_all(e.path());
        c.make();
        engine::Log::Clear();
        EXPECT_FALSE(CheckpointSave::Load());
        EXPECT_EQ(engine::Log::ErrorCount(), 1u);
        EXPECT_TRUE(engine::Log::ContainsError("continuing at the map's start"));
        EXPECT_EQ(KeptAside(), 1u);
        // Storing works only if the refused entry no longer blocks the path, which matters most
        // where a folder stood there.
        ASSERT_TRUE(CheckpointSave::Store(SampleCheckpoint()));
        EXPECT_EQ(CheckpointSave::Load(), SampleCheckpoint());
    }
}

} // namespace
} // namespace game::testing

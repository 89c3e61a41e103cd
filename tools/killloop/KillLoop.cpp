// The kill loop: starts the real game headless on one data folder, again and again, and
// kills it with SIGKILL at a random moment of a new game, of a map win or of checkpoint
// crossings. After each kill it reads what the game left: every file must be whole and
// hold its old or its new state (the preference store's progress keys, the reached maps,
// the started levels, the stored checkpoint), never a mix within a file, and the lists
// never behind the preferences (the write order of SaveSystem.h). The next round's start is the check that the game reads that state
// and goes on: it must boot to the home screen without a damaged-file line before its
// own action begins.
//
//   killloop --game build/game [--rounds 1000] [--seed 1] [--work /tmp/killloop]
//
// Assets come from $LOWLIGHT_ASSETS as for the game. Prints one line per failure and a
// closing figure; exits 0 only when every round held.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "game/persistence/CheckpointSave.h"
#include "game/persistence/SaveSystem.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kMapMax = 2; // the maps of the shipped game
// The line the round script prints once the start has passed its checks.
constexpr const char* kMarker = "screen = HomeUI";

struct Options {
    std::string game;
    std::string work = "/tmp/lowlight-killloop";
    int rounds = 1000;
    unsigned seed = 1;
};

// What one start of the game reads: the progress keys and the two lists. A file that is
// absent reads as its default, as the game reads it.
struct State {
    int level = 0;     // Save_level_Game
    int continue_ = 0; // Level_Continue_Game
    std::vector<int> maps{0};
    std::vector<std::string> levels{""};
    std::optional<std::vector<int>> crossed; // the stored checkpoint's crossings, if any
    bool operator==(const State&) const = default;
};

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads the folder's state, or says which file is not whole.
std::optional<State> ReadState(const fs::path& dir, std::string& why) {
    State s;
    const fs::path prefs = dir / "preferences.json";
    if (fs::exists(prefs)) {
        // The store is read from a copy so that this reader never moves the real file.
        const fs::path copy = dir.parent_path() / "killloop-prefs-copy.json";
        fs::copy_file(prefs, copy, fs::copy_options::overwrite_existing);
        engine::Log::Clear();
        engine::PreferenceStore store;
        const engine::Status opened = store.Open(copy.string());
        fs::remove(copy);
        for (const auto& e : fs::directory_iterator(dir.parent_path()))
            if (e.path().filename().string().rfind("killloop-prefs-copy.json.damaged", 0) == 0)
                fs::remove(e.path());
        if (!opened || engine::Log::ErrorCount() != 0) {
            why = "preferences.json is not whole: " + opened.error();
            return std::nullopt;
        }
        s.level = store.GetInt("Save_level_Game");
        s.continue_ = store.GetInt("Level_Continue_Game");
    }
    for (const char* name : {"mapActive.kha", "fbLevelStartMap.kha"}) {
        const fs::path p = dir / name;
        if (!fs::exists(p)) continue;
        engine::Result<game::Save> save = game::SaveSystem::Decode(ReadBytes(p));
        if (!save) {
            why = std::string(name) + " is not whole: " + save.error();
            return std::nullopt;
        }
        if (name[0] == 'm') {
            if (!save->mapActive) {
                why = "mapActive.kha holds no map list";
                return std::nullopt;
            }
            s.maps = *save->mapActive;
        } else {
            if (!save->fbLevelStartMap) {
                why = "fbLevelStartMap.kha holds no level list";
                return std::nullopt;
            }
            s.levels = *save->fbLevelStartMap;
        }
    }
    const fs::path checkpoint = dir / "checkpoint.json";
    if (fs::exists(checkpoint)) {
        engine::Result<game::CheckpointRecord> r = game::CheckpointSave::Decode(ReadBytes(checkpoint));
        if (!r) {
            why = "checkpoint.json is not whole: " + r.error();
            return std::nullopt;
        }
        s.crossed = r->crossed;
    }
    return s;
}

template <class T> std::vector<T> With(std::vector<T> list, const T& v) {
    if (std::find(list.begin(), list.end(), v) == list.end()) list.push_back(v);
    return list;
}

enum class Action { NewGame, Win, Cross };

// The checkpoints a crossing round passes on Map1, in order: the drone corridor's, then
// the creatures' room's.
const std::vector<int> kCrossings = {2, 1};

// The state the action leads to from `old`, as the game's rules give it.
State After(const State& old, Action action) {
    State s = old;
    if (action == Action::NewGame || action == Action::Cross) {
        s.level = 0;
        // A new game forgets the stored checkpoint; the crossings store theirs.
        s.crossed = action == Action::Cross ? std::optional(kCrossings) : std::nullopt;
        return s;
    }
    s.crossed.reset(); // a won map's checkpoint goes with the win
    const int played = std::clamp(old.level, 0, kMapMax - 1);
    if (played == kMapMax - 1) return s; // the chapter is complete: nothing is written
    s.level = s.continue_ = played + 1;
    s.levels = With(s.levels, "START_LEVEL_00" + std::to_string(played + 2));
    s.maps = With(s.maps, played + 1);
    return s;
}

// The script of one round: the checks of a start that must go on from whatever the last
// kill left, the marker, then the action.
std::string Script(Action action) {
    std::string s = "wait 3.3\n"
                    "expect screen == HomeUI\n"
                    "expect log damaged == false\n"
                    "expect log dropped == false\n"
                    "print screen\n";
    if (action == Action::NewGame)
        s += "call :GameController.PlayGame\nwait 1\nexpect scene == Map1\nwait 0.5\n";
    else if (action == Action::Cross) {
        s += "call :GameController.PlayGame\nwait 1\nexpect scene == Map1\n";
        for (int index : kCrossings)
            s += "call :MapController.CrossCheckpoint " + std::to_string(index) + "\nwait 0.2\n";
    } else
        s += "call :GameController.LoadGame\nwait 1\ncall :GameController.NextNewMap\nwait 1.5\n";
    return s + "quit\n";
}

struct Run {
    bool sawMarker = false;
    bool killed = false;
    int exitCode = -1;
    double secondsAfterMarker = 0;
    std::string output;
};

// Runs the game on the script; once the marker line is out, kills it after `killAfter`
// seconds (never, when it is negative).
Run RunGame(const Options& o, const fs::path& data, const fs::path& script, double killAfter) {
    int out[2];
    if (::pipe(out) != 0) {
        std::perror("killloop: pipe");
        std::exit(3);
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::close(out[0]);
        ::close(out[1]);
        const std::string dataArg = data.string(), scriptArg = script.string();
        ::execl(o.game.c_str(), o.game.c_str(), "--headless", "--ads", "nofill", "--data-dir",
                dataArg.c_str(), "--script", scriptArg.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    Run run;
    std::optional<Clock::time_point> markerAt;
    std::string pending;
    char buf[4096];
    for (;;) {
        int timeoutMs = -1;
        if (markerAt && killAfter >= 0) {
            const double left =
                killAfter - std::chrono::duration<double>(Clock::now() - *markerAt).count();
            if (left <= 0) {
                ::kill(child, SIGKILL);
                run.killed = true;
                break;
            }
            timeoutMs = static_cast<int>(left * 1000);
        }
        pollfd p{out[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, timeoutMs);
        if (ready == 0) {
            if (markerAt && killAfter >= 0 && timeoutMs == 0) {
                // Below a millisecond: spin for the rest of the delay.
                while (std::chrono::duration<double>(Clock::now() - *markerAt).count() <
                       killAfter) {
                }
                ::kill(child, SIGKILL);
                run.killed = true;
                break;
            }
            continue;
        }
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        run.output.append(buf, static_cast<size_t>(n));
        if (!markerAt && run.output.find(kMarker) != std::string::npos) {
            markerAt = Clock::now();
            run.sawMarker = true;
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(out[0]);
    if (markerAt)
        run.secondsAfterMarker = std::chrono::duration<double>(Clock::now() - *markerAt).count();
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && run.killed) {
        run.exitCode = -SIGKILL;
    } else {
        run.killed = false; // it ended on its own before the kill
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    return run;
}

int Usage() {
    std::cerr << "usage: killloop --game PATH [--rounds N] [--seed N] [--work DIR]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return Usage();
        const std::string v = argv[++i];
        if (a == "--game")
            o.game = v;
        else if (a == "--rounds")
            o.rounds = std::atoi(v.c_str());
        else if (a == "--seed")
            o.seed = static_cast<unsigned>(std::strtoul(v.c_str(), nullptr, 10));
        else if (a == "--work")
            o.work = v;
        else
            return Usage();
    }
    if (o.game.empty() || o.rounds <= 0) return Usage();
    engine::Log::SetEcho(false);
    const fs::path work = fs::absolute(o.work);
    const fs::path data = work / "data";
    fs::remove_all(work);
    fs::create_directories(data);
    const fs::path scripts[] = {work / "new_game.txt", work / "win.txt", work / "cross.txt"};
    std::ofstream(scripts[0]) << Script(Action::NewGame);
    std::ofstream(scripts[1]) << Script(Action::Win);
    std::ofstream(scripts[2]) << Script(Action::Cross);

    std::mt19937 random(o.seed);
    // How long each action runs after the marker, measured on unkilled runs; the kill
    // moments spread over that window.
    // The median of the runs so far, so that one slow start does not stretch it.
    std::vector<double> durations[3];
    double window[3] = {0, 0, 0};
    int failures = 0, killed = 0, endedFirst = 0, fresh = 0;
    int seen[3][2] = {}; // [action][0 = old state found, 1 = new state found]
    auto fail = [&](int round, const std::string& line, const std::string& output = "") {
        ++failures;
        std::cout << "round " << round << ": " << line << "\n";
        if (!output.empty())
            std::cout << output.substr(output.size() > 2000 ? output.size() - 2000 : 0) << "\n";
    };

    for (int round = 0; round < o.rounds; ++round) {
        // A quarter of the rounds start from a fresh install, so that the first writes of
        // each save file are killed too (later wins find their entries already there).
        if (random() % 4 == 0) {
            fs::remove_all(data);
            fs::create_directories(data);
            ++fresh;
        }
        std::string why;
        const std::optional<State> old = ReadState(data, why);
        if (!old) {
            fail(round, "before the round: " + why);
            break;
        }
        const Action action = static_cast<Action>(random() % 3);
        const int a = static_cast<int>(action);
        const bool calibrate = window[a] == 0;
        const double killAfter =
            calibrate ? -1 : std::uniform_real_distribution<double>(0, window[a])(random);
        const Run run = RunGame(o, data, scripts[a], killAfter);
        if (!run.sawMarker) {
            fail(round,
                 "the start did not reach the home screen cleanly (exit " +
                     std::to_string(run.exitCode) + ")",
                 run.output);
            break;
        }
        if (run.killed) {
            ++killed;
        } else {
            if (run.exitCode != 0) {
                fail(round, "the run failed (exit " + std::to_string(run.exitCode) + ")",
                     run.output);
                break;
            }
            if (!calibrate) ++endedFirst;
            durations[a].push_back(run.secondsAfterMarker);
            std::vector<double> sorted = durations[a];
            std::sort(sorted.begin(), sorted.end());
            window[a] = sorted[sorted.size() / 2];
        }
        const std::optional<State> now = ReadState(data, why);
        if (!now) {
            fail(round, why);
            continue;
        }
        const State next = After(*old, action);
        if (!run.killed && *now != next) {
            fail(round, "an unkilled run did not reach the expected state");
            continue;
        }
        // Each part on its own is old or new, and the lists are never behind the
        // preferences.
        const bool prefsOld = now->level == old->level && now->continue_ == old->continue_;
        const bool prefsNew = now->level == next.level && now->continue_ == next.continue_;
        const bool mapsNew = now->maps == next.maps, levelsNew = now->levels == next.levels;
        if (!prefsOld && !prefsNew) fail(round, "the progress keys are neither old nor new");
        if (!(now->maps == old->maps || mapsNew))
            fail(round, "the reached maps are neither old nor new");
        if (!(now->levels == old->levels || levelsNew))
            fail(round, "the started levels are neither old nor new");
        if (prefsNew && !prefsOld && (!mapsNew || !levelsNew))
            fail(round, "the preferences are ahead of the save files");
        // The stored checkpoint: the old one, none (a new game or a win forgot it), or one
        // of the crossings on the way to the new one.
        bool crossedOnTheWay = now->crossed == old->crossed || !now->crossed;
        if (action == Action::Cross && now->crossed)
            for (size_t n = 1; n <= kCrossings.size(); ++n)
                crossedOnTheWay |= *now->crossed == std::vector<int>(kCrossings.begin(), kCrossings.begin() + n);
        if (!crossedOnTheWay) fail(round, "the stored checkpoint is neither old nor on the way to the new");
        if (*now != *old)
            ++seen[a][1];
        else
            ++seen[a][0];
    }
    // The last state must start and go on too.
    if (failures == 0) {
        std::string why;
        const std::optional<State> last = ReadState(data, why);
        const Run run = RunGame(o, data, scripts[1], -1);
        if (!last || !run.sawMarker || run.exitCode != 0)
            fail(o.rounds, "the start after the last round did not go on", run.output);
    }
    std::cout << "killloop: " << o.rounds << " rounds (" << fresh << " from a fresh install), "
              << killed << " killed mid-action, " << endedFirst << " ended before their kill; "
              << "new game: " << seen[0][0] << " old / " << seen[0][1]
              << " new state, win: " << seen[1][0] << " old / " << seen[1][1]
              << " new state, crossings: " << seen[2][0] << " old / " << seen[2][1]
              << " new state (or on the way); " << failures << " failed\n";
    return failures == 0 ? 0 : 1;
}

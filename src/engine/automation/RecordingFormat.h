#pragma once
// The lines of a recording (their list is in Recording.h) as the recorder writes them and
// the replay and the script commands read them back. Only the recording's own sources
// include this header.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/automation/Automation.h"
#include "engine/core/Input.h"
#include "engine/core/Result.h"

namespace engine::recording {

// Doubles with 17 significant digits and floats with 9 ("%.17g", "%.9g") read back bit
// for bit. Each writes at `at`, stopping before `end`, and returns where it stopped.
char* WriteNum(char* at, char* end, double v);
char* WriteNum(char* at, char* end, float v);
std::string Num(float v);

// The `input ...` line of a fed event, appended with its newline.
void AppendInputLine(std::string& text, const InputFeedEvent& e);
// An `input` line's words (after the command) back into the event it records.
Result<InputFeedEvent> ParseInput(const std::vector<ScriptWord>& args);

// A finite number, read bit for bit; a whole number of at most 1e9.
Result<double> Number(const std::string& text);
Result<int> WholeNumber(const std::string& text);
// A frame number or a seed: decimal digits only (strtoull would read "-50" as
// 18446744073709551566), within 64 bits.
std::optional<uint64_t> Count(const std::string& text);
// The steps a recorded frame may have run with: a millionth of a second up to a
// minute-long stall. Anything else (0, a negative step, 1e-300, 1e300) is refused.
inline constexpr double kMinFrameStep = 1e-6;
inline constexpr double kMaxFrameStep = 60;

// The script commands a recording keeps: those that change the state. Their query forms
// (`active X`, `pref K`, `scene`, `timescale`, `ads`) only print and are left out.
bool ChangesState(const std::string& command, size_t argCount);

// Whole writes, retried when interrupted: a line is never left half written by us.
bool WriteAll(int fd, const std::string& text);

} // namespace engine::recording

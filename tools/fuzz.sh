#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/, address and undefined-behaviour
# sanitizers) and runs each for a given time, all at once (one process a target).
#
#   tools/fuzz.sh [SECONDS] [TARGET...]     default: 600 s, every target
#   targets: scene script preferences save localisation soundcache recording model
#   LOWLIGHT_FUZZ_ARGS adds libFuzzer options ("-fork=1 -ignore_crashes=1" runs on past a
#   crash, collecting every finding; that is two processes a target).
#
# Each target starts from its seeds (tests/fuzz/corpus/<target>) plus the current assets
# and script tests, and grows a working corpus in build-fuzz/corpus/<target>. A crashing
# input lands in build-fuzz/artifacts/<target>/; copy it to tests/fuzz/crashes/<target>/
# once the fault is mended (./test replays it from then on), or to
# tests/fuzz/pending/<target>/ while it is not. The log of each run is
# build-fuzz/logs/<target>.log. Exit status: non-zero when any target found something.
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(scene script preferences save localisation soundcache recording model)
build=${LOWLIGHT_FUZZ_BUILD_DIR:-build-fuzz}
jobs=${LOWLIGHT_JOBS:-4}

for tool in clang clang++; do
    command -v "$tool" >/dev/null || { echo "fuzz: $tool is missing (apt-get install clang libclang-rt-14-dev)"; exit 1; }
done
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DLOWLIGHT_FUZZ=ON -DLOWLIGHT_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" >/dev/null || exit 1
cmake --build "$build" --target "${targets[@]/#/fuzz_}" -- -j"$jobs" || exit 1

seed() { # target -> extra seed files from the current tree
    case $1 in
    scene) ls assets/scenes/*.json ;;
    script) find tests/scripts -name '*.txt' ! -name CMakeLists.txt ;;
    localisation) ls assets/localisation/*.json ;;
    recording) ls tests/scripts/damaged/replays/*.txt ;;
    esac
}
max_len() {
    case $1 in
    scene) echo 131072 ;;
    localisation) echo 65536 ;;
    soundcache) echo 16384 ;;
    recording) echo 65536 ;;
    *) echo 8192 ;;
    esac
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LOWLIGHT_ASSETS=${LOWLIGHT_ASSETS:-$PWD/assets}
mkdir -p "$build/logs"
pids=()
for t in "${targets[@]}"; do
    corpus=$build/corpus/$t
    artifacts=$build/artifacts/$t
    mkdir -p "$corpus" "$artifacts"
    cp -n tests/fuzz/corpus/"$t"/* "$corpus"/ 2>/dev/null
    for f in $(seed "$t"); do cp -n "$f" "$corpus/$(echo "$f" | tr / -)"; done
    echo "fuzz: $t for ${seconds} s (log: $build/logs/$t.log)"
    "$build/tests/fuzz/fuzz_$t" "$corpus" -max_total_time="$seconds" -max_len="$(max_len "$t")" \
        -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 ${LOWLIGHT_FUZZ_ARGS:-} \
        -artifact_prefix="$artifacts/" >"$build/logs/$t.log" 2>&1 &
    pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
    t=${targets[$i]}
    wait "${pids[$i]}"
    rc=$?
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$t.log" | grep -o '[0-9]*$')
    found=$(ls "$build/artifacts/$t" | wc -l)
    echo "fuzz: $t: exit $rc, ${runs:-?} inputs run, $found finding(s) in $build/artifacts/$t"
    [ "$rc" -ne 0 ] || [ "$found" -ne 0 ] && status=1
done
exit $status

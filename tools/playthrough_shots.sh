#!/bin/sh
# The whole-game playthrough (tests/scripts/playthrough/whole_game.txt) in the window under
# Xvfb with Mesa's software GL, in fixed 1/60 s frames as headless, so the script plays the
# same run; its screenshot lines leave a picture of every room in OUT.
#   tools/playthrough_shots.sh [OUT [GAME]]     OUT defaults to shots/, GAME to build/game
# The run's data folder (debug.log, saves) is OUT/data. SDL_AUDIODRIVER (default dummy;
# disk with SDL_DISKAUDIOFILE records the mix to a file). LP_NUM_THREADS (default 4) caps
# the software renderer's threads.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/shots}
game=${2:-$root/build/game}
[ -x "$game" ] || { echo "playthrough_shots: no game at $game (cmake --build build)" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "playthrough_shots: xvfb-run is missing (apt-get install xvfb xauth)" >&2; exit 2; }
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -rf "$out/data"
# A device that has started the game before (the brightness chosen at its default, the
# content warning seen), as the headless playthrough plays it.
mkdir -p "$out/data"
printf '{"Save_BrightnessSet": {"i": 1}, "Save_ContentWarningSeen": {"i": 1}}\n' >"$out/data/preferences.json"
rm -f "$out"/*.png
script=$root/tests/scripts/playthrough/whole_game.txt
# The screenshot lines name bare files, written to the working folder.
cd "$out"
code=0
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} LOWLIGHT_ASSETS=${LOWLIGHT_ASSETS:-$root/assets} \
LP_NUM_THREADS=${LP_NUM_THREADS:-4} \
  xvfb-run -a -s "-screen 0 1280x720x24" \
  "$game" --fixed-step --seed 1 --ads appopen=nofill --data-dir "$out/data" --script "$script" ||
  code=$?
wanted=$(grep -c '^screenshot ' "$script")
taken=$(find "$out" -maxdepth 1 -name '*.png' | wc -l)
echo "playthrough_shots: $taken of $wanted pictures in $out (game exit $code)"
[ "$code" -eq 0 ] && [ "$taken" -eq "$wanted" ]

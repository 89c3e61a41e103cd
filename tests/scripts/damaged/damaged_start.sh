#!/usr/bin/env bash
# The game started on damaged data folders and assets, one damage a run: it reaches the
# home screen (or, for a script it cannot start, refuses with one line and exit 2), the
# damage is said in exactly one line, nothing hangs (each run has a timeout) and nothing
# planted is written through.
#   damaged_start.sh GAME ASSETS WORK
set -u
game=$1 assets=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work"
export SDL_AUDIODRIVER=dummy LOWLIGHT_SOUND_CACHE=$work/sound-cache
failures=()

# run NAME CODE SCRIPT TEXT [ASSETS]: runs the game on $work/NAME/data; TEXT (unless
# empty) must be in exactly one line of its output.
run() {
    local name=$1 code=$2 script=$3 text=$4 from=${5:-$assets}
    local out=$work/$name/out.txt
    LOWLIGHT_ASSETS=$from timeout 120 "$game" --headless --seed 1 --data-dir "$work/$name/data" \
        --script "$here/$script" >"$out" 2>&1
    local got=$?
    echo "--- $name: exit $got"
    cat "$out"
    [ "$got" -eq "$code" ] || failures+=("$name: exit $got, expected $code")
    [ -n "$text" ] || return 0
    local lines
    lines=$(grep -cF -- "$text" "$out")
    [ "$lines" -eq 1 ] || failures+=("$name: $lines lines (expected 1) hold: $text")
}
# fresh NAME: an empty data folder for the case.
fresh() { mkdir -p "$work/$1/data"; echo "$work/$1/data"; }
# untouched FILE WHAT: FILE still holds what a planted link pointed at (not in a pipeline:
# the failure must reach this shell).
echo precious >"$work/precious"
untouched() { cmp -s "$work/precious" "$1" || failures+=("$2"); }

# A first start fills the shared sound cache (and shows a clean start says nothing).
d=$(fresh clean)
run clean 0 home.txt "" >/dev/null
grep "error:" "$work/clean/out.txt" | grep -vq "error: ads:" && failures+=("clean: a clean start logged errors")

# The data folder's remote.json as a folder (an uncaught exception) or a FIFO (a hang).
d=$(fresh remote_folder); mkdir "$d/remote.json"
run remote_folder 0 home.txt "remote.json: it is not a regular file"
ls "$d" | grep -q "remote.json.damaged-" || failures+=("remote_folder: not kept aside")
d=$(fresh remote_fifo); mkfifo "$d/remote.json"
run remote_fifo 0 home.txt "remote.json: it is not a regular file"

# Analytics appended through a planted link, and waited on a FIFO.
d=$(fresh analytics_link); echo precious >"$d/victim"; ln -s "$d/victim" "$d/analytics.jsonl"
run analytics_link 0 home.txt "analytics.jsonl: it is a symbolic link"
untouched "$d/victim" "analytics_link: the link's target was written"
d=$(fresh analytics_fifo); mkfifo "$d/analytics.jsonl"
run analytics_fifo 0 home.txt "analytics.jsonl: it is not a regular file"

# A link where the atomic writer's temporary file used to go: its target had the
# preferences written into it.
d=$(fresh prefs_tmp_link); echo precious >"$d/victim"; ln -s "$d/victim" "$d/preferences.json.tmp"
run prefs_tmp_link 0 home.txt ""
untouched "$d/victim" "prefs_tmp_link: the link's target was written"
grep -q '"Save_Name_Languages"\|SAVE_Name_Languages' "$d/preferences.json" ||
    failures+=("prefs_tmp_link: the preferences were not written")

# A sound cache entry that is a FIFO, and one with bit 62 of its frame count flipped
# (the size check wrapped and the start failed for ever).
cache=$work/sound-cache
entry=$cache/BGMHome.pcm # the home screen's music
for kind in fifo bit62; do
    name=cache_$kind
    d=$(fresh $name)
    cp -r "$cache" "$work/$name/cache"
    target=$work/$name/cache/$(basename "$entry")
    if [ $kind = fifo ]; then
        rm "$target"; mkfifo "$target"
    else
        printf '\x40' | dd of="$target" bs=1 seek=31 conv=notrunc status=none
    fi
    LOWLIGHT_SOUND_CACHE=$work/$name/cache run $name 0 home.txt "$(basename "$entry") is damaged"
    [ -f "$target" ] && [ ! -p "$target" ] || failures+=("$name: the entry was not written again")
done

# One flipped byte in the store: its last good version is read back.
d=$(fresh prefs_last)
printf '{"Level_Continue_Game": {"i": 1}, "Save_level_Game": {"i": 1}, "FIRSTGAME": {"i": 1}}' >"$d/preferences.json.last"
printf '{"Level_Continue_Game": {"i": 1}, "Save_level_Game": {"i" 1}, "FIRSTGAME": {"i": 1}}' >"$d/preferences.json"
cp "$here/../devices/map2_reached/mapActive.kha" "$d/"
run prefs_last 0 continue_map2.txt "read back the last good version"
ls "$d" | grep -q "preferences.json.damaged-" || failures+=("prefs_last: the damaged store was not kept aside")
# ... and without one, the reached-maps file says how far the player got.
d=$(fresh prefs_reconciled)
printf '{"Level_Continue_Game": {"i": 1}, "Save_level_Game": {"i" 1}, "FIRSTGAME": {"i": 1}}' >"$d/preferences.json"
cp "$here/../devices/map2_reached/mapActive.kha" "$d/"
run prefs_reconciled 0 continue_map2.txt "continuing at map 1"

# A damaged reached-maps file: one line (it gave three).
d=$(fresh maps_damaged); printf 'LLSV\x01garbage' >"$d/mapActive.kha"
run maps_damaged 0 home.txt "mapActive.kha cannot be read"
grep -q "not found in" "$work/maps_damaged/out.txt" && failures+=("maps_damaged: also said not found")

# The monkey's trace through a planted link: the link goes, its target stays.
d=$(fresh monkey_trace_link); echo precious >"$d/victim"; ln -s "$d/victim" "$d/monkey.txt"
timeout 120 "$game" --headless --monkey 1 --seed 1 --data-dir "$d" >"$work/monkey_trace_link/out.txt" 2>&1
got=$?
echo "--- monkey_trace_link: exit $got"
[ $got -eq 0 ] || failures+=("monkey_trace_link: exit $got, expected 0")
untouched "$d/victim" "monkey_trace_link: the link's target was written"
[ -f "$d/monkey.txt" ] && [ ! -L "$d/monkey.txt" ] || failures+=("monkey_trace_link: no trace of its own")

# Damaged assets: a copy of them each.
broken() {
    rm -rf "$work/$1/assets"; mkdir -p "$work/$1"; cp -r "$assets" "$work/$1/assets"
    echo "$work/$1/assets"
}
a=$(broken shipped_remote_folder); rm "$a/config/remote.json"; mkdir "$a/config/remote.json"
fresh shipped_remote_folder >/dev/null
run shipped_remote_folder 0 home.txt "remote.json: it is not a regular file" "$a"
a=$(broken project_fifo); rm "$a/config/project.json"; mkfifo "$a/config/project.json"
fresh project_fifo >/dev/null
run project_fifo 2 home.txt "project.json: it is not a regular file" "$a"
a=$(broken project_zero); rm "$a/config/project.json"; ln -s /dev/zero "$a/config/project.json"
fresh project_zero >/dev/null
run project_zero 2 home.txt "project.json: it is not a regular file" "$a"

# The monkey's starts file as a folder (an uncaught exception).
a=$(broken monkey_folder); rm "$a/config/monkey.json"; mkdir "$a/config/monkey.json"
d=$(fresh monkey_folder)
LOWLIGHT_ASSETS=$a timeout 120 "$game" --headless --monkey 1 --seed 1 --data-dir "$d" \
    >"$work/monkey_folder/out.txt" 2>&1
got=$?
echo "--- monkey_folder: exit $got"; cat "$work/monkey_folder/out.txt"
[ $got -eq 2 ] || failures+=("monkey_folder: exit $got, expected 2")
[ "$(grep -cF "monkey.json: it is not a regular file" "$work/monkey_folder/out.txt")" -eq 1 ] ||
    failures+=("monkey_folder: no one line naming the file")

if [ ${#failures[@]} -gt 0 ]; then
    printf 'damaged start: %s\n' "${failures[@]}"
    exit 1
fi
echo "damaged start: every case passed"

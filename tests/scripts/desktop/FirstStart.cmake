# The desktop game's first start under Xvfb, driven by real X key and mouse events
# (xdotool) at the steps first_start.txt logs; then no picture may show an advertisement
# card (the stand-ins' placeholder is a plain white card: its mean is far above a dark
# game's).
#   GAME, DIR, SCRIPT, TOOLS (the repository's tools/)
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
file(WRITE ${DIR}/drive.sh "#!/bin/sh
cd ${DIR}
${GAME} --fixed-step --data-dir ${DIR}/data --script ${SCRIPT} > ${DIR}/out.txt 2>&1 &
game=$!
step() { # waits for the script's line, at most 240 s
  n=0
  until grep -q \"step: $1\" ${DIR}/out.txt 2>/dev/null; do
    sleep 0.5; n=$((n + 1)); [ $n -gt 480 ] && return 1
    kill -0 $game 2>/dev/null || return 1
  done
}
# The game's window gets the focus (no window manager here), then the keys go to it.
focus() { w=$(xdotool search --sync --name Lowlight | head -1); xdotool windowfocus --sync $w 2>/dev/null; }
key() { focus; xdotool key --delay 150 \"$@\"; }
step brightness && key Return
step warning && focus && xdotool mousemove --window $w 640 380 click 1
step intro && for i in 1 2 3 4 5 6 7 8 9 10 11 12; do
  grep -q 'step: map' ${DIR}/out.txt && break
  key space; sleep 1.5
done
step map && key Shift_L
step remote && key Shift_L
step take && key e
step battery && key e
step battery2 && key e
step call && key r
# Focus lost: another window takes it.
step focus && w=$(xdotool search --name Lowlight | head -1) && xdotool windowunmap $w && sleep 3 && xdotool windowmap $w
wait $game
echo \"game exit $?\"
")
execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24" sh ${DIR}/drive.sh
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 600)
file(READ ${DIR}/out.txt game_out)
message("--- driver: ${code}\n${out}${err}\n--- game\n${game_out}")
if(NOT out MATCHES "game exit 0")
  message(FATAL_ERROR "the windowed first start did not pass")
endif()
file(GLOB shots ${DIR}/*.png)
list(LENGTH shots count)
if(count LESS 6)
  message(FATAL_ERROR "${count} pictures, expected 6")
endif()
execute_process(COMMAND python3 ${TOOLS}/luminance.py ${shots} OUTPUT_VARIABLE lum)
message("${lum}")
string(REGEX MATCH "(^|\n)(0\\.[5-9]|1\\.0)" bright "${lum}")
if(bright)
  message(FATAL_ERROR "a picture as bright as a placeholder card:\n${lum}")
endif()

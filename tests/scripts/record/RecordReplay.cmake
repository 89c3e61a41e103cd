# Records a run of the game and replays it, checking what the replay says.
#   GAME, DIR      the executable and a scratch folder (emptied first)
#   SCRIPT         the script that drives the recorded run (headless, scene InGame)
#   MODE           same:   the replay ends in the recorded state (and equals the dump of
#                          the recorded run, byte for byte)
#                  moved:  the first dragging finger's down is moved one frame later;
#                          the replay stops with exit 1 naming the frame, the object and
#                          the field
#                  killed: the run is killed while recording (TIMEOUT); the replay plays
#                          up to the last whole frame and says the recording was cut short
#                  window: the run is recorded in a window under Xvfb, driven by real X
#                          mouse and key events (xdotool), then replayed headless
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
set(rec ${DIR}/run.txt)

function(run_game what expected_code)
  if(NOT timeout)
    set(timeout 240)
  endif()
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT ${timeout})
  message("--- ${what}: exit ${code}\n${out}${err}")
  if(NOT "${expected_code}" STREQUAL "any" AND NOT code STREQUAL expected_code)
    message(FATAL_ERROR "${what}: exit code ${code}, expected ${expected_code}")
  endif()
  set(last_out "${out}${err}" PARENT_SCOPE)
endfunction()

function(require text)
  string(FIND "${last_out}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the output lacks '${text}'")
  endif()
endfunction()

if(MODE STREQUAL "window")
  # The game records in the window; a driver moves the real pointer and presses keys.
  # A device that has started the game before: its brightness chosen and the content
  # warning seen, so the script's first click reaches the home screen.
  file(WRITE ${DIR}/data1/preferences.json
       "{\"Save_BrightnessSet\": {\"i\": 1}, \"Save_ContentWarningSeen\": {\"i\": 1}}\n")
  file(WRITE ${DIR}/drive.sh "#!/bin/sh
${GAME} --data-dir ${DIR}/data1 --scene InGame --record ${rec} --dump-state ${DIR}/dump1.json --script ${SCRIPT} &
game=$!
# The script's new game and its intro take 10 s; the driver plays in the map after them.
sleep 11
xdotool search --sync --name Lowlight windowactivate --sync 2>/dev/null
for i in 1 2 3; do
  xdotool mousemove --window %1 640 400 mousedown 1 sleep 0.2 mousemove 700 380 sleep 0.2 mouseup 1 2>/dev/null
  xdotool key --delay 100 w space 2>/dev/null
done
wait $game
")
  run_game("windowed recording" 0 ${XVFB_RUN} -a -s "-screen 0 1280x720x24" sh ${DIR}/drive.sh)
  file(STRINGS ${rec} fingers REGEX "^input (finger|key)")
  list(LENGTH fingers count)
  if(count LESS 3)
    message(FATAL_ERROR "the windowed recording caught ${count} pointer and key inputs, expected more")
  endif()
  run_game("replay" 0 ${GAME} --data-dir ${DIR}/data2 --replay ${rec} --dump-state ${DIR}/dump2.json)
  require("the end state equals the recording's")
  return()
endif()

if(MODE STREQUAL "killed")
  # The script waits far longer than the timeout: the run dies while recording.
  set(timeout 6)
  run_game("killed recording" any ${GAME} --headless --data-dir ${DIR}/data1 --scene InGame
           --script ${SCRIPT} --record ${rec})
  set(timeout)
  if(EXISTS ${rec}.state.json)
    message(FATAL_ERROR "a killed run wrote an end state")
  endif()
  file(STRINGS ${rec} frames REGEX "^frame ")
  list(LENGTH frames count)
  if(count LESS 60)
    message(FATAL_ERROR "the killed recording holds ${count} frames")
  endif()
  run_game("replay" 0 ${GAME} --data-dir ${DIR}/data2 --replay ${rec})
  require("replay: ${count} frames; the recording has no end state")
  return()
endif()

run_game("recording" 0 ${GAME} --headless --data-dir ${DIR}/data1 --scene InGame --script ${SCRIPT}
         --record ${rec} --dump-state ${DIR}/dump1.json)
if(MODE STREQUAL "same")
  run_game("replay" 0 ${GAME} --data-dir ${DIR}/data2 --replay ${rec} --dump-state ${DIR}/dump2.json)
  require("the end state equals the recording's")
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${DIR}/dump1.json ${DIR}/dump2.json
                  RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "the replay's dump differs from the recorded run's")
  endif()
elseif(MODE STREQUAL "moved")
  # The finger moved is the first that drags (the stick or the look area), so the player
  # moves a frame late; the taps on the home screen and the intro before it stay.
  file(STRINGS ${rec} lines)
  set(down)
  foreach(line IN LISTS lines)
    if(line MATCHES "^input finger down ([0-9]+)")
      set(down "${line}")
      set(finger ${CMAKE_MATCH_1})
    elseif(down AND line MATCHES "^input finger move ${finger} ")
      break()
    elseif(down AND line STREQUAL "input finger up ${finger}")
      set(down)
    endif()
  endforeach()
  if(NOT down)
    message(FATAL_ERROR "the recording has no finger that drags")
  endif()
  set(moved)
  set(held)
  foreach(line IN LISTS lines)
    if(NOT held AND NOT done AND line STREQUAL down)
      set(held "${line}")
      continue()
    endif()
    list(APPEND moved "${line}")
    if(held AND line MATCHES "^frame ")
      list(APPEND moved "${held}")
      set(held)
      set(done ON)
    endif()
  endforeach()
  list(JOIN moved "\n" text)
  file(WRITE ${rec} "${text}\n")
  run_game("replay" 1 ${GAME} --data-dir ${DIR}/data2 --replay ${rec})
  require("replay: frame ")
  # The first differing field of the objects that frame's checksum walked: the player, the
  # camera on it, or whatever the late finger set going a frame late (a sound that started
  # later, say). Which one depends on where the frame's slice of the world falls.
  if(NOT last_out MATCHES " differs from the recording: [^ \n]+:[A-Za-z]+\\.[A-Za-z_]+: recorded [^\n]+, replayed ")
    message(FATAL_ERROR "the replay names no differing object and field")
  endif()
endif()

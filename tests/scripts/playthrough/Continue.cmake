# A continue at one checkpoint, in two processes, as a player who quit there would meet it:
# 1. a fresh data folder plays the playthrough (SCRIPT) up to its "@continue MAP N crossed"
#    line and quits, which must leave a stored checkpoint N;
# 2. a second process on the same data folder, started from the stored data alone, presses
#    CONTINUE on the home screen: the map must come back at checkpoint N with no intro, the
#    player must stay uncaught standing still for five seconds, then the playthrough's own
#    route from its "@continue MAP N resume" line on must play to "@continue MAP end" (for
#    the last map, the chapter-complete screen).
# The second run's reward timer never runs out (a remote.json in the data folder with a
# day-long countdown): the timer's offers come at times of a run from the map's start, so
# the route's lines that meet them (the reward popup, its interstitial, the rate-us
# prompt) are left out. A countdown of 0 would not do: the offer volumes along the route
# ring whenever the timer is not running.
#   GAME, SCRIPT, WORK (a folder of its own), MAP (Map1, Map2), CHECKPOINT (an index)
cmake_minimum_required(VERSION 3.25)
file(READ ${SCRIPT} text)

function(marker_offset out what)
  string(FIND "${text}" "# @continue ${what}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${SCRIPT} has no line \"# @continue ${what}\"")
  endif()
  set(${out} ${at} PARENT_SCOPE)
endfunction()

# "crossed" and "resume" may be one line ("crossed, resume").
string(REGEX MATCH "# @continue ${MAP} ${CHECKPOINT} [^\n]*crossed" crossed_line "${text}")
string(REGEX MATCH "# @continue ${MAP} ${CHECKPOINT} [^\n]*resume" resume_line "${text}")
if(NOT crossed_line OR NOT resume_line)
  message(FATAL_ERROR "${SCRIPT} lacks the crossed or resume line of ${MAP} checkpoint ${CHECKPOINT}")
endif()
string(FIND "${text}" "${crossed_line}" crossed)
string(FIND "${text}" "${resume_line}" resume)
marker_offset(end "${MAP} end")

string(SUBSTRING "${text}" 0 ${crossed} prefix)
math(EXPR length "${end} - ${resume}")
string(SUBSTRING "${text}" ${resume} ${length} route)
string(REGEX REPLACE "[^\n]*(ItemRewards|RateUs|ads showing == interstitial)[^\n]*\n" "" route "${route}")

# One run of the game on the shared data folder; a failure names what it was doing.
function(play script what)
  execute_process(COMMAND ${GAME} --headless --data-dir ${WORK}/data --ads appopen=nofill
                          --script ${script}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${what} failed (exit ${code}; the script is ${script}):\n${err}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
file(WRITE ${WORK}/reach.txt "${prefix}frames 2\nquit\n")
play(${WORK}/reach.txt "reaching ${MAP} checkpoint ${CHECKPOINT}")
if(NOT EXISTS ${WORK}/data/checkpoint.json)
  message(FATAL_ERROR "no checkpoint stored after crossing ${MAP} checkpoint ${CHECKPOINT}")
endif()

file(WRITE ${WORK}/data/remote.json "{ \"Time_Show_Ads\": 86400, \"isTimeRecallCMP\": 120 }\n")
file(WRITE ${WORK}/continue.txt
"frames 1
wait 3.1
expect scene == InGame
expect screen == HomeUI
click Canvas/HomeUI/Main/BtnContinue
wait 2.5
expect scene == ${MAP}
expect screen == GamePlay
expect :MapController.m_vtSpawnPlayerAgainAndDrone == ${CHECKPOINT}
wait 5
expect screen == GamePlay
${route}")
play(${WORK}/continue.txt "continuing at ${MAP} checkpoint ${CHECKPOINT}")

# Cues told apart by colour must differ in shape too, for players with a colour-vision
# deficiency: the door buttons' red and green faces, and the gallery's three signs as a
# window shows them (colour_cues.txt), each pair through the protan, deutan and tritan
# simulations of tools/colourblind.py.
#   GAME, DIR, SCRIPT, TOOLS, TEXTURES, DEVICE (the stored data of a device past Map1)
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR}/data)
file(COPY ${DEVICE}/ DESTINATION ${DIR}/data)

function(check_cues what)
  execute_process(COMMAND python3 ${TOOLS}/colourblind.py --min-pattern 0.02 ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${what}:\n${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what}: told apart by colour alone (exit ${rc})")
  endif()
endfunction()

check_cues("door buttons" ${TEXTURES}/button_red.png ${TEXTURES}/button_green.png)

execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24"
                        ${GAME} --fixed-step --data-dir ${DIR}/data --script ${SCRIPT}
                WORKING_DIRECTORY ${DIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the game exited ${rc}:\n${out}${err}")
endif()
foreach(shot sign_wait sign_run sign_done)
  if(NOT EXISTS ${DIR}/${shot}.png)
    message(FATAL_ERROR "no picture ${shot}.png:\n${out}${err}")
  endif()
endforeach()
# The signs sit above the exit, over the screen's centre once the counter is aimed at.
check_cues("gallery signs" --crop 500,280,280,70
           ${DIR}/sign_wait.png ${DIR}/sign_run.png ${DIR}/sign_done.png)

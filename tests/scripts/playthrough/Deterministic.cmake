# The playthrough twice with the same seed, each from a fresh data folder: the two
# --dump-state files must be the same. A third run with OTHER_SEED must still complete.
#   GAME, SCRIPT, WORK (a folder for the data and the dumps), SEED, OTHER_SEED
cmake_minimum_required(VERSION 3.25)
foreach(run 1 2 3)
  set(seed ${SEED})
  if(run EQUAL 3)
    set(seed ${OTHER_SEED})
  endif()
  file(REMOVE_RECURSE ${WORK}/data)
  execute_process(COMMAND ${GAME} --headless --data-dir ${WORK}/data --seed ${seed}
                          --ads appopen=nofill --script ${SCRIPT} --dump-state ${WORK}/state${run}.json
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "run ${run} (seed ${seed}) failed (exit ${code}):\n${out}\n${err}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/state1.json ${WORK}/state2.json
                RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  execute_process(COMMAND diff ${WORK}/state1.json ${WORK}/state2.json OUTPUT_VARIABLE diff)
  string(SUBSTRING "${diff}" 0 3000 diff)
  message(FATAL_ERROR "two runs with seed ${SEED} differ:\n${diff}")
endif()

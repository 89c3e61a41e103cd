# Plays the monkey twice with one seed on fresh data folders and checks that both runs
# played the same lines (the trace in the data folder, but for its memory samples) and
# ended in the same state.
#   GAME, DATA_DIR, SECONDS, SEED
cmake_minimum_required(VERSION 3.25)
foreach(run a b)
  file(REMOVE_RECURSE ${DATA_DIR}/${run})
  execute_process(COMMAND ${GAME} --headless --monkey ${SECONDS} --seed ${SEED}
                          --data-dir ${DATA_DIR}/${run} --dump-state ${DATA_DIR}/${run}/state.json
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "run ${run}: exit ${code}\n${out}\n${err}")
  endif()
  message("run ${run}: ${out}")
endforeach()
foreach(file monkey.txt state.json)
  foreach(run a b)
    file(STRINGS ${DATA_DIR}/${run}/${file} lines_${run})
    list(FILTER lines_${run} EXCLUDE REGEX "resident memory")
  endforeach()
  if(NOT lines_a STREQUAL lines_b)
    message(FATAL_ERROR "the two runs of seed ${SEED} differ in ${file} (see ${DATA_DIR}/a and b)")
  endif()
endforeach()

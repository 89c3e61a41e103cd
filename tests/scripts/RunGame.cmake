# Runs the game once for a script test and checks what it did.
#   GAME, DATA_DIR        the executable and a data folder emptied first (kept as the
#                         earlier run left it with KEEP_DATA)
#   DEVICE                a folder whose files are put into DATA_DIR before the run: the
#                         stored data of a device that has played before
#   ARGS                  its arguments, separated by '|'
#   STDIN                 a file fed to standard input (else none)
#   CODE                  the exit code expected
#   STDOUT, STDERR        texts the outputs must contain, separated by '|'
#   FILE, FILE_TEXT       a file (relative to DATA_DIR unless absolute) that must contain
#                         the texts, separated by '|'
cmake_minimum_required(VERSION 3.25)
if(NOT KEEP_DATA)
  file(REMOVE_RECURSE ${DATA_DIR})
endif()
if(DEVICE)
  file(COPY ${DEVICE}/ DESTINATION ${DATA_DIR})
endif()
string(REPLACE "|" ";" args "${ARGS}")
set(input)
if(STDIN)
  set(input INPUT_FILE ${STDIN})
endif()
execute_process(COMMAND ${GAME} --data-dir ${DATA_DIR} ${args} ${input}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("--- stdout\n${out}--- stderr\n${err}--- exit ${code}")

set(failures)
if(NOT code STREQUAL CODE)
  list(APPEND failures "exit code ${code}, expected ${CODE}")
endif()
# Appends to `failures` each of the '|'-separated `texts` that `content` lacks.
function(require_texts what content texts)
  string(REPLACE "|" ";" texts "${texts}")
  foreach(text IN LISTS texts)
    string(FIND "${content}" "${text}" at)
    if(at EQUAL -1)
      list(APPEND failures "${what} lacks: ${text}")
    endif()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()
require_texts(stdout "${out}" "${STDOUT}")
require_texts(stderr "${err}" "${STDERR}")
if(FILE)
  if(NOT IS_ABSOLUTE ${FILE})
    set(FILE ${DATA_DIR}/${FILE})
  endif()
  if(NOT EXISTS ${FILE})
    list(APPEND failures "${FILE} was not written")
  else()
    file(READ ${FILE} content)
    require_texts(${FILE} "${content}" "${FILE_TEXT}")
  endif()
endif()
if(failures)
  string(REPLACE ";" "\n  " failures "${failures}")
  message(FATAL_ERROR "script test failed:\n  ${failures}")
endif()

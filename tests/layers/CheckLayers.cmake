# Every #include "game/..." of src/ against the layers (cmake -DSRC=<src> -P CheckLayers.cmake):
#   engine/                              nothing of game/
#   game/persistence, game/util          the base alone
#   game/stage                           the stage and the base
#   game/creatures items level drone player  (the content) the content, the stage, the base
#   game/flow ui services localisation audio, the files at game/ and app/  (the shell) all
# One line for each include that reaches up, and the test fails.
cmake_minimum_required(VERSION 3.25)
set(base persistence util)
set(stage stage ${base})
set(content creatures items level drone player ${stage})
set(faults 0)

# check(<folder of src> <layer's words> <folders of game/ it may include>...)
function(check folder words)
  set(allowed ${ARGN})
  file(GLOB_RECURSE files ${SRC}/${folder}/*.h ${SRC}/${folder}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]game/")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE ".*[\"<](game/[^\">]*)[\">].*" "\\1" header "${line}")
      string(REGEX REPLACE "^game/([^/]*)/.*" "\\1" part "${header}")
      if(header MATCHES "^game/[^/]*$")
        set(part "")
      endif()
      list(FIND allowed "${part}" found)
      if(found EQUAL -1)
        file(RELATIVE_PATH rel ${SRC}/.. ${file})
        message("${rel} includes ${header}: ${words}")
        math(EXPR n "${faults} + 1")
        set(faults ${n} PARENT_SCOPE)
      endif()
    endforeach()
  endforeach()
endfunction()

check(engine "the engine includes nothing of the game")
foreach(folder IN LISTS base)
  check(game/${folder} "persistence and util include only each other" ${base})
endforeach()
check(game/stage "the stage includes only itself, persistence and util" ${stage})
foreach(folder creatures items level drone player)
  check(game/${folder}
        "the content (creatures, items, level, drone, player) includes only itself, the stage, persistence, util and the engine; what it needs of the shell goes through the stage"
        ${content})
endforeach()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} includes reach up a layer")
endif()
message("the layers hold")

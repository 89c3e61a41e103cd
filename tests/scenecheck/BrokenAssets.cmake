# The scene checker on copies of the shipped assets, one damage each: what the loader
# would choke on (or a reader would hang on) must be one fault line holding the given
# text, and the check must end (the test has a timeout) with exit 1.
#   GAME    the executable
#   ASSETS  the shipped assets folder
#   COPY    where each damaged copy goes (replaced for every case)
cmake_minimum_required(VERSION 3.25)
set(failures)

# check(<name> <text>...): each text is held by at least one fault line, and every fault
# line holds one of them (a prefab's fault shows once for each place it is placed). The
# copy is damaged by the caller between reset() and check().
macro(reset)
  file(REMOVE_RECURSE ${COPY})
  file(COPY ${ASSETS}/ DESTINATION ${COPY})
endmacro()
function(edit file text replacement)
  set(path ${COPY}/${file})
  file(READ ${path} content)
  string(FIND "${content}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "edit: ${file} no longer holds: ${text}")
  endif()
  string(REPLACE "${text}" "${replacement}" content "${content}")
  file(WRITE ${path} "${content}")
endfunction()
function(fifo file)
  file(REMOVE ${COPY}/${file})
  execute_process(COMMAND mkfifo ${COPY}/${file} RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "mkfifo ${file} failed")
  endif()
endfunction()
function(check name)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LOWLIGHT_ASSETS=${COPY} ${GAME} --check-scenes
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  message("--- ${name}: exit ${code}\n${out}${err}")
  if(NOT code EQUAL 1)
    list(APPEND failures "${name}: exit ${code}, expected 1")
  endif()
  # Square brackets would keep a CMake list from splitting at the lines.
  string(REPLACE "[" "(" out "${out}")
  string(REPLACE "]" ")" out "${out}")
  string(REPLACE ";" "\\;" out "${out}")
  string(REPLACE "\n" ";" lines "${out}")
  set(matched 0)
  foreach(line IN LISTS ARGN)
    set(count 0)
    foreach(printed IN LISTS lines)
      string(FIND "${printed}" "${line}" at)
      if(NOT at EQUAL -1)
        math(EXPR count "${count} + 1")
      endif()
    endforeach()
    if(count EQUAL 0)
      list(APPEND failures "${name}: no line holds: ${line}")
    endif()
    math(EXPR matched "${matched} + ${count}")
  endforeach()
  if(NOT out MATCHES "check-scenes: [^\n]*: ${matched} faults?\n")
    list(APPEND failures "${name}: faults other than the damage's")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# A kit wall with "components" twice, the second empty: every wall lost its renderer and
# collider, and the check said 0 faults.
reset()
edit(prefabs/KitWall.json "  {\"type\": \"BoxCollider\"}\n ]\n" "  {\"type\": \"BoxCollider\"}\n ],\n \"components\": []\n")
check(duplicate_key "KitWall.json: the key \"components\" appears twice in one object")

# A mesh number past the mesh table read out of bounds at the first frame.
reset()
edit(prefabs/KitWall.json [["mesh": "Cube"]] [["mesh": 12345]])
check(enum_index "MeshRenderer.mesh: expected one of \"Cube\" \"Sphere\" \"Capsule\" \"Cylinder\" \"Plane\" \"Quad\", not 12345")

# One floor of Map2 scaled 1,500: a bake of seconds and gigabytes, silent in the check.
reset()
edit(prefabs/Map2BossRoom.json "   \"scale\": [\n    30,\n    1,\n    30\n   ]\n  },\n  {\n   \"prefab\": \"KitCeiling\""
     "   \"scale\": [\n    1500,\n    1,\n    1500\n   ]\n  },\n  {\n   \"prefab\": \"KitCeiling\"")
check(nav_grid "Map2.json: navigation bake: the walkable floors span")

# Numbers with no sense: each reported with its range.
reset()
edit(prefabs/Infant.json [["volume": 0.5,]] [["volume": -1000,]])
check(volume "Voice: AudioSource.volume: -1000 is outside 0 to 1")
reset()
edit(prefabs/Map2BossRoom.json "   \"position\": [\n    0,\n    -0.5,\n    0\n   ],\n   \"scale\": [\n    30,"
     "   \"position\": [\n    9.2e18,\n    -0.5,\n    0\n   ],\n   \"scale\": [\n    30,")
# The floor kept at the limit still spans past what a bake takes.
check(position "Floor: position: (9.2000002" "Map2.json: navigation bake: the walkable floors span")

# A scene file that is a FIFO: skipped before (0 faults); a sound recipe that is a FIFO
# hung the check.
reset()
fifo(scenes/Demo.json)
check(scene_fifo "Demo.json: it is not a regular file")
reset()
fifo(sounds/AmbienceHum.json)
check(sound_fifo "AmbienceHum.json: it is not a regular file")

file(REMOVE_RECURSE ${COPY})
if(failures)
  string(REPLACE ";" "\n  " failures "${failures}")
  message(FATAL_ERROR "broken assets test failed:\n  ${failures}")
endif()

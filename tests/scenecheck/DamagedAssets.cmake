# The scene checker on a damaged copy of the shipped assets: each damage below must be
# reported by exactly one line, and the run must exit 1.
#   GAME    the executable
#   ASSETS  the shipped assets folder
#   COPY    where the damaged copy goes (replaced on every run)
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${COPY})
file(COPY ${ASSETS}/ DESTINATION ${COPY})

set(failures)
# damage(<file> <text> <replacement> <the line the checker must print, or a part of it>)
set(expected)
function(damage file text replacement line)
  set(path ${COPY}/${file})
  file(READ ${path} content)
  string(FIND "${content}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "damage: ${file} no longer holds: ${text}")
  endif()
  string(REPLACE "${text}" "${replacement}" content "${content}")
  file(WRITE ${path} "${content}")
  set(expected ${expected} "${line}" PARENT_SCOPE)
endfunction()

# A reference that names nothing.
damage(scenes/Map1.json [["spawnPlayer": "Map1/SpawnPlayer"]] [["spawnPlayer": "Map1/NoSpawnHere"]]
       "Map1.json: Map1: MapController.spawnPlayer: no object at path 'Map1/NoSpawnHere'")
# Indices out of the map's lists: a checkpoint, a teleport point, a counter.
damage(scenes/Map1.json [["m_vtSpawn": 2]] [["m_vtSpawn": 7]]
       "SpawnAgainPlayer.m_vtSpawn: index 7 is out of range of the map's checkpoints")
damage(prefabs/Map1DroneCorridor.json [["m_vtTeleportDrone": 2}]] [["m_vtTeleportDrone": 9}]]
       "BoxOnChangedLocationDrone.m_vtTeleportDrone: index 9 is out of range of the map's teleport points")
damage(prefabs/Map1CandyRoom.json [["idNumber": 2, "spriteItem": "icon_candy", "m_highlightEffect": "Map1CandyRoom/Candy1"]]
       [["idNumber": 5, "spriteItem": "icon_candy", "m_highlightEffect": "Map1CandyRoom/Candy1"]]
       "Candy.idNumber: index 5 is out of range of the map's counters")
# A level's start items past the HUD's slots.
damage(prefabs/ScreenGamePlay.json [["countItem": 2,]] [["countItem": 7,]]
       "GamePlayUI.m_lstItemStartInMap.1.countItem: 7 slots, but the HUD has")
# A level with no start items: the game counts a third map.
damage(scenes/InGame.json [["mapMax": 2]] [["mapMax": 3]]
       "GamePlayUI.m_lstItemStartInMap: 2 entries for the game's 3 levels: level index 2 is out of range")
# Keys with no entry: a popup, a sound, a text.
damage(prefabs/Map1DarkRoom.json [["m_namePop": "BOUNCING_CUSHION"]] [["m_namePop": "NO_SUCH_POPUP"]]
       "BoxColliderSetNameShowPop.m_namePop: popup key 'NO_SUCH_POPUP' has no entry")
damage(prefabs/Map1CandyRoom.json [["nameSound": "OpenDoor", "m_compartmentDoorAbove"]]
       [["nameSound": "NoSuchSound", "m_compartmentDoorAbove"]]
       "Door.nameSound: sound key 'NoSuchSound' has no entry")
damage(prefabs/ScreenIntro.json [["term": "Intro/Skip"]] [["term": "Intro/NoSuchTerm"]]
       "Localize.term: text key 'Intro/NoSuchTerm' has no entry")
# A volume without its collider.
damage(prefabs/Map1CorridorPopups.json
       [[{"type": "BoxCollider", "isTrigger": true, "size": [3, 3, 0.5]}, {"type": "BoxColliderSetNameShowPop", "m_namePop": "MAP1_THE_GLOW"}]]
       [[{"type": "BoxColliderSetNameShowPop", "m_namePop": "MAP1_THE_GLOW"}]]
       "Map1CorridorPopups/TheGlow: BoxColliderSetNameShowPop: a volume without its box collider")

execute_process(COMMAND ${CMAKE_COMMAND} -E env LOWLIGHT_ASSETS=${COPY} ${GAME} --check-scenes
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("--- stdout\n${out}--- stderr\n${err}--- exit ${code}")
if(NOT code EQUAL 1)
  list(APPEND failures "exit code ${code}, expected 1")
endif()
string(REPLACE ";" "\\;" out "${out}")
string(REPLACE "\n" ";" lines "${out}")
foreach(line IN LISTS expected)
  set(count 0)
  foreach(printed IN LISTS lines)
    string(FIND "${printed}" "${line}" at)
    if(NOT at EQUAL -1)
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  if(NOT count EQUAL 1)
    list(APPEND failures "${count} lines (expected 1) hold: ${line}")
  endif()
endforeach()
list(LENGTH expected damages)
if(NOT out MATCHES "check-scenes: [^\n]*: ${damages} faults")
  list(APPEND failures "expected exactly ${damages} faults in all")
endif()
if(failures)
  string(REPLACE ";" "\n  " failures "${failures}")
  message(FATAL_ERROR "scene check test failed:\n  ${failures}")
endif()

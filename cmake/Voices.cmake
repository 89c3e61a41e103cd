# The speech lines' recordings, synthesised at build time into <build>/voices (never
# committed): eSpeak NG speaks them, sox shapes each speaker's voice. The game finds
# the folder through LOWLIGHT_VOICES_DIR (or $LOWLIGHT_VOICES at run time). Without
# the two programs the game still builds and runs; its lines then show their subtitles
# for their own time and the voice tests fail, naming what is missing.
set(LOWLIGHT_VOICES_DIR ${CMAKE_BINARY_DIR}/voices)
find_program(LOWLIGHT_ESPEAK espeak-ng)
find_program(LOWLIGHT_SOX sox)
if(TARGET game_shell)
  target_compile_definitions(game_shell PRIVATE LOWLIGHT_VOICES_DIR="${LOWLIGHT_VOICES_DIR}")
endif()
if(NOT LOWLIGHT_ESPEAK OR NOT LOWLIGHT_SOX)
  message(WARNING "voices: espeak-ng or sox not found; the speech lines will have no recordings")
  return()
endif()
set(voices_stamp ${LOWLIGHT_VOICES_DIR}/voices.stamp)
add_custom_command(
  OUTPUT ${voices_stamp}
  COMMAND ${CMAKE_COMMAND} -DASSETS=${CMAKE_SOURCE_DIR}/assets -DOUT=${LOWLIGHT_VOICES_DIR}
          -DESPEAK=${LOWLIGHT_ESPEAK} -DSOX=${LOWLIGHT_SOX} -P ${CMAKE_SOURCE_DIR}/cmake/SynthesiseVoices.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/assets/localisation/voices.json ${CMAKE_SOURCE_DIR}/assets/localisation/texts.json
          ${CMAKE_SOURCE_DIR}/cmake/SynthesiseVoices.cmake
  COMMENT "Synthesising the speech lines' voices"
  VERBATIM)
add_custom_target(voices ALL DEPENDS ${voices_stamp})
if(TARGET game_app)
  add_dependencies(game_app voices)
endif()

# cmake -DBUILD_DIR=... -DPREFIX=... -DWORK=... -P InstallAndRun.cmake
file(REMOVE_RECURSE ${PREFIX} ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}): ${err}")
endif()
foreach(f bin/lowlight share/lowlight/assets/scenes/InGame.json
          share/lowlight/assets/localisation/texts.json share/applications/lowlight.desktop
          share/icons/hicolor/scalable/apps/lowlight.svg)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "the installed tree lacks ${f}")
  endif()
endforeach()
file(STRINGS ${PREFIX}/share/applications/lowlight.desktop exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=lowlight")
  message(FATAL_ERROR "the desktop entry runs '${exec}', not the installed lowlight")
endif()

# From another folder, with nothing pointing at the source tree.
execute_process(COMMAND ${PREFIX}/bin/lowlight --headless --frames 5 --data-dir ${WORK}/data
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game failed (${rc}):\n${out}\n${err}")
endif()
if(NOT out MATCHES "5 frames")
  message(FATAL_ERROR "the installed game did not run its frames:\n${out}\n${err}")
endif()
file(READ ${WORK}/data/debug.log log)
if(NOT log MATCHES "assets ${PREFIX}/share/lowlight/assets")
  message(FATAL_ERROR "the installed game did not read its own assets:\n${log}")
endif()
if(log MATCHES "error:")
  message(FATAL_ERROR "the installed game logged errors:\n${log}")
endif()
file(REMOVE_RECURSE ${PREFIX} ${WORK})

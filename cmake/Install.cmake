# The installed tree: bin/lowlight, share/lowlight/assets (and the synthesised voices
# when the build has them), a desktop entry and an icon. The game finds share/lowlight
# beside its own bin folder, so the tree works wherever it is installed. CPack makes a
# Debian package of the same tree, stripped, with its debug symbols in a second package.
include(GNUInstallDirs)
install(PROGRAMS $<TARGET_FILE:game_app> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME lowlight)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lowlight/assets
        PATTERN "README.md" EXCLUDE PATTERN "*.py" EXCLUDE)
if(LOWLIGHT_VOICES_DIR)
  # Absent in a build that cannot synthesise them: the game then plays the lines silently.
  install(DIRECTORY ${LOWLIGHT_VOICES_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lowlight/voices
          OPTIONAL FILES_MATCHING PATTERN "*.wav")
endif()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lowlight.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lowlight.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lowlight)
set(CPACK_PACKAGE_VERSION 0.1.0)
set(CPACK_PACKAGE_VENDOR "Lowlight")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A first-person horror and puzzle game")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Lowlight developers <dev@lowlight.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The shared libraries the binary links decide the package's dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# The package carries the binary stripped; its debug symbols go to a package of their
# own beside it (lowlight-dbgsym_<version>_amd64.ddeb), found by the binary's build id.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
include(CPack)

# Read by cpack once for each generator it runs (CPACK_PROJECT_CONFIG_FILE).
if(CPACK_GENERATOR STREQUAL "DEB")
  # Install with DESTDIR under the real prefix, so that what names a path (the menu entry's
  # launcher) names /usr/bin and not cpack's staging folder.
  set(CPACK_SET_DESTDIR ON)
  set(CPACK_INSTALL_PREFIX /usr)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  # A package ships stripped binaries; the build keeps its symbols.
  set(CPACK_STRIP_FILES ON)
  # The package's own layout: the sound cues as conffiles under /etc (package-deb.cmake).
  set(CPACK_PRE_BUILD_SCRIPTS ${CPACK_QOR_DEB_PRE_BUILD})
endif()
if(CPACK_GENERATOR STREQUAL "ZIP")
  # The Windows zip: stripped like the Debian package, with the source beside it.
  set(CPACK_STRIP_FILES ON)
  set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/windows/release-sources.cmake)
endif()
if(CPACK_GENERATOR STREQUAL "NSIS")
  # The setup program, stripped like the zip, and named for what it is beside it.
  set(CPACK_STRIP_FILES ON)
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
  # Its uninstaller named in the licenses folder; then the packed files' times from
  # SOURCE_DATE_EPOCH, when it is set. The source beside it, as beside the zip.
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/windows/setup-licenses.cmake
                              ${CMAKE_CURRENT_LIST_DIR}/nsis-file-times.cmake)
  set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/windows/release-sources.cmake)
endif()

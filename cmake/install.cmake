# What `cmake --install` lays out.
#
# Linux and other Unix desktops (paths under the install prefix):
#   libexec/qor-flipper/qor-flipper       the program, with the four wave files beside it
#   bin/qor-flipper                       launcher: starts the program in the current folder
#                                         when anything named fac_data.txt is there, else in
#                                         the sample's
#   share/qor-flipper/fac_data.txt        the sample deck
#   share/applications/example.olvarin.qor_flipper.desktop
#   share/metainfo/example.olvarin.qor_flipper.metainfo.xml
#   share/icons/hicolor/<n>x<n>/apps/qor-flipper.png
#   share/man/man6/qor-flipper.6.gz
#   share/doc/qor-flipper/copyright, changelog.gz, README.md.gz, and docs/ with the
#                                         screenshots the README shows
# The Debian package moves the wave files to /etc/qor-flipper/ and links them from the
# program's folder (package-deb.cmake); every other install keeps them beside the program.
# Windows (and the zip and the setup program that cpack makes of it), all in one folder:
# qor-flipper.exe, the four wave files, fac_data.txt, README.txt, the Qt DLLs with platforms/
# and styles/, the MinGW runtime DLLs and licenses/. Beside the zip and the setup program, cpack
# puts the source they were built from: ours (release/, made here) and Qt's.

include(GNUInstallDirs)
# Folders readable by all whatever the umask of whoever installs or packages.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

list(TRANSFORM QOR_CUE_FILES PREPEND ${PROJECT_SOURCE_DIR}/resources/sounds/
     OUTPUT_VARIABLE QOR_SOUND_FILES)

# The copyright holder, from LICENSE's own line: the version resources, the setup program, the
# package's vendor and maintainer all name this one, and the metadata installed as written
# must name it too.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE QOR_COPYRIGHT REGEX "^Copyright [0-9]+ ")
string(REGEX REPLACE "^Copyright [0-9]+ " "" QOR_COPYRIGHT_HOLDER "${QOR_COPYRIGHT}")
if(NOT QOR_COPYRIGHT_HOLDER)
  message(FATAL_ERROR "LICENSE has no line \"Copyright <year> <holder>\"")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
foreach(file doc/copyright example.olvarin.qor_flipper.metainfo.xml)
  file(READ ${CMAKE_CURRENT_LIST_DIR}/${file} text)
  string(FIND "${text}" "${QOR_COPYRIGHT_HOLDER}" at)
  string(FIND "${text}" "QOR Flipper developers" old_name)
  if(at EQUAL -1 OR NOT old_name EQUAL -1)
    message(FATAL_ERROR "cmake/${file} must name the copyright holder of LICENSE, "
                        "${QOR_COPYRIGHT_HOLDER}, and no other")
  endif()
endforeach()

if(QOR_PLATFORM STREQUAL "win")
  # The version resource shows the project version in the file's properties.
  set(QOR_ICON_FILE ${PROJECT_SOURCE_DIR}/resources/art/icon.ico)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/qor-flipper.rc.in
                 ${CMAKE_CURRENT_BINARY_DIR}/qor-flipper.rc @ONLY)
  target_sources(qor-flipper PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/qor-flipper.rc)

  # One folder, as a player unpacks it: the program, the wave files, the sample deck, the Qt
  # libraries and plugins it loads, and the compiler's runtime.
  install(TARGETS qor-flipper RUNTIME DESTINATION .)
  install(FILES ${QOR_SOUND_FILES} ${PROJECT_SOURCE_DIR}/resources/fac_data.txt DESTINATION .)
  # What the player may change there, and the setup program keeps when changed.
  set(QOR_PLAYER_FILES fac_data.txt)
  foreach(path IN LISTS QOR_SOUND_FILES)
    get_filename_component(name "${path}" NAME)
    list(APPEND QOR_PLAYER_FILES ${name})
  endforeach()
  # With Windows line ends, which old Notepad needs, and the version filled in.
  configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/README.txt ${CMAKE_CURRENT_BINARY_DIR}/README.txt
                 @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION .)
  install(IMPORTED_RUNTIME_ARTIFACTS Qt6::Core Qt6::Gui Qt6::Widgets DESTINATION .)
  install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
  install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)
  # The compiler's runtime comes with its debug symbols (libstdc++ 23.7 MB, 2.0 MB without):
  # the build strips a copy of each, which CPack's stripping, for targets only, would not.
  get_filename_component(cxx_name "${CMAKE_CXX_COMPILER}" NAME)
  get_filename_component(cxx_dir "${CMAKE_CXX_COMPILER}" DIRECTORY)
  string(REGEX REPLACE "g\\+\\+[^/]*$" "strip" strip_name "${cxx_name}")
  find_program(QOR_RUNTIME_STRIP NAMES ${strip_name} strip HINTS ${cxx_dir} REQUIRED)
  set(runtime_dir ${CMAKE_CURRENT_BINARY_DIR}/runtime)
  file(MAKE_DIRECTORY ${runtime_dir})
  set(QOR_RUNTIME_ARGS)
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
      message(FATAL_ERROR "The compiler's runtime ${dll} is not to be found")
    endif()
    add_custom_command(OUTPUT ${runtime_dir}/${dll}
      COMMAND ${CMAKE_COMMAND} -DSTRIP=${QOR_RUNTIME_STRIP} -DIN=${path} -DOUT=${runtime_dir}/${dll}
              -P ${CMAKE_CURRENT_LIST_DIR}/windows/strip.cmake
      DEPENDS ${path} ${CMAKE_CURRENT_LIST_DIR}/windows/strip.cmake VERBATIM)
    list(APPEND runtime_files ${runtime_dir}/${dll})
    list(APPEND QOR_RUNTIME_ARGS "${dll}=${path}")
  endforeach()
  add_custom_target(qor-runtime ALL DEPENDS ${runtime_files})
  install(FILES ${runtime_files} DESTINATION .)

  # Our source at the commit, published beside the zip and the setup program: made when the
  # tree is laid out, since Qt.txt names it with its SHA-256. tools/source-tarball.sh refuses a
  # checkout with uncommitted changes; QOR_PACK_UNCOMMITTED=1 in the environment packs such a
  # build for testing anyway, without a source tarball, and Qt.txt then says it is no release.
  set(QOR_RELEASE_DIR ${CMAKE_CURRENT_BINARY_DIR}/release)
  set(QOR_SOURCE_TARBALL ${QOR_RELEASE_DIR}/qor-flipper-${PROJECT_VERSION}-source.tar.xz)
  install(CODE "
    file(REMOVE \"${QOR_SOURCE_TARBALL}\")
    execute_process(COMMAND bash \"${PROJECT_SOURCE_DIR}/tools/source-tarball.sh\"
                      \"${PROJECT_SOURCE_DIR}\" ${PROJECT_VERSION} \"${QOR_RELEASE_DIR}\"
                    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE why)
    set(QOR_SOURCE_ARG \"${QOR_SOURCE_TARBALL}\")
    if(NOT rc EQUAL 0)
      if(\"\$ENV{QOR_PACK_UNCOMMITTED}\" STREQUAL 1)
        message(WARNING \"\${why}Packed anyway for testing (QOR_PACK_UNCOMMITTED=1), without \"
                        \"a source tarball: this is no release.\")
        set(QOR_SOURCE_ARG none)
      else()
        message(FATAL_ERROR \"\${why}(QOR_PACK_UNCOMMITTED=1 packs it for testing only.)\")
      endif()
    endif()")

  # The licenses folder, last, when every file it names is in place: our licence, Qt's (from
  # the notices tools/windows-qt.sh keeps beside our Qt: the source and the commands that built
  # it, the third-party code in each DLL, the EntryPoint library), what the linker put into the
  # program (its map) and the runtime's (Debian's copyright files).
  if(DEFINED QT6_INSTALL_PREFIX)
    set(qt_prefix ${QT6_INSTALL_PREFIX})
  else()
    get_filename_component(qt_prefix "${Qt6_DIR}/../../.." ABSOLUTE)
  endif()
  set(QOR_QT_NOTICES ${qt_prefix}/notices CACHE PATH
      "The notices of the Qt for Windows the build uses (tools/windows-qt.sh makes them)")
  if(NOT EXISTS ${QOR_QT_NOTICES}/build.json)
    message(WARNING "No Qt notices with its source in ${QOR_QT_NOTICES}: the Windows folder "
                    "cannot be packed (tools/windows-qt.sh keeps them beside its Qt)")
  endif()
  find_program(QOR_PYTHON python3 REQUIRED)
  set(QOR_OWN_FILES qor-flipper.exe README.txt ${QOR_PLAYER_FILES})
  install(CODE "
    execute_process(COMMAND \"${QOR_PYTHON}\" \"${CMAKE_CURRENT_LIST_DIR}/windows/licenses.py\"
      --tree \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\" --ours ${QOR_OWN_FILES}
      --program qor-flipper.exe --link-map \"${QOR_LINK_MAP}\" --build-dir \"${PROJECT_BINARY_DIR}\"
      --license \"${PROJECT_SOURCE_DIR}/LICENSE\" --qt \"${QOR_QT_NOTICES}\"
      --qt-version ${Qt6_VERSION}
      --source-tarball \"\${QOR_SOURCE_ARG}\"
      --runtime ${QOR_RUNTIME_ARGS} --gpl3 /usr/share/common-licenses/GPL-3
      COMMAND_ERROR_IS_FATAL ANY)")
  # For cpack's scripts (windows/setup-licenses.cmake, windows/release-sources.cmake).
  set(CPACK_QOR_PYTHON ${QOR_PYTHON})
  set(CPACK_QOR_LICENSES ${CMAKE_CURRENT_LIST_DIR}/windows/licenses.py)
  set(CPACK_QOR_SOURCE_TARBALL ${QOR_SOURCE_TARBALL})
  get_filename_component(CPACK_QOR_SOURCE_NAME ${QOR_SOURCE_TARBALL} NAME)
  set(CPACK_QOR_QT_NOTICES ${QOR_QT_NOTICES})
elseif(QOR_PLATFORM STREQUAL "linux")
  set(QOR_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/qor-flipper)
  set(QOR_DATA_DIR ${CMAKE_INSTALL_DATADIR}/qor-flipper)

  install(TARGETS qor-flipper RUNTIME DESTINATION ${QOR_PROGRAM_DIR})
  # A stripped install (cmake --install --strip, and cpack for the Debian package) also drops
  # the compiler's notes, which plain strip keeps.
  if(CMAKE_STRIP)
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${QOR_PROGRAM_DIR}/qor-flipper\"
                        COMMAND_ERROR_IS_FATAL ANY)
      endif()")
  endif()
  # The program looks for its cues in its own folder; players may replace them there.
  install(FILES ${QOR_SOUND_FILES} DESTINATION ${QOR_PROGRAM_DIR})
  install(FILES ${PROJECT_SOURCE_DIR}/resources/fac_data.txt DESTINATION ${QOR_DATA_DIR})

  # The launcher finds the program and the sample relative to itself, so the tree can move.
  file(RELATIVE_PATH QOR_BIN_TO_PROGRAM
       ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${QOR_PROGRAM_DIR})
  file(RELATIVE_PATH QOR_BIN_TO_DATA
       ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${QOR_DATA_DIR})
  configure_file(${CMAKE_CURRENT_LIST_DIR}/qor-flipper.sh.in
                 ${CMAKE_CURRENT_BINARY_DIR}/qor-flipper-launcher @ONLY)
  install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/qor-flipper-launcher
          DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME qor-flipper)

  # The menu entry and the AppStream metadata carry the program's reverse-DNS id (after the
  # maker's web address): software centres match the two by that name.
  set(QOR_APP_ID example.olvarin.qor_flipper)

  # The entry names the launcher by its full path under the prefix given at install time
  # (cmake --install --prefix), without DESTDIR.
  install(CODE "
    set(QOR_LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/qor-flipper\")
    configure_file(\"${CMAKE_CURRENT_LIST_DIR}/${QOR_APP_ID}.desktop.in\"
                   \"${CMAKE_CURRENT_BINARY_DIR}/${QOR_APP_ID}.desktop\" @ONLY)")
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${QOR_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/${QOR_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  foreach(size 16 32 48 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/art/icon_${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME qor-flipper.png)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/resources/art/icon.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps RENAME qor-flipper.png)

  # The manual page, the licence, the release notes and the players' README. The page, the
  # notes and the README are compressed at install time, as man and Debian's tools expect (a
  # document over 4 kB is), without a time stamp (-n) so that the same source always gives
  # the same file.
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/doc/copyright
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/qor-flipper)
  find_program(QOR_GZIP gzip REQUIRED)
  foreach(doc qor-flipper.6 changelog README.md)
    set(source ${CMAKE_CURRENT_LIST_DIR}/doc/${doc})
    set(destination ${CMAKE_INSTALL_DATADIR}/doc/qor-flipper)
    if(doc STREQUAL "qor-flipper.6")
      set(source ${CMAKE_CURRENT_LIST_DIR}/${doc})
      set(destination ${CMAKE_INSTALL_MANDIR}/man6)
    elseif(doc STREQUAL "README.md")
      set(source ${PROJECT_SOURCE_DIR}/${doc})
    endif()
    install(CODE "
      execute_process(COMMAND \"${QOR_GZIP}\" -n -9 -c
                      INPUT_FILE \"${source}\"
                      OUTPUT_FILE \"${CMAKE_CURRENT_BINARY_DIR}/${doc}.gz\"
                      COMMAND_ERROR_IS_FATAL ANY)")
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${doc}.gz DESTINATION ${destination})
  endforeach()
  # The pictures the README shows, at the same place beside it, so that none of its links is
  # dead (the package test follows every one).
  install(FILES ${PROJECT_SOURCE_DIR}/docs/game-after-flip.png
                ${PROJECT_SOURCE_DIR}/docs/game-review.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/qor-flipper/docs)
endif()

# `cpack` makes an archive of the same tree, named after the project and its version.
set(CPACK_PACKAGE_NAME qor-flipper)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${QOR_COPYRIGHT_HOLDER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Deals the FAC cards of the Korvane II boxing board game")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.olvarin.example/")
# An archive unless `cpack -G` says otherwise: for Windows players the zip and the setup
# program, side by side.
if(QOR_PLATFORM STREQUAL "win")
  set(CPACK_GENERATOR ZIP NSIS)
  set(CPACK_SYSTEM_NAME win64)
elseif(QOR_PLATFORM STREQUAL "linux")
  set(CPACK_GENERATOR TGZ)
endif()
# What differs from one generator to the next is set there, when cpack runs each.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-generators.cmake)
if(QOR_PLATFORM STREQUAL "win")
  include(${CMAKE_CURRENT_LIST_DIR}/package-nsis.cmake)
elseif(QOR_PLATFORM STREQUAL "linux")
  include(${CMAKE_CURRENT_LIST_DIR}/package-deb.cmake)
endif()
include(CPack)

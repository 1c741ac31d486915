# The platform the build is for, decided here and nowhere else. Each platform is a folder,
# platform/<name>/, whose platform.cmake adds its own sources and libraries to qor_platform
# (platform/README.md says what a folder must provide). Install rules, packaging, tests and
# benchmarks that differ by platform ask QOR_PLATFORM, never WIN32 or the system's name.
#   win    Windows, cross-built with MinGW: files through the Win32 API, the cues through
#          winmm, the shell through ShellExecute; the zip and the setup program
#   linux  Linux desktops: files and the shell through POSIX calls and the desktop's URL
#          handlers, the cues decoded by libsndfile and played through the sound server's
#          client library (libpulse), Linux's faces and font set-up; the Debian package
#
# One line a platform: its folder's name, and when it is the one the build detects. A port is
# a folder of its own and a line here; -DQOR_PLATFORM=<name> picks a folder by hand.
set(QOR_KNOWN_PLATFORMS)
macro(qor_detect_platform name)
  list(APPEND QOR_KNOWN_PLATFORMS ${name})
  if(NOT qor_detected AND (${ARGN}))
    set(qor_detected ${name})
  endif()
endmacro()
set(qor_detected "")

qor_detect_platform(win WIN32)
qor_detect_platform(linux CMAKE_SYSTEM_NAME STREQUAL "Linux")

list(JOIN QOR_KNOWN_PLATFORMS ", " qor_known)
set(QOR_PLATFORM "${qor_detected}" CACHE STRING
    "The platform folder to build, platform/<name>/: one of ${qor_known}")
set_property(CACHE QOR_PLATFORM PROPERTY STRINGS ${QOR_KNOWN_PLATFORMS})
if(NOT QOR_PLATFORM OR NOT EXISTS ${PROJECT_SOURCE_DIR}/platform/${QOR_PLATFORM}/platform.cmake)
  message(FATAL_ERROR "No platform folder for ${CMAKE_SYSTEM_NAME} (QOR_PLATFORM is "
                      "'${QOR_PLATFORM}'): choose one of ${qor_known} with "
                      "-DQOR_PLATFORM=<name>, or add a folder (platform/README.md)")
endif()

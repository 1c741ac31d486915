# The platform the build is for, decided here and nowhere else. Every folder takes its
# platform's own files from the subfolder of this name (cards/win, platform/win, or
# cards/posix, platform/posix), and every install rule or test that differs by platform asks
# QOR_PLATFORM, never WIN32 or the system's name:
#   win    Windows, cross-built with MinGW: files through the Win32 API, the cues through
#          winmm, the shell through ShellExecute
#   posix  Linux and other Unix desktops: files through POSIX calls, the cues decoded by
#          libsndfile and played through the sound server's client library (libpulse), the
#          shell through the desktop's URL handlers
if(WIN32)
  set(QOR_PLATFORM win)
else()
  set(QOR_PLATFORM posix)
endif()

# Loading the system's font configuration ahead, on a helper thread: only where Qt lays out
# text through fontconfig, which is Linux (platform/posix/systemfontspreload_linux.cpp);
# elsewhere a stand-in that does nothing (platform/none/).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(QOR_FONTS_PRELOAD posix/systemfontspreload_linux.cpp)
else()
  set(QOR_FONTS_PRELOAD none/systemfontspreload_none.cpp)
endif()

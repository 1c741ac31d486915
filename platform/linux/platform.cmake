# Linux: included by platform/CMakeLists.txt into qor_platform (paths are relative to platform/).
# POSIX files and the shell through the desktop's URL handlers (posix/, which another Unix
# desktop may share); Linux's faces and its font configuration started early; the cues decoded
# by libsndfile and played through the sound server's own client library (docs/SOUND.md).
target_sources(qor_platform PRIVATE
  posix/regularfile_posix.cpp posix/shell_posix.cpp
  linux/realservices_linux.cpp linux/qorfaces_linux.cpp linux/systemfontspreload_linux.cpp
  linux/sound/wavfile.h linux/sound/wavfile.cpp linux/sound/audiooutput.h
  linux/sound/cuefeed.h linux/sound/cuefeed.cpp linux/sound/cueplayer.h linux/sound/cueplayer.cpp
  linux/sound/pulseaudiooutput.h linux/sound/pulseaudiooutput.cpp linux/sound/systemsoundplayer.h)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(PULSE REQUIRED IMPORTED_TARGET libpulse)
# fontconfig's start is looked up with dlsym, in the dynamic loader's library where it is one
# of its own.
target_link_libraries(qor_platform PRIVATE PkgConfig::SNDFILE PkgConfig::PULSE ${CMAKE_DL_LIBS})

if(QOR_FUZZ)
  add_subdirectory(linux/sound/fuzz)
endif()

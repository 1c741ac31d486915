# Windows: included by platform/CMakeLists.txt into qor_platform (paths are relative to
# platform/). Files through the Win32 API, the cues through the platform's own wave player,
# the shell through ShellExecute, and the faces every Windows has; no fontconfig to start
# early (none/).
target_sources(qor_platform PRIVATE
  win/regularfile_win.cpp win/winsoundplayer.h win/winsoundplayer.cpp win/shellexecute.h
  win/shell_win.cpp win/realservices_win.cpp win/qorfaces_win.cpp
  none/systemfontspreload_none.cpp)
target_link_libraries(qor_platform PUBLIC winmm shell32)

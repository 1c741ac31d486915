# What the build knows that the test harnesses need, written once into QOR_HARNESS_FILE
# (harness.env in the build folder): the cue files in playing order with their roles, the
# program's file name and where the install puts it. Every Python and shell harness reads it
# from there (shell: `. "$QOR_HARNESS"`; Python: tests/harness.py), never its own copy; the
# tests that run a harness pass the file in QOR_HARNESS.
#
# Lines are KEY=value, the value quoted for the shell; nothing else is in the file.

list(LENGTH QOR_CUE_FILES cue_count)
list(LENGTH QOR_CUE_ROLES role_count)
if(NOT cue_count EQUAL role_count)
  message(FATAL_ERROR "QOR_CUE_FILES names ${cue_count} files for ${role_count} QOR_CUE_ROLES")
endif()

set(harness_lines)
macro(qor_harness key value)
  # Single quotes for the shell; a quote inside would need more than this file offers.
  if("${value}" MATCHES "'")
    message(FATAL_ERROR "${key}: a quote in '${value}'")
  endif()
  list(APPEND harness_lines "${key}='${value}'")
endmacro()

qor_harness(QOR_VERSION "${PROJECT_VERSION}")
qor_harness(QOR_PLATFORM "${QOR_PLATFORM}")
qor_harness(QOR_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
# The cues in playing order (opening, card, end of round, next round), as the program plays them
# from its folder and the build copies them from resources/sounds.
list(JOIN QOR_CUE_FILES " " cue_files)
list(JOIN QOR_CUE_ROLES " " cue_roles)
qor_harness(QOR_CUE_FILES "${cue_files}")
qor_harness(QOR_CUE_ROLES "${cue_roles}")
qor_harness(QOR_SOUNDS_DIR "${PROJECT_SOURCE_DIR}/resources/sounds")
foreach(file role IN ZIP_LISTS QOR_CUE_FILES QOR_CUE_ROLES)
  string(TOUPPER "${role}" role)
  qor_harness(QOR_CUE_${role} "${file}")
endforeach()
# The program, and the folders under the install prefix (install.cmake): the program's own, with
# the cues beside it; the launcher's; the sample deck's. One folder for all on Windows.
qor_harness(QOR_PROGRAM "qor-flipper${CMAKE_EXECUTABLE_SUFFIX}")
if(DEFINED QOR_PROGRAM_DIR)
  qor_harness(QOR_PROGRAM_DIR "${QOR_PROGRAM_DIR}")
  qor_harness(QOR_LAUNCHER_DIR "${CMAKE_INSTALL_BINDIR}")
  qor_harness(QOR_DATA_DIR "${QOR_DATA_DIR}")
else()
  qor_harness(QOR_PROGRAM_DIR ".")
endif()
# Where the Debian package keeps the cues as conffiles (package-deb.cmake).
if(DEFINED CPACK_QOR_CONF_DIR)
  qor_harness(QOR_DEB_CONF_DIR "${CPACK_QOR_CONF_DIR}")
endif()

list(JOIN harness_lines "\n" harness_text)
file(CONFIGURE OUTPUT ${QOR_HARNESS_FILE} CONTENT "${harness_text}\n")

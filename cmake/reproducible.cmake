# The same bytes from the same source, wherever it is built: no build path in a binary and,
# for Windows, no link time stamp. The times of the embedded pictures and of the packages'
# members come from SOURCE_DATE_EPOCH in the environment (docs/DEVELOPING.md).
# Included from the top CMakeLists.txt before any target.

include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)

# __FILE__ (Q_ASSERT, the message log context) and the debug information name the source and
# the build folder; the build folder's include links point into the source, so the compiler
# sees both. The later map wins where both match (a build folder inside the source).
check_cxx_compiler_flag(-ffile-prefix-map=a=b QOR_CXX_HAS_FILE_PREFIX_MAP)
if(QOR_CXX_HAS_FILE_PREFIX_MAP)
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                      -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
endif()

if(QOR_PLATFORM STREQUAL "win")
  # The PE header's link time: left at 0. Stripping rewrites it again (with
  # SOURCE_DATE_EPOCH when that is set).
  check_linker_flag(CXX -Wl,--no-insert-timestamp QOR_LINK_HAS_NO_TIMESTAMP)
  if(QOR_LINK_HAS_NO_TIMESTAMP)
    add_link_options(-Wl,--no-insert-timestamp)
  endif()
endif()

# The hardening a Debian package gets from `DEB_BUILD_MAINT_OPTIONS=hardening=+all
# dpkg-buildflags`, for every optimised build on Linux, so that the package, `tools/play.sh`
# and a player's own `cmake --install` get the same program: stack protector (strong),
# _FORTIFY_SOURCE=2, format-string checks, PIE, RELRO with immediate binding; and the two
# that Debian 12's dpkg-buildflags lacks, stack-clash and control-flow protection.
# Not with the sanitizers or the fuzzers (_FORTIFY_SOURCE's checked calls get in their way),
# not in a Debug build (_FORTIFY_SOURCE needs the optimiser), not for Windows (MinGW's PE
# files have their own: ASLR and DEP, set by its linker).
# Included from the top CMakeLists.txt after cmake/platform.cmake, before any target. Each
# flag is checked, so a POSIX toolchain other than Debian's takes what it can.

if(NOT QOR_PLATFORM STREQUAL "linux" OR QOR_SANITIZE OR QOR_FUZZ
   OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  return()
endif()

include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

# Release, RelWithDebInfo and MinSizeRel; also with a multi-config generator.
set(qor_optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")

# Each flag only if this compiler takes it, so that an older or other compiler still builds.
# The format check goes with -Wformat, without which the compiler ignores it (and says so).
foreach(flags -fstack-protector-strong "-Wformat -Werror=format-security"
              -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "QOR_CXX_HAS${flags}" var)
  check_cxx_compiler_flag("${flags}" ${var})
  if(${var})
    separate_arguments(flags UNIX_COMMAND "${flags}")
    foreach(flag IN LISTS flags)
      add_compile_options("$<${qor_optimised}:${flag}>")
    endforeach()
  endif()
endforeach()

# A compiler that defines _FORTIFY_SOURCE itself (as some distributions' do) would warn about
# the second definition, hence the -U first.
check_cxx_compiler_flag("-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2" QOR_CXX_HAS_FORTIFY)
if(QOR_CXX_HAS_FORTIFY)
  add_compile_options("$<${qor_optimised}:-U_FORTIFY_SOURCE>"
                      "$<${qor_optimised}:-D_FORTIFY_SOURCE=2>")
endif()

foreach(flag -Wl,-z,relro -Wl,-z,now)
  string(MAKE_C_IDENTIFIER "QOR_LINK_HAS${flag}" var)
  check_linker_flag(CXX ${flag} ${var})
  if(${var})
    add_link_options("$<${qor_optimised}:${flag}>")
  endif()
endforeach()

# PIE in every build (Debian's compiler makes it anyway; another might not).
check_pie_supported(LANGUAGES CXX OUTPUT_VARIABLE qor_pie_output)
if(CMAKE_CXX_LINK_PIE_SUPPORTED)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
else()
  message(STATUS "No PIE: ${qor_pie_output}")
endif()

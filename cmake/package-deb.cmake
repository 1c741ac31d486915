# `cpack -G DEB` in the build folder: qor-flipper_<version>_<arch>.deb, the `cmake --install`
# tree under /usr. Included from install.cmake before CPack, on Linux and other Unix only.

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QOR_COPYRIGHT_HOLDER} <qor-flipper@olvarin.example>")
# Not "games": Debian keeps that section for programs in /usr/games, and this one is started
# as qor-flipper from /usr/bin like any other desktop program.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"QOR Flipper is the desktop companion for Korvane II, a boxing simulation
board game. Every moment of a bout is settled by a FAC, one of 100 numbered
action cards. QOR Flipper deals them from a shuffled deck, one click at a
time, walks the three-minute round clock down, rings the bell, turns extra
cards after the bell, recalls a random card already turned and keeps the
Killer Instinct countdown. It plays a sound cue at the opening, for every
card turned or recalled, at the end of a round and at the next round.")

# The libraries come from the binary (dpkg-shlibdeps). What it needs without linking to it:
# - fonts-liberation: the windows are laid out for Arial and Arial Narrow, which fontconfig
#   maps to Liberation Sans and Liberation Sans Narrow; without them the texts fall back to
#   DejaVu, which is wider and runs out of its labels.
# Nothing is recommended. The program reads Wine's "MS Sans Serif"
# (/usr/share/wine/fonts/ms_sans_serif.ttf) when it is there, but uses it only if it scales,
# and Debian 12's fonts-wine has only bitmap strikes of it (13, 16 and 20 px): with or without
# that package the program draws Liberation Sans in its place.
# The platform plug-ins it loads at run time (xcb, the compose input context, the image
# formats) come with libqt6gui6, which the binary links; sound goes through libpulse0 and the
# cues are decoded by libsndfile1, both linked by the binary too.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")

# The sound cues are conffiles in /etc/qor-flipper/, linked from the program's folder (the
# staging tree is rearranged by deb-layout.cmake): dpkg keeps a cue the player changed
# when the package is upgraded, reinstalled or removed, and deletes it only on purge. CPack
# does not list files under /etc as conffiles itself.
set(CPACK_QOR_CONF_DIR /etc/qor-flipper)
set(CPACK_QOR_PROGRAM_DIR ${QOR_PROGRAM_DIR})
set(CPACK_QOR_CUE_FILES ${QOR_CUE_FILES})
list(TRANSFORM QOR_CUE_FILES PREPEND "${CPACK_QOR_CONF_DIR}/" OUTPUT_VARIABLE qor_conffiles)
list(JOIN qor_conffiles "\n" qor_conffiles)
file(WRITE ${PROJECT_BINARY_DIR}/deb/conffiles "${qor_conffiles}\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/deb/conffiles)
# conffiles and md5sums 0644, as dpkg-deb expects of every control file.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_QOR_DEB_PRE_BUILD ${CMAKE_CURRENT_LIST_DIR}/deb-layout.cmake)

# The prefix, DESTDIR and stripping for the package: cpack-generators.cmake.

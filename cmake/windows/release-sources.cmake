# Run by cpack after the zip and after the setup program (CPACK_POST_BUILD_SCRIPTS): puts beside
# them the complete source they were built from, which is published with them: ours at the
# commit (made when the tree was laid out, licenses\Qt.txt names it) and Qt's tarball as it
# was built, checked once more against the SHA-256 that Qt's notices recorded.
# Where cpack puts the packages (its -B, else the build folder); CPACK_PACKAGE_FILES still lie
# in cpack's staging folder at this point.
set(out "${CPACK_PACKAGE_DIRECTORY}")
list(GET CPACK_PACKAGE_FILES 0 package)
get_filename_component(package "${package}" NAME)

if(NOT EXISTS "${CPACK_QOR_SOURCE_TARBALL}")
  if("$ENV{QOR_PACK_UNCOMMITTED}" STREQUAL 1)
    message(STATUS "No source beside ${package}: packed from uncommitted changes, for testing")
    return()
  endif()
  message(FATAL_ERROR "No ${CPACK_QOR_SOURCE_TARBALL}: the install step makes it")
endif()
file(COPY_FILE "${CPACK_QOR_SOURCE_TARBALL}" "${out}/${CPACK_QOR_SOURCE_NAME}" ONLY_IF_DIFFERENT)

file(READ "${CPACK_QOR_QT_NOTICES}/qt-notices.json" notices)
string(JSON qt_tarball GET "${notices}" tarball)
string(JSON qt_sha256 GET "${notices}" sha256)
file(SHA256 "${CPACK_QOR_QT_NOTICES}/${qt_tarball}" sha256)
if(NOT sha256 STREQUAL qt_sha256)
  message(FATAL_ERROR "${CPACK_QOR_QT_NOTICES}/${qt_tarball} is not the tarball Qt was built "
                      "from (SHA-256 ${qt_sha256})")
endif()
file(COPY_FILE "${CPACK_QOR_QT_NOTICES}/${qt_tarball}" "${out}/${qt_tarball}" ONLY_IF_DIFFERENT)
message(STATUS "Beside it, the source: ${CPACK_QOR_SOURCE_NAME}, ${qt_tarball}")

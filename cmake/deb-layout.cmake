# The Debian package's own layout, made by cpack for it alone (CPACK_PRE_BUILD_SCRIPTS, after
# the install into its staging folder).
#
# Moves the sound cues from the program's folder to /etc/qor-flipper/, where
# dpkg keeps them as conffiles (listed in the package's conffiles, package-deb.cmake), and
# leaves an absolute link to each in the program's folder, where the program looks for them.
# A player's changed cue then survives an upgrade and a removal, and goes only with a purge.
# `cmake --install` anywhere else keeps plain files beside the program.

set(root "${CPACK_TEMPORARY_DIRECTORY}")
set(program_dir "${root}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_QOR_PROGRAM_DIR}")
set(etc_dir "${root}${CPACK_QOR_CONF_DIR}")
if(NOT EXISTS "${program_dir}/qor-flipper")
  message(FATAL_ERROR "deb-layout: no program in ${program_dir}")
endif()
# What is made here is readable by all whatever the umask of whoever packs.
set(dir_mode OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(MAKE_DIRECTORY "${root}/etc" "${etc_dir}")
file(CHMOD "${root}/etc" "${etc_dir}" DIRECTORY_PERMISSIONS ${dir_mode})
foreach(name IN LISTS CPACK_QOR_CUE_FILES)
  file(RENAME "${program_dir}/${name}" "${etc_dir}/${name}")
  # Absolute: lintian calls a relative link up into /etc an error.
  file(CREATE_LINK "${CPACK_QOR_CONF_DIR}/${name}" "${program_dir}/${name}" SYMBOLIC)
endforeach()

# lintian takes the sample deck in /usr/share/qor-flipper/ for documentation (a .txt file):
# it is the program's data, read by name.
set(lintian "${root}${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian")
file(MAKE_DIRECTORY "${lintian}/overrides")
file(CHMOD "${lintian}" "${lintian}/overrides" DIRECTORY_PERMISSIONS ${dir_mode})
file(WRITE "${lintian}/overrides/qor-flipper"
     "# The sample deck is data that the program reads by this name, not documentation.\n"
     "qor-flipper: package-contains-documentation-outside-usr-share-doc [usr/share/qor-flipper/fac_data.txt]\n")
file(CHMOD "${lintian}/overrides/qor-flipper" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

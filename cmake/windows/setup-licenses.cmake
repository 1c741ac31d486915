# Run by cpack for the setup program only (CPACK_PRE_BUILD_SCRIPTS), before the file times are
# set: the setup program writes NSIS's Uninstall.exe into the folder, so the index of the
# folder it installs names it, with NSIS's notice. The zip, which holds no uninstaller, keeps
# the index that the install step wrote.
execute_process(COMMAND "${CPACK_QOR_PYTHON}" "${CPACK_QOR_LICENSES}"
                        --setup "${CPACK_TEMPORARY_DIRECTORY}"
                COMMAND_ERROR_IS_FATAL ANY)

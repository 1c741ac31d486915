# Run by cpack for the setup program only (CPACK_PRE_BUILD_SCRIPTS): NSIS stores each file's
# time with it and has no switch to take them from SOURCE_DATE_EPOCH, so when that is set,
# every file it packs (the staged tree and the picture beside the welcome page) gets that
# time first, and the same source gives the same setup program. The player's copies then
# carry the source's time, as the zip's do.

if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  return()
endif()
find_program(QOR_TOUCH touch REQUIRED)
file(GLOB_RECURSE files LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(extra "${CPACK_NSIS_MUI_WELCOMEFINISHPAGE_BITMAP}" "${CPACK_NSIS_MUI_UNWELCOMEFINISHPAGE_BITMAP}")
  if(extra AND EXISTS "${extra}")
    list(APPEND files "${extra}")
  endif()
endforeach()
if(files)
  execute_process(COMMAND "${QOR_TOUCH}" -h -d "@$ENV{SOURCE_DATE_EPOCH}" -- ${files}
                  COMMAND_ERROR_IS_FATAL ANY)
endif()

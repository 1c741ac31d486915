# Strips one runtime DLL for the Windows folder:
#   cmake -DSTRIP=<strip> -DIN=<dll> -DOUT=<stripped copy> -P strip.cmake
# binutils writes a time stamp into every PE file it rewrites, the current time unless
# SOURCE_DATE_EPOCH names one: the builder's, else the DLL's own date, so that the same DLL
# always strips to the same bytes.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch $ENV{SOURCE_DATE_EPOCH})
else()
  file(TIMESTAMP ${IN} epoch "%s" UTC)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch}
                        ${STRIP} --strip-unneeded -o ${OUT} ${IN}
                COMMAND_ERROR_IS_FATAL ANY)

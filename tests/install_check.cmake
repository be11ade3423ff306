# Stages an install with DESTDIR, as a packager would, and checks what lands there: the
# program in bin/, able to run, and the manual page in share/man/man1/, which groff
# formats without a single warning.
# Run as: cmake -DBUILD=<build folder> -DSTAGE=<folder to stage in> -P install_check.cmake
file(REMOVE_RECURSE ${STAGE})
set(ENV{DESTDIR} ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr/local
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${out}${err}")
endif()

set(program ${STAGE}/usr/local/bin/cardminder)
set(page ${STAGE}/usr/local/share/man/man1/cardminder.1)
foreach(file ${program} ${page})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "the staged install has no ${file}:\n${out}")
  endif()
endforeach()

execute_process(COMMAND ${program} --version RESULT_VARIABLE status OUTPUT_VARIABLE version)
if(NOT status EQUAL 0 OR NOT version MATCHES "^cardminder [0-9]+\\.[0-9]+")
  message(FATAL_ERROR "the installed program does not run: ${status} ${version}")
endif()

execute_process(COMMAND groff -ww -man -z ${page} RESULT_VARIABLE status ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff -ww -man -z on the manual page (${status}):\n${warnings}")
endif()
file(REMOVE_RECURSE ${STAGE})
message(STATUS "staged install holds ${program} and ${page}; groff reads the page clean")

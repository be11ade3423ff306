# A user's own build on a machine with only the program's own dependencies: with GoogleTest
# and Google Benchmark out of reach, the packager's line
#   cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build && cmake --install build
# configures without the tests and benchmarks, builds the program and installs it (here
# into a staging folder), and the installed program runs.
# Run as: cmake -DSOURCE=<source folder> -DWORK=<scratch folder> -DCXX=<compiler> -P standalone_build_check.cmake
file(REMOVE_RECURSE ${WORK})

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}${err}")
  endif()
endfunction()

run("configure" ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=${CXX}
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
file(STRINGS ${WORK}/build/CMakeCache.txt options REGEX "^CARDMINDER_(TESTS|BENCH):BOOL=")
foreach(option ${options})
  if(NOT option MATCHES "=OFF$")
    message(FATAL_ERROR "without GoogleTest and Google Benchmark the build still asks for them: ${option}")
  endif()
endforeach()
if(EXISTS ${WORK}/build/tests)
  message(FATAL_ERROR "the tests are configured without GoogleTest")
endif()

run("build" ${CMAKE_COMMAND} --build ${WORK}/build --parallel 3)
set(ENV{DESTDIR} ${WORK}/stage)
run("install" ${CMAKE_COMMAND} --install ${WORK}/build --prefix /usr/local)
execute_process(COMMAND ${WORK}/stage/usr/local/bin/cardminder --version RESULT_VARIABLE status OUTPUT_VARIABLE version)
if(NOT status EQUAL 0 OR NOT version MATCHES "^cardminder [0-9]+\\.[0-9]+")
  message(FATAL_ERROR "the installed program does not run: ${status} ${version}")
endif()
if(NOT EXISTS ${WORK}/stage/usr/local/share/man/man1/cardminder.1)
  message(FATAL_ERROR "the manual page is not installed")
endif()
file(REMOVE_RECURSE ${WORK})

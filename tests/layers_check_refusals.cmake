# Runs layers_check.cmake on small source trees of one include each and fails unless it
# refuses every wrong-way include below and lets every allowed one pass.
# Run as: cmake -DCHECK=<layers_check.cmake> -DWORK=<scratch folder> -P layers_check_refusals.cmake
cmake_minimum_required(VERSION 3.22)
# Each case: file inside src|what it includes|refused or allowed.
set(cases
  "core/a.cpp|exchange/b.h|refused"
  "core/a.cpp|app/b.h|refused"
  "core/a.cpp|app/commands/b.h|refused"
  "exchange/a.cpp|platform/b.h|refused"
  "exchange/a.cpp|console/b.h|refused"
  "exchange/a.cpp|screens/b.h|refused"
  "exchange/a.cpp|app/b.h|refused"
  "exchange/a.cpp|app/commands/b.h|refused"
  "exchange/a.cpp|<fstream>|refused"
  "platform/a.cpp|exchange/b.h|refused"
  "screens/a.cpp|exchange/b.h|refused"
  "screens/a.cpp|platform/b.h|refused"
  "console/a.cpp|platform/b.h|refused"
  "console/a.cpp|screens/b.h|refused"
  "screens/a.cpp|app/commands/b.h|refused"
  "app/commands/a.cpp|screens/b.h|refused"
  "app/commands/a.cpp|console/b.h|refused"
  "core/host/a.h|<poll.h>|refused"
  "core/host/a.h|platform/b.h|refused"
  "core/host/a.h|exchange/b.h|refused"
  "exchange/a.cpp|core/b.h|allowed"
  "exchange/a.cpp|exchange/b.h|allowed"
  "app/a.cpp|exchange/b.h|allowed"
  "app/a.cpp|app/commands/b.h|allowed"
  "app/commands/a.cpp|exchange/b.h|allowed"
  "app/commands/a.cpp|app/b.h|allowed"
  "main.cpp|app/commands/b.h|allowed"
  "core/host/a.h|core/b.h|allowed"
  "platform/a.cpp|core/host/b.h|allowed"
  "console/a.cpp|core/host/b.h|allowed"
  "screens/a.cpp|console/b.h|allowed"
  "screens/a.cpp|core/host/b.h|allowed")
set(faults "")
set(number 0)
foreach(case ${cases})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 source)
  list(GET parts 1 header)
  list(GET parts 2 expected)
  math(EXPR number "${number} + 1")
  set(tree ${WORK}/case${number})
  file(REMOVE_RECURSE ${tree})
  if(header MATCHES "^<")
    file(WRITE ${tree}/${source} "#include ${header}\n")
  else()
    file(WRITE ${tree}/${header} "#pragma once\n")
    file(WRITE ${tree}/${source} "#include \"${header}\"\n")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${tree} -P ${CHECK} RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE said)
  string(REGEX REPLACE "[ \t\n]+" " " said "${said}")  # as one line, however cmake wrapped it
  if(expected STREQUAL "refused" AND NOT said MATCHES "${source}: .*(may not include|reaches the host)")
    list(APPEND faults "${source} including ${header} was not refused as a wrong-way include")
  elseif(expected STREQUAL "allowed" AND NOT status EQUAL 0)
    list(APPEND faults "${source} including ${header} was refused")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "The layer check is wrong about:\n${text}")
endif()
message(STATUS "${number} cases, each refused or allowed as it should be")

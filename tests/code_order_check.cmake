# The functions of the program's own that cmake/code_order.txt names are still in the
# program: the linker passes over names it does not find, so renames and moves would drop
# them silently out of the ordered link and the code a start runs would spread again. A few
# gone (a function changed since the order was written) cost a page or two and are only
# listed; more than a tenth gone fails, with the command that writes the order anew.
#   cmake -DORDER=cmake/code_order.txt -DPROGRAM=build/cardminder -DNM=nm -P code_order_check.cmake
execute_process(COMMAND ${NM} --defined-only ${PROGRAM} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "[^\n]+" symbol_lines "${symbols}")
set(defined "")
foreach(line IN LISTS symbol_lines)
  string(REGEX REPLACE "^[0-9a-f]* *[A-Za-z] " "" name "${line}")
  list(APPEND defined "${name}")
endforeach()
file(STRINGS ${ORDER} ordered)
set(own 0)
set(missing "")
foreach(name IN LISTS ordered)
  # The program's own code: its namespace (functions and methods, const or not).
  if(name MATCHES "^_ZN(K)?10cardminder" OR name MATCHES "^_ZNK?10cardminder")
    math(EXPR own "${own} + 1")
    list(FIND defined "${name}" at)
    if(at EQUAL -1)
      list(APPEND missing "${name}")
    endif()
  endif()
endforeach()
if(own EQUAL 0)
  message(FATAL_ERROR "${ORDER} names none of the program's own functions")
endif()
list(LENGTH missing missing_count)
set(shown "")
if(missing_count GREATER 0)
  list(JOIN missing "\n  " shown)
  set(shown ":\n  ${shown}\nWrite the order anew: scripts/code_order.py ${PROGRAM} ${ORDER}")
endif()
math(EXPR allowed "${own} / 10")
if(missing_count GREATER allowed)
  message(FATAL_ERROR "${missing_count} of the ${own} functions of the program's own that ${ORDER} names are not in "
                      "${PROGRAM}, more than a tenth${shown}")
endif()
message(STATUS "${missing_count} of the ${own} functions of the program's own in ${ORDER} are not in ${PROGRAM}${shown}")

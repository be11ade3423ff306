# Fails when a source file includes a header of a layer it may not reach, or when core or
# exchange, the pure rules, include a header that reaches the host (files, clock, terminal,
# processes). Each room below names the rooms its files may include besides its own; main.cpp
# and app may include every room, and app/commands all but the screens and the console.
# core/host/ is the home of the host interfaces (terminal, printer, drives, host clock): a
# folder of core, held to core's rules, so the interfaces stay pure and platform, which
# implements them, and every layer above may include them. The console and the screens reach
# the host through those interfaces alone, never platform itself.
# Run as: cmake -DSRC=<src folder> -P layers_check.cmake
cmake_minimum_required(VERSION 3.22)
set(rooms core exchange platform console screens app/commands app)
set(core_reaches "")
set(exchange_reaches core)
set(platform_reaches core)
set(console_reaches core)
set(screens_reaches core console)
set(app/commands_reaches core exchange platform app)
set(app_reaches core exchange platform console screens app/commands)
set(pure_rooms core exchange)
file(GLOB_RECURSE sources RELATIVE ${SRC} ${SRC}/*.cpp ${SRC}/*.h)
set(host_headers "^(unistd|fcntl|dirent|poll|termios|signal|pthread|time|iconv|curses|ncurses|term)\\.h$|^sys/|^n?cursesw?/|^(thread|ctime|csignal|fstream|iostream|filesystem)$")

# The room of a path inside src/: app/commands for the commands, else its first folder (empty
# for a file such as main.cpp that stands in no folder).
function(room_of path out)
  if(path MATCHES "^app/commands/")
    set(${out} "app/commands" PARENT_SCOPE)
  elseif(path MATCHES "^([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

set(faults "")
foreach(source ${sources})
  room_of(${source} own)
  if(own IN_LIST pure_rooms)
    file(STRINGS ${SRC}/${source} system_includes REGEX "^[ \t]*#[ \t]*include[ \t]*<")
    foreach(line ${system_includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>.*" "\\1" header "${line}")
      if(header MATCHES "${host_headers}")
        list(APPEND faults "${source}: <${header}> reaches the host, and ${own} holds only pure rules")
      endif()
    endforeach()
  endif()
  file(STRINGS ${SRC}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    room_of("${header}" room)
    if(NOT room IN_LIST rooms)
      list(APPEND faults "${source}: \"${header}\" is not in a layer folder")
    elseif(own IN_LIST rooms AND NOT room STREQUAL own AND NOT room IN_LIST ${own}_reaches)
      list(APPEND faults "${source}: \"${header}\" is in ${room}, which ${own} may not include")
    endif()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Includes that break the layers:\n${text}")
endif()
list(LENGTH sources count)
message(STATUS "${count} files, every include runs downward and core and exchange reach no host")

# One place for the compiler settings every target shares.
function(cardminder_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow)
  # Each function and datum in a section of its own, so that the program's link can leave
  # out what it never uses (see CMakeLists.txt).
  target_compile_options(${target} PRIVATE -ffunction-sections -fdata-sections)
  if(CARDMINDER_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(CARDMINDER_FUZZ)
    # Coverage for the fuzzers; the fuzz targets themselves add the fuzzer's main.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(CARDMINDER_SANITIZE)
    # GCC's maybe-uninitialized analysis gives false alarms on instrumented standard-library
    # code (std::function inside std::regex); the plain build keeps the warning.
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined
                                             $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(CARDMINDER_TSAN)
    target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer
                                             $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
    target_link_options(${target} PRIVATE -fsanitize=thread)
  endif()
endfunction()

# -Os for the program's own code in the optimised builds (see CARDMINDER_SMALL_CODE); the
# sanitizer and fuzz builds keep the flags their checks are tuned for.
function(cardminder_small_code target)
  if(CARDMINDER_SMALL_CODE AND NOT CARDMINDER_SANITIZE AND NOT CARDMINDER_FUZZ)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo>:-Os>)
  endif()
endfunction()

# Builds this directory with clang as an external project and registers one bounded
# run per mode; without clang and libFuzzer the runs are skipped, saying why.
find_program(SCRUTEX_CLANGXX NAMES clang++ clang++-14)
set(fuzz_missing "")
if(NOT SCRUTEX_CLANGXX)
  set(fuzz_missing "clang++ was not found")
else()
  set(probe ${CMAKE_CURRENT_BINARY_DIR}/fuzz_probe)
  file(WRITE ${probe}.cc
       "#include <cstddef>\n#include <cstdint>\n"
       "extern \"C\" int LLVMFuzzerTestOneInput(const uint8_t *, size_t) { return 0; }\n")
  execute_process(COMMAND ${SCRUTEX_CLANGXX} -fsanitize=fuzzer,address,undefined
                          ${probe}.cc -o ${probe}
                  RESULT_VARIABLE probe_status OUTPUT_QUIET ERROR_QUIET)
  if(NOT probe_status EQUAL 0)
    set(fuzz_missing "${SCRUTEX_CLANGXX} cannot link with libFuzzer and the sanitizers (Debian: the libclang-rt-N-dev of clang N)")
  endif()
endif()

# Seconds per mode; the two modes together make about a minute. The language
# server's messages get a shorter run: each input is a whole session.
set(SCRUTEX_FUZZ_SECONDS 30 CACHE STRING "Seconds of each bounded fuzz run")
set(SCRUTEX_FUZZ_LSP_SECONDS 20 CACHE STRING "Seconds of the bounded fuzz run of the language server")

if(fuzz_missing)
  message(STATUS "Fuzz runs skipped: ${fuzz_missing}")
  foreach(mode document files lsp)
    add_test(NAME fuzz.${mode}
             COMMAND ${CMAKE_COMMAND} -E echo "fuzz run skipped: ${fuzz_missing}")
    set_tests_properties(fuzz.${mode} PROPERTIES SKIP_REGULAR_EXPRESSION "fuzz run skipped")
  endforeach()
  return()
endif()

include(ExternalProject)
set(fuzz_build ${CMAKE_CURRENT_BINARY_DIR}/fuzz)
ExternalProject_Add(fuzz_targets
  SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
  BINARY_DIR ${fuzz_build}
  CMAKE_ARGS -DCMAKE_CXX_COMPILER=${SCRUTEX_CLANGXX}
             -DFLEX_EXECUTABLE=${FLEX_EXECUTABLE}
             -DSCRUTEX_FLEX_TABLES=${SCRUTEX_FLEX_TABLES}
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")

# New inputs are kept in the build tree, so that later runs start from them.
# The checker's targets take inputs of up to a mebibyte, and a unit that
# takes a second or more is printed as a slowest unit, which fails the test:
# the check must take time in proportion to the input.
foreach(mode document files lsp)
  if(mode STREQUAL lsp)
    set(seconds ${SCRUTEX_FUZZ_LSP_SECONDS})
    set(dictionary lsp.dict)
    set(long_inputs "")
  else()
    set(seconds ${SCRUTEX_FUZZ_SECONDS})
    set(dictionary scrutex.dict)
    set(long_inputs -max_len=1048576 -report_slow_units=1)
  endif()
  file(MAKE_DIRECTORY ${fuzz_build}/corpus/${mode} ${fuzz_build}/artifacts)
  add_test(NAME fuzz.${mode}
           COMMAND ${fuzz_build}/fuzz_${mode}
                   -max_total_time=${seconds} -timeout=10 ${long_inputs}
                   -print_final_stats=1
                   -dict=${CMAKE_CURRENT_LIST_DIR}/${dictionary}
                   -artifact_prefix=${fuzz_build}/artifacts/${mode}-
                   ${fuzz_build}/corpus/${mode}
                   ${CMAKE_CURRENT_LIST_DIR}/seeds/${mode})
  set_tests_properties(fuzz.${mode} PROPERTIES TIMEOUT 300
                       FAIL_REGULAR_EXPRESSION "Slowest unit")
endforeach()

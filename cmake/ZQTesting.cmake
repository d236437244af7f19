include(GoogleTest)
enable_testing()

# Builds every fuzz target of a -DZQ_FUZZ=ON tree.
add_custom_target(fuzzers)

# zq_add_gtest(<target> LABEL <label> SOURCES ... [LIBS ...] [ENVIRONMENT ...] [WRAPPER cmd...])
# One GoogleTest program; each test case becomes its own CTest test, discovered
# when ctest runs (so sanitizer and device-emulator builds need not run it at build time).
function(zq_add_gtest target)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LIBS;ENVIRONMENT;WRAPPER" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set(props LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT})
  # Window tests share one X display, its pointer and its keyboard focus: one at a time. GTK and
  # its libraries keep caches for the process's lifetime, which the leak checker is told of.
  if("gui" IN_LIST ARG_LABEL)
    list(APPEND props RESOURCE_LOCK x-display)
    list(APPEND ARG_ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/testing/lsan-gtk.supp")
  endif()
  if(ARG_ENVIRONMENT)
    list(APPEND props ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  if(ARG_WRAPPER)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${ARG_WRAPPER})
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${ARG_WRAPPER}")
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# zq_add_fuzzer(<target> SOURCES ... LIBS ... CORPUS <dir>)
# A libFuzzer target, built only with -DZQ_FUZZ=ON under clang; its CTest run is short and labelled fuzz.
function(zq_add_fuzzer target)
  cmake_parse_arguments(ARG "" "CORPUS;SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT ZQ_FUZZ)
    return()
  endif()
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 60)
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  add_dependencies(fuzzers ${target})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${target}_corpus)
  add_test(NAME ${target}
           COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
                   ${CMAKE_SOURCE_DIR}/scripts/run-fuzzer.sh $<TARGET_FILE:${target}> ${corpus} ${ARG_SECONDS} ${ARG_CORPUS})
  set_tests_properties(${target} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()

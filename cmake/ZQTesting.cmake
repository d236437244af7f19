include(GoogleTest)
enable_testing()

# Builds every fuzz target of a -DZQ_FUZZ=ON tree.
add_custom_target(fuzzers)

# zq_tests_miss(<what> <result>)
# <what>, which tests need, was not found and the build would go on <result> ("without ..."): a
# configure error under ZQ_REQUIRE_ALL_TESTS (so CI cannot pass without those tests), else a warning.
function(zq_tests_miss what result)
  if(ZQ_REQUIRE_ALL_TESTS)
    message(FATAL_ERROR "${what} not found; ZQ_REQUIRE_ALL_TESTS refuses to build ${result}")
  endif()
  message(WARNING "${what} not found: building ${result}")
endfunction()

# zq_test_launcher(<var> LABELS <label>... [ENVIRONMENT <name=value>...])
# Sets <var> to the command that starts a test program with these labels, put before the
# program's own command line: `cmake -E env` with the given entries and those every test has.
# GTK starts without its accessibility bridge: whether the bridge reaches a session bus differs
# from machine to machine, what it reads there it never frees, and no test looks at
# accessibility. Window tests (gui) open the display; GTK and its libraries keep caches there for
# the process's lifetime, which the leak checker is told of (other tests stay unsuppressed, so a
# GLib object of ours that leaks is still found).
# A command rather than the ENVIRONMENT property: test discovery keeps only the first entry of a
# list there, and libFuzzer's memory limit reads the peak size of its process, which a program
# that ctest starts itself inherits from ctest (grown with the output it keeps).
function(zq_test_launcher var)
  cmake_parse_arguments(ARG "" "" "LABELS;ENVIRONMENT" ${ARGN})
  set(env ${ARG_ENVIRONMENT} NO_AT_BRIDGE=1)
  if("gui" IN_LIST ARG_LABELS)
    list(APPEND env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/testing/lsan-gtk.supp")
  endif()
  set(${var} ${CMAKE_COMMAND} -E env ${env} PARENT_SCOPE)
endfunction()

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
  # Window tests share one X display, its pointer and its keyboard focus: one at a time.
  if("gui" IN_LIST ARG_LABEL)
    list(APPEND props RESOURCE_LOCK x-display)
  endif()
  zq_test_launcher(launcher LABELS ${ARG_LABEL} ENVIRONMENT ${ARG_ENVIRONMENT})
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher};${ARG_WRAPPER}")
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# zq_add_fuzzer(<target> SOURCES ... LIBS ... CORPUS <dir>)
# A libFuzzer target, built only with -DZQ_FUZZ=ON under clang; its CTest run is short and labelled fuzz.
# A seed folder in the source tree must exist now; one in the build tree (written by a target the
# fuzzer depends on) must exist, not empty, when the run starts.
function(zq_add_fuzzer target)
  cmake_parse_arguments(ARG "" "CORPUS;SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT ZQ_FUZZ)
    return()
  endif()
  string(FIND "${ARG_CORPUS}/" "${PROJECT_BINARY_DIR}/" inBuildTree)
  if(ARG_CORPUS AND NOT inBuildTree EQUAL 0 AND NOT IS_DIRECTORY "${ARG_CORPUS}")
    zq_tests_miss("The seed folder ${ARG_CORPUS}" "${target} without seeds")
    set(ARG_CORPUS)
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
  zq_test_launcher(launcher LABELS fuzz ENVIRONMENT ASAN_OPTIONS=detect_leaks=1)
  add_test(NAME ${target}
           COMMAND ${launcher} ${CMAKE_SOURCE_DIR}/scripts/run-fuzzer.sh $<TARGET_FILE:${target}> ${corpus} ${ARG_SECONDS} ${ARG_CORPUS})
  set_tests_properties(${target} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()

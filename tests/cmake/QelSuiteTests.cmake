# One CTest entry per GoogleTest suite of a test executable, found when CTest
# runs (so a rebuilt executable brings its new tests without a new configure).
# A suite's tests share one process: an ASan Qt program costs about a second of
# CPU to start and to check for leaks at its end, and a process per test made
# that the larger part of the suite's time. Tests that must run alone (a child
# process, a fixed exit) start children of their own.
#
# qel_add_suite_tests(<target> [PREFIX p] [TIMEOUT s] [LABELS l] [ENVIRONMENT e...]
#                     [LAUNCHER command...])
# LAUNCHER runs each entry's program (e.g. tests/cmake/private-home.sh).
set(QEL_SUITE_TESTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/QelSuiteTestsAdd.cmake)
set(QEL_NO_SUITE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/QelNoSuite.cmake)

function(qel_add_suite_tests target)
  cmake_parse_arguments(ARG "" "PREFIX;TIMEOUT;LABELS" "ENVIRONMENT;LAUNCHER" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 900)
  endif()
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  set(tests_file "${base}_suites.cmake")
  string(CONCAT content
    "if(EXISTS \"$<TARGET_FILE:${target}>\")\n"
    "  if(NOT EXISTS \"${tests_file}\" OR\n"
    "     NOT \"${tests_file}\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\" OR\n"
    "     NOT \"${tests_file}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\" OR\n"
    "     NOT \"${tests_file}\" IS_NEWER_THAN [==[${QEL_SUITE_TESTS_SCRIPT}]==])\n"
    "    set(EXE [==[$<TARGET_FILE:${target}>]==])\n"
    "    set(CTEST_FILE [==[${tests_file}]==])\n"
    "    set(NAME_PREFIX [==[${ARG_PREFIX}]==])\n"
    "    set(TIMEOUT ${ARG_TIMEOUT})\n"
    "    set(ENVIRONMENT [==[${ARG_ENVIRONMENT}]==])\n"
    "    set(LABELS [==[${ARG_LABELS}]==])\n"
    "    set(LAUNCHER [==[${ARG_LAUNCHER}]==])\n"
    "    set(CMAKE_EXE [==[${CMAKE_COMMAND}]==])\n"
    "    set(NO_SUITE_SCRIPT [==[${QEL_NO_SUITE_SCRIPT}]==])\n"
    "    include([==[${QEL_SUITE_TESTS_SCRIPT}]==])\n"
    "  endif()\n"
    "  include(\"${tests_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()

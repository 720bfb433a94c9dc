# Runs at CTest time (from the include file qel_add_suite_tests writes): lists
# the tests of one GoogleTest executable and writes one CTest entry per test
# suite into CTEST_FILE. Inputs: EXE, CTEST_FILE, NAME_PREFIX, TIMEOUT,
# ENVIRONMENT, LABELS, LAUNCHER, CMAKE_EXE, NO_SUITE_SCRIPT. An entry whose
# tests all skipped ends with 77 (the kit's test mains, kit/SkipReport.h) and
# shows as skipped.
execute_process(COMMAND "${EXE}" --gtest_list_tests
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE list_errors
  RESULT_VARIABLE list_rc
  TIMEOUT 900)
get_filename_component(exe_name "${EXE}" NAME)
if(NOT list_rc EQUAL 0)
  # An entry that fails, so a program that cannot even list its tests is seen.
  file(WRITE "${CTEST_FILE}"
    "add_test([==[${exe_name}.LIST_FAILED]==] [==[${EXE}]==] --gtest_list_tests)\n")
  return()
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(current "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(current "${CMAKE_MATCH_1}")
    # Suites named ...Xvfb need a display: only their own Xvfb entries
    # (tests/CMakeLists.txt) run them; offscreen they would only skip.
    if(current MATCHES "^DISABLED_" OR current MATCHES "/DISABLED_" OR current MATCHES "Xvfb$")
      set(current "")
    else()
      list(APPEND suites "${current}")
      set(count_${current} 0)
    endif()
  elseif(current AND line MATCHES "^  [^ ]")
    math(EXPR count_${current} "${count_${current}} + 1")
  endif()
endforeach()

if(NOT suites)
  # A program whose tests are all gone, all disabled or all in suites run
  # elsewhere would otherwise leave no entry, and its fault no trace.
  set(name "${NAME_PREFIX}${exe_name}.NO_SUITE")
  set(content "add_test([==[${name}]==] [==[${CMAKE_EXE}]==] [==[-DEXE=${EXE}]==] -P [==[${NO_SUITE_SCRIPT}]==])\n")
  if(LABELS)
    string(APPEND content "set_tests_properties([==[${name}]==] PROPERTIES LABELS [==[${LABELS}]==])\n")
  endif()
  file(WRITE "${CTEST_FILE}" "${content}")
  return()
endif()

set(launch "")
foreach(part IN LISTS LAUNCHER)
  string(APPEND launch "[==[${part}]==] ")
endforeach()
set(content "")
foreach(suite IN LISTS suites)
  set(name "${NAME_PREFIX}${suite}")
  string(APPEND content
    "add_test([==[${name}]==] ${launch}[==[${EXE}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES TIMEOUT ${TIMEOUT} COST ${count_${suite}} SKIP_RETURN_CODE 77"
    " ENVIRONMENT [==[${ENVIRONMENT}]==]")
  if(LABELS)
    string(APPEND content " LABELS [==[${LABELS}]==]")
  endif()
  string(APPEND content ")\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${content}")

# cmake -DPROGRAM=... [-DEMULATOR=...] -P CheckEmptyRunFails.cmake
# A test program fails a run that selects no case (a filter that matches nothing, a mistyped
# GoogleTest flag) and passes one that selects a case, or lists its cases.
set(cases
  "fail|--gtest_filter=NoSuchSuite.NoSuchCase"
  "fail|--gtest_filter=-*"
  "fail|--gtest_filer=ScratchRemoval.*"
  "pass|--gtest_filter=ScratchRemoval.RegistryTreesLieAtLeastTwoKeysBelowTheirRoot"
  "pass|--gtest_list_tests")
set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 expected)
  list(GET parts 1 argument)
  execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${argument}
                  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE rc)
  if(expected STREQUAL "fail" AND (rc EQUAL 0 OR NOT output MATCHES "no test case was selected"))
    string(APPEND failures "${argument}: exit ${rc}, expected a failure for want of a case\n${output}\n")
  elseif(expected STREQUAL "pass" AND NOT rc EQUAL 0)
    string(APPEND failures "${argument}: exit ${rc}, expected a pass\n${output}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()

# Runs one scenario: a fresh work directory (it is also the data directory's
# parent and the current directory, so the script's dumps land in it), the
# game headless under the script, then the scenario's checks, when it has any;
# a scenario that has checks fails when none of them ran.
#   -DGAME=<ambrevale> -DSCRIPT=<file.txt> -DWORK=<dir> -DASSETS=<dir>
#   -DCHECKS=<ambrevale_tests> -DFILTER=<gtest filter>
#   -DCHECK_NAME=<name as in the filter> -DCHECK_SOURCES=<folder of the check sources>
# A script line "# options: ARGS" adds ARGS to the game's command line; a
# line "# data: FOLDER" (beside the script) starts the run from the state
# files in that folder instead of a new player's. A line "# then: FILE"
# (beside the script, outside this folder's *.txt so that it is no scenario of
# its own) starts the game again on the data the run left, under FILE, as a
# player who comes back; its dumps land beside the first run's.
file(STRINGS ${SCRIPT} option_lines REGEX "^# options: ")
set(extra_args "")
foreach(line IN LISTS option_lines)
  string(REGEX REPLACE "^# options: " "" line "${line}")
  separate_arguments(line UNIX_COMMAND "${line}")
  list(APPEND extra_args ${line})
endforeach()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
file(STRINGS ${SCRIPT} data_lines REGEX "^# data: ")
get_filename_component(script_dir ${SCRIPT} DIRECTORY)
foreach(line IN LISTS data_lines)
  string(REGEX REPLACE "^# data: " "" line "${line}")
  file(GLOB data_files ${script_dir}/${line}/*)
  # Each file is copied whatever its time: file(COPY) skips a file whose
  # destination has the same time stamp, and in a fresh checkout a later
  # folder's file has the same time as the earlier folder's it must replace.
  foreach(data_file IN LISTS data_files)
    get_filename_component(data_name ${data_file} NAME)
    file(COPY_FILE ${data_file} ${WORK}/data/${data_name})
  endforeach()
endforeach()
function(run_game script)
  execute_process(
    COMMAND ${GAME} --headless --script ${script} --data ${WORK}/data --assets ${ASSETS}
            --time 1767225600 --tz UTC --seed 1 ${extra_args}
    WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE game_status)
  if(NOT game_status EQUAL 0)
    message(FATAL_ERROR "the script ${script} failed (exit status ${game_status})")
  endif()
endfunction()
run_game(${SCRIPT})
file(STRINGS ${SCRIPT} then_lines REGEX "^# then: ")
foreach(line IN LISTS then_lines)
  string(REGEX REPLACE "^# then: " "" line "${line}")
  run_game(${script_dir}/${line})
endforeach()
if(CHECKS)
  # Whether the scenario has checks: a checks file named after it (assets_walk
  # -> AssetsWalkScenarioCheckTest.cpp), or a ScenarioCheck case of its name.
  # Looked up at every run, so that a check renamed since the configure counts.
  set(has_checks FALSE)
  if(CHECK_SOURCES AND CHECK_NAME)
    string(REPLACE "_" ";" parts "${CHECK_NAME}")
    set(file_name "")
    foreach(part IN LISTS parts)
      string(SUBSTRING "${part}" 0 1 head)
      string(SUBSTRING "${part}" 1 -1 tail)
      string(TOUPPER "${head}" head)
      string(APPEND file_name "${head}${tail}")
    endforeach()
    if(EXISTS ${CHECK_SOURCES}/${file_name}ScenarioCheckTest.cpp)
      set(has_checks TRUE)
    endif()
    file(GLOB check_sources ${CHECK_SOURCES}/*.cpp)
    foreach(source IN LISTS check_sources)
      file(STRINGS ${source} cases REGEX "TEST\\(ScenarioCheck, *${CHECK_NAME}[A-Za-z0-9_]*\\)")
      if(cases)
        set(has_checks TRUE)
      endif()
    endforeach()
  endif()

  set(ENV{AMBREVALE_SCENARIO_DIR} ${WORK})
  set(report ${WORK}/checks.json)
  file(REMOVE ${report})
  execute_process(COMMAND ${CHECKS} --gtest_filter=${FILTER} --gtest_brief=1 --gtest_output=json:${report}
                  RESULT_VARIABLE check_status)
  if(NOT check_status EQUAL 0)
    message(FATAL_ERROR "the checks of the scenario failed")
  endif()
  if(has_checks)
    # Checks that were found and ran, not skipped.
    set(ran 0)
    if(EXISTS ${report})
      file(READ ${report} report_text)
      string(JSON suites ERROR_VARIABLE json_error LENGTH "${report_text}" testsuites)
      if(json_error)
        set(suites 0)
      endif()
      set(s 0)
      while(s LESS suites)
        string(JSON cases LENGTH "${report_text}" testsuites ${s} testsuite)
        set(c 0)
        while(c LESS cases)
          string(JSON result GET "${report_text}" testsuites ${s} testsuite ${c} result)
          if(result STREQUAL "COMPLETED")
            math(EXPR ran "${ran} + 1")
          endif()
          math(EXPR c "${c} + 1")
        endwhile()
        math(EXPR s "${s} + 1")
      endwhile()
    endif()
    if(ran EQUAL 0)
      message(FATAL_ERROR "the scenario has checks, but none of them ran under the filter ${FILTER} "
                          "(a ScenarioCheck case misnamed, or one that skipped)")
    endif()
  endif()
endif()

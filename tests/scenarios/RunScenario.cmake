# Runs one scenario: a fresh work directory (it is also the data directory's
# parent and the current directory, so the script's dumps land in it), the
# game headless under the script, then the scenario's checks, when it has any.
#   -DGAME=<ambrevale> -DSCRIPT=<file.txt> -DWORK=<dir> -DASSETS=<dir>
#   -DCHECKS=<ambrevale_tests> -DFILTER=<gtest filter>
# A script line "# options: ARGS" adds ARGS to the game's command line.
file(STRINGS ${SCRIPT} option_lines REGEX "^# options: ")
set(extra_args "")
foreach(line IN LISTS option_lines)
  string(REGEX REPLACE "^# options: " "" line "${line}")
  separate_arguments(line UNIX_COMMAND "${line}")
  list(APPEND extra_args ${line})
endforeach()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
execute_process(
  COMMAND ${GAME} --headless --script ${SCRIPT} --data ${WORK}/data --assets ${ASSETS}
          --time 1767225600 --tz UTC --seed 1 ${extra_args}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE game_status)
if(NOT game_status EQUAL 0)
  message(FATAL_ERROR "the script failed (exit status ${game_status})")
endif()
if(CHECKS)
  set(ENV{AMBREVALE_SCENARIO_DIR} ${WORK})
  execute_process(COMMAND ${CHECKS} --gtest_filter=${FILTER} --gtest_brief=1
                  RESULT_VARIABLE check_status)
  if(NOT check_status EQUAL 0)
    message(FATAL_ERROR "the checks of the scenario failed")
  endif()
endif()

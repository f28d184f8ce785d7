# Runs the game headless in a fresh work directory in a way that must fail,
# and checks its exit status and its last words on stderr.
#   -DGAME=<ambrevale> -DWORK=<dir> -DASSETS=<dir> -DCASE=<name>
# CASE folder_script: --script names a folder         -> 2
# CASE nothing_saved: every save fails (no data folder) -> 3
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(data ${WORK}/data)
if(CASE STREQUAL "folder_script")
  set(script ${WORK})
  set(want_status 2)
  set(want_text "is a folder, not a script")
elseif(CASE STREQUAL "nothing_saved")
  # A data folder below a plain file can be neither made nor written, whoever runs the test.
  file(WRITE ${WORK}/blocker "")
  set(data ${WORK}/blocker/data)
  file(WRITE ${WORK}/play.txt "wait 6\n")
  set(script ${WORK}/play.txt)
  set(want_status 3)
  set(want_text "nothing could be saved")
else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()
execute_process(
  COMMAND ${GAME} --headless --script ${script} --data ${data} --assets ${ASSETS}
          --time 1767225600 --tz UTC --seed 1
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE status
  ERROR_VARIABLE err)
if(NOT status EQUAL want_status)
  message(FATAL_ERROR "exit status ${status}, wanted ${want_status}\n${err}")
endif()
string(STRIP "${err}" err)
string(REGEX REPLACE ".*\n" "" last_line "${err}")
string(FIND "${last_line}" "${want_text}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the last line does not say '${want_text}': ${last_line}")
endif()

# Runs the game binary with a settings file of its own, made fresh each run:
#   cmake -DATELIER=... -DSETTINGS=... -DSCRIPT=file.script -P run_script.cmake     (a script)
#   cmake -DATELIER=... -DSETTINGS=... "-DARGS=--autoplay;all" -P run_script.cmake  (other flags)
file(REMOVE "${SETTINGS}")
#
# A script whose first line reads "# flags: --scene NAME" (say) is run with those flags too, so a
# station's script can start in its own scene before the scenes that lead there exist.
if(DEFINED SCRIPT)
  set(ARGS --script "${SCRIPT}" --seed 1)
  file(STRINGS "${SCRIPT}" first LIMIT_COUNT 1)
  if(first MATCHES "^# flags: (.*)$")
    separate_arguments(flags UNIX_COMMAND "${CMAKE_MATCH_1}")
    list(APPEND ARGS ${flags})
  endif()
endif()
#
# With -DEXPECT_LOG=REGEX the run's log must match REGEX as well, and with -DREFUSE_LOG=REGEX
# it must not.
if(DEFINED EXPECT_LOG OR DEFINED REFUSE_LOG)
  list(APPEND ARGS --log "${SETTINGS}.log")
  file(REMOVE "${SETTINGS}.log")
endif()
execute_process(COMMAND "${ATELIER}" ${ARGS} --settings "${SETTINGS}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "atelier ${ARGS} failed (exit ${rc})")
endif()
if(DEFINED EXPECT_LOG OR DEFINED REFUSE_LOG)
  file(READ "${SETTINGS}.log" log)
  if(DEFINED EXPECT_LOG AND NOT log MATCHES "${EXPECT_LOG}")
    message(FATAL_ERROR "the log of atelier ${ARGS} (${SETTINGS}.log) does not match: ${EXPECT_LOG}")
  endif()
  if(DEFINED REFUSE_LOG AND log MATCHES "${REFUSE_LOG}")
    message(FATAL_ERROR "the log of atelier ${ARGS} (${SETTINGS}.log) has: ${CMAKE_MATCH_0}")
  endif()
endif()

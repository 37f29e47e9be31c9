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
execute_process(COMMAND "${ATELIER}" ${ARGS} --settings "${SETTINGS}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "atelier ${ARGS} failed (exit ${rc})")
endif()

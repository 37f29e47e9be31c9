# Runs one script against the game binary with a settings file of its own, made fresh each run:
#   cmake -DATELIER=... -DSCRIPT=... -DSETTINGS=... -P run_script.cmake
file(REMOVE "${SETTINGS}")
execute_process(COMMAND "${ATELIER}" --script "${SCRIPT}" --settings "${SETTINGS}" --seed 1 RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "script ${SCRIPT} failed (exit ${rc})")
endif()

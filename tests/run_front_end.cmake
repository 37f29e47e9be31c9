# Runs the game binary through one front end and checks what it leaves behind:
#   cmake -DATELIER=... -DOUT=<folder> "-DARGS=..." "-DEXPECT=file;file" [-DWINDOW=1] -P run_front_end.cmake
# With WINDOW, a display is named in the environment and SDL draws on its offscreen driver, so
# the window front end runs where there is no screen. Fails unless the run exits 0 and leaves
# every file of EXPECT (relative to OUT).
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
set(command "${ATELIER}" ${ARGS} --settings "${OUT}/settings.txt")
if(WINDOW)
  set(command ${CMAKE_COMMAND} -E env DISPLAY=:front-end-test SDL_VIDEODRIVER=offscreen ${command})
endif()
execute_process(COMMAND ${command} WORKING_DIRECTORY "${OUT}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "atelier ${ARGS} failed (exit ${rc})")
endif()
foreach(expected ${EXPECT})
  if(NOT EXISTS "${OUT}/${expected}")
    message(FATAL_ERROR "atelier ${ARGS} left no ${expected}")
  endif()
endforeach()

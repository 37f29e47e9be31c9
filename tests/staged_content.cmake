# The page's content (tools/web/stage_content.py) plays as the content folder does: its sounds are
# cut down to their headers, and scenes built from them must time every sound as the whole files
# do. Stages the content into STAGED, checks that the sounds were cut down and came whole into
# the sounds file, then plays the scripts of SCRIPTS headless on the staged folder.
#   cmake -DPYTHON=... -DSTAGE=tools/web/stage_content.py -DCONTENT=... -DSTAGED=dir
#         -DATELIER=... -DSETTINGS=file "-DSCRIPTS=a.script,b.script" -P staged_content.cmake
file(REMOVE_RECURSE "${STAGED}")
execute_process(COMMAND "${PYTHON}" "${STAGE}" "${CONTENT}" "${STAGED}/content" "${STAGED}/atelier.sounds" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "stage_content.py failed (exit ${rc})")
endif()
file(SIZE "${CONTENT}/sounds/music_loop.ogg" whole)
file(SIZE "${STAGED}/content/sounds/music_loop.ogg" cut)
file(SIZE "${STAGED}/atelier.sounds" bundle)
if(NOT cut LESS 200 OR bundle LESS whole)
  message(FATAL_ERROR "the music is ${cut} bytes in the staged content (of ${whole}) and the sounds file ${bundle}: not cut down and carried whole")
endif()
string(REPLACE "," ";" SCRIPTS "${SCRIPTS}")
foreach(script ${SCRIPTS})
  file(REMOVE "${SETTINGS}")
  # A script's "# flags: ..." first line, as run_script.cmake reads it.
  set(flags "")
  file(STRINGS "${script}" first LIMIT_COUNT 1)
  if(first MATCHES "^# flags: (.*)$")
    separate_arguments(flags UNIX_COMMAND "${CMAKE_MATCH_1}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "ATELIER_CONTENT=${STAGED}/content"
                  "${ATELIER}" --script "${script}" --seed 1 ${flags} --settings "${SETTINGS}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${script} failed on the staged content (exit ${rc})")
  endif()
endforeach()

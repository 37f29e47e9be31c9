# The page's content (tools/web/stage_content.py) plays as the content folder does. Stages the
# content into STAGED as the browser build does, and checks the split:
# - the sounds are cut down to their headers in the first download and come whole in the sounds
#   file;
# - the scenes the first download's scenes lead to wait for the later file;
# - each script of FIRST_SCRIPTS plays on the first download alone, and no file it reads is
#   missing there (the menu and the loading screen must not wait for the later file);
# - with the later file written in, as the page writes it, each script of SCRIPTS plays on the
#   staged folder, its sounds still cut down: scenes built from them time every sound as the
#   whole files do.
#   cmake -DPYTHON=... -DSTAGE=tools/web/stage_content.py -DCODE=src -DCONTENT=... -DSTAGED=dir
#         -DUNPACK=tests/web/unpack_bundle.py -DATELIER=... -DSETTINGS=file
#         "-DFIRST_SCRIPTS=a.script" "-DSCRIPTS=b.script,c.script" -P staged_content.cmake
file(REMOVE_RECURSE "${STAGED}")
execute_process(COMMAND "${PYTHON}" "${STAGE}" --with LoadingScene --code "${CODE}" "${CONTENT}" "${STAGED}/content"
                        "${STAGED}/atelier.sounds" "${STAGED}/atelier.content" "${STAGED}/waiting.json" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "stage_content.py failed (exit ${rc})")
endif()
file(SIZE "${CONTENT}/sounds/music_loop.ogg" whole)
file(SIZE "${STAGED}/content/sounds/music_loop.ogg" cut)
file(SIZE "${STAGED}/atelier.sounds" bundle)
if(NOT cut LESS 200 OR bundle LESS whole)
  message(FATAL_ERROR "the music is ${cut} bytes in the staged content (of ${whole}) and the sounds file ${bundle}: not cut down and carried whole")
endif()
file(READ "${STAGED}/waiting.json" waiting)
if(NOT waiting MATCHES "\"Selection\"" OR waiting MATCHES "\"(MainMenu|LoadingScene)\"")
  message(FATAL_ERROR "the scenes that wait for the later file are not the ones after the menu: ${waiting}")
endif()

function(play scripts)
  string(REPLACE "," ";" scripts "${scripts}")
  foreach(script ${scripts})
    file(REMOVE "${SETTINGS}")
    # A script's "# flags: ..." first line, as run_script.cmake reads it.
    set(flags "")
    file(STRINGS "${script}" first LIMIT_COUNT 1)
    if(first MATCHES "^# flags: (.*)$")
      separate_arguments(flags UNIX_COMMAND "${CMAKE_MATCH_1}")
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env "ATELIER_CONTENT=${STAGED}/content"
                    "${ATELIER}" --script "${script}" --seed 1 ${flags} --settings "${SETTINGS}"
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${script} failed on the staged content (exit ${rc}):\n${out}")
    endif()
    # What Assets says of a file it cannot read, and the world of a scene it cannot build.
    if(out MATCHES "[^\n]*(no such file under|cannot read|cannot load scene)[^\n]*")
      message(FATAL_ERROR "${script} read a file the staged content lacks: ${CMAKE_MATCH_0}")
    endif()
  endforeach()
endfunction()

play("${FIRST_SCRIPTS}")
execute_process(COMMAND "${PYTHON}" "${UNPACK}" "${STAGED}/atelier.content" "${STAGED}/content" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "unpack_bundle.py failed (exit ${rc})")
endif()
play("${SCRIPTS}")

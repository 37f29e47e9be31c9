# Plays a script against a copy of the content folder in which one scene file is damaged:
#   cmake -DATELIER=... -DCONTENT=content -DWORK=dir -DSCENE=Selection -DSCRIPT=file.script -DSETTINGS=... -P damaged_content.cmake
file(REMOVE_RECURSE "${WORK}")
file(COPY "${CONTENT}/" DESTINATION "${WORK}")
# A tag must be a text: line 3 is wrong, the rest of the file is fine.
file(WRITE "${WORK}/scenes/${SCENE}.scene" "{\n  \"objects\": [\n    {\"name\": \"Broken\", \"tag\": 3}\n  ]\n}\n")
file(REMOVE "${SETTINGS}")
set(ENV{ATELIER_CONTENT} "${WORK}")
execute_process(COMMAND "${ATELIER}" --script "${SCRIPT}" --seed 1 --settings "${SETTINGS}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "atelier --script ${SCRIPT} with a damaged ${SCENE}.scene failed (exit ${rc})")
endif()

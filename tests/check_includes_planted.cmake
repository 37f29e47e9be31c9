# The include check, tested on an include planted the wrong way: a copy of the sources in WORK,
# FILE given one more include of HEADER, must fail the check naming that include and REASON.
#   cmake -DSOURCE_DIR=<repo> -DWORK=<folder> -DFILE=src/heel/heel_vamp.cpp
#         -DHEADER=sneaker/jogger_manager.h -DREASON=<regex> -P check_includes_planted.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${SOURCE_DIR}/src" "${SOURCE_DIR}/app" DESTINATION "${WORK}")
if(NOT EXISTS "${WORK}/${FILE}")
  message(FATAL_ERROR "no ${FILE} to plant an include in")
endif()
file(APPEND "${WORK}/${FILE}" "\n#include \"${HEADER}\"\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${WORK} -P "${CMAKE_CURRENT_LIST_DIR}/check_includes.cmake"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE "${WORK}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the include check passed with ${FILE} including ${HEADER}")
endif()
string(REPLACE "." "\\." file_pattern "${FILE}")
string(REPLACE "." "\\." header_pattern "${HEADER}")
if(NOT err MATCHES "${file_pattern}: #include \"${header_pattern}\": ${REASON}")
  message(FATAL_ERROR "the include check failed, but not naming ${FILE} including ${HEADER} (${REASON}):\n${err}")
endif()
# Nothing else of the tree was refused: the planted include is the only one.
string(REGEX MATCHALL "#include" named "${err}")
list(LENGTH named count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "the include check refused more than the planted include:\n${err}")
endif()
message(STATUS "refused: ${FILE} including ${HEADER}")

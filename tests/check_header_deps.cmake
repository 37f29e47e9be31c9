# A header that must stay light: what HEADER pulls in, as the compiler sees it, holds none of
# REFUSE (a list of headers).
#   cmake -DCXX=<compiler> -DSOURCE_DIR=<repo> -DHEADER=platform/assets.h -DREFUSE=platform/world.h -P check_header_deps.cmake
execute_process(COMMAND "${CXX}" -std=c++20 -I${SOURCE_DIR}/src -MM -x c++ "${SOURCE_DIR}/src/${HEADER}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE deps ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot list what ${HEADER} includes:\n${err}")
endif()
foreach(refused ${REFUSE})
  string(REPLACE "." "\\." pattern "${refused}")
  if(deps MATCHES "src/${pattern}")
    message(FATAL_ERROR "${HEADER} pulls in ${refused}:\n${deps}")
  endif()
endforeach()
if(NOT deps MATCHES "src/platform/")
  message(FATAL_ERROR "the list of what ${HEADER} includes names none of our headers, so it proves nothing:\n${deps}")
endif()
message(STATUS "${HEADER} pulls in none of ${REFUSE}")

# Includes point down the layers: reads every source file and fails naming each include that
# points the wrong way.
#   cmake -DSOURCE_DIR=<repo> -P check_includes.cmake
#   - the engine layer (src/platform) includes no game header;
#   - only src/platform/backend/sdl, and the browser's front end beside it that draws through it
#     (backend/web), include SDL headers; only backend/web includes emscripten's;
#   - the shared services include neither the flow, the ads, nor a line of shoes;
#   - the ad service and the ad overlay do not include each other;
#   - only the developer tools include their own headers (a players' build has none of them).
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/app/*.h" "${SOURCE_DIR}/app/*.cpp")
set(wrong "")
foreach(source ${sources})
  file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" header "${line}")
    set(why "")
    if(source MATCHES "^src/platform/" AND header MATCHES "^(flow|services|sneaker|heel|ads)/|^game_registry")
      set(why "the engine layer includes the game")
    elseif(header MATCHES "^SDL2?/" AND NOT source MATCHES "^src/platform/backend/(sdl|web)/")
      set(why "SDL outside backend/sdl and backend/web")
    elseif(header MATCHES "^emscripten" AND NOT source MATCHES "^src/platform/backend/web/")
      set(why "emscripten outside backend/web")
    elseif(source MATCHES "^src/services/" AND header MATCHES "^(flow|ads|sneaker|heel)/")
      set(why "a shared service includes a class above it")
    elseif(header MATCHES "^platform/dev/" AND NOT source MATCHES "^src/platform/dev/")
      set(why "the developer tools reached from outside them")
    elseif(source MATCHES "/ad_service\\.(h|cpp)$" AND header MATCHES "ad_overlay\\.h$")
      set(why "the ad service includes the overlay")
    elseif(source MATCHES "/ad_overlay\\.(h|cpp)$" AND header MATCHES "ad_service\\.h$")
      set(why "the ad overlay includes the service")
    endif()
    if(why)
      string(APPEND wrong "  ${source}: #include \"${header}\": ${why}\n")
    endif()
  endforeach()
endforeach()
list(LENGTH sources count)
if(wrong)
  message(FATAL_ERROR "includes that point the wrong way:\n${wrong}")
endif()
message(STATUS "${count} files, every include points down")

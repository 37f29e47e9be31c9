# Includes point down the layers: reads every source file and fails naming each include that
# points the wrong way.
#   cmake -DSOURCE_DIR=<repo> -P check_includes.cmake
#
# The modules, from the bottom up; a file includes headers of its own module and of modules
# below its own only:
#   0 the engine core        src/platform/*            (includes none of its plug-ins)
#   1 its plug-ins           src/platform/ads/, src/platform/backend/, src/platform/dev/
#                            (none includes another)
#   2 the shared services    src/services/
#   3 the ads                src/ads/
#   4 the flow               src/flow/                 (may use the ads, never the other way)
#   5 the lines of shoes     src/sneaker/, src/heel/   (neither includes the other)
#   6 the game's registry    src/game_registry.*
#   7 the app                app/
# Besides the order:
#   - only src/platform/backend/sdl, and the browser's front end beside it that draws through it
#     (backend/web), include SDL headers; only backend/web includes emscripten's;
#   - the ad service and the ad overlay do not include each other;
#   - only the developer tools include their own headers (a players' build has none of them).
# tests/check_includes_planted.cmake tests this file on includes planted the wrong way.

# The module of a file or an included header (a path below src/ or app/), and its level; empty
# for what is not ours (the standard library, SDL).
function(module_of path out_module out_level)
  set(module "")
  set(level "")
  if(path MATCHES "^platform/(ads|backend|dev)/")
    set(module "platform/${CMAKE_MATCH_1}")
    set(level 1)
  elseif(path MATCHES "^platform/[^/]+$")
    set(module "core")
    set(level 0)
  elseif(path MATCHES "^services/")
    set(module "services")
    set(level 2)
  elseif(path MATCHES "^ads/")
    set(module "ads")
    set(level 3)
  elseif(path MATCHES "^flow/")
    set(module "flow")
    set(level 4)
  elseif(path MATCHES "^(sneaker|heel)/")
    set(module "${CMAKE_MATCH_1}")
    set(level 5)
  elseif(path MATCHES "^game_registry\\.(h|cpp)$")
    set(module "game_registry")
    set(level 6)
  elseif(path MATCHES "^app/")
    set(module "app")
    set(level 7)
  endif()
  set(${out_module} "${module}" PARENT_SCOPE)
  set(${out_level} "${level}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/app/*.h" "${SOURCE_DIR}/app/*.cpp")
set(wrong "")
foreach(source ${sources})
  # Where the file sits, as a header name would say it: "platform/world.cpp", "app/main.cpp".
  string(REGEX REPLACE "^src/" "" own "${source}")
  module_of("${own}" from from_level)
  file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" header "${line}")
    # The app's own headers are named from its folder ("autoplay.h"); every other header of ours
    # from src/ ("platform/world.h").
    set(named "${header}")
    if(source MATCHES "^app/" AND EXISTS "${SOURCE_DIR}/app/${header}")
      set(named "app/${header}")
    endif()
    module_of("${named}" to to_level)
    set(why "")
    if(header MATCHES "^SDL2?/" AND NOT source MATCHES "^src/platform/backend/(sdl|web)/")
      set(why "SDL outside backend/sdl and backend/web")
    elseif(header MATCHES "^emscripten" AND NOT source MATCHES "^src/platform/backend/web/")
      set(why "emscripten outside backend/web")
    elseif(header MATCHES "^platform/dev/" AND NOT source MATCHES "^src/platform/dev/")
      set(why "the developer tools reached from outside them")
    elseif(source MATCHES "/ad_service\\.(h|cpp)$" AND header MATCHES "ad_overlay\\.h$")
      set(why "the ad service includes the overlay")
    elseif(source MATCHES "/ad_overlay\\.(h|cpp)$" AND header MATCHES "ad_service\\.h$")
      set(why "the ad overlay includes the service")
    elseif(NOT from STREQUAL "" AND NOT to STREQUAL "" AND NOT from STREQUAL to)
      if(to_level GREATER from_level)
        set(why "${from} includes ${to}, a module above it")
      elseif(to_level EQUAL from_level)
        set(why "${from} includes ${to}, a module beside it")
      endif()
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

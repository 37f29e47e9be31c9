# The browser build: emscripten's toolchain (the web preset), the SDL2 family, FreeType and pugixml
# as static WebAssembly libraries from tools/web/build_libs.sh, and the options of the page.
# ATELIER_WEB_PREFIX names them; unset, the script builds them (once, into its cache) and says where.
if(NOT ATELIER_WEB_PREFIX)
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tools/web/build_libs.sh OUTPUT_VARIABLE libs_out RESULT_VARIABLE libs_rc)
  string(STRIP "${libs_out}" libs_out)
  string(REGEX REPLACE ".*\n" "" ATELIER_WEB_PREFIX "${libs_out}")
  if(NOT libs_rc EQUAL 0)
    message(FATAL_ERROR "tools/web/build_libs.sh failed (${libs_rc}); see its messages above")
  endif()
endif()
if(NOT EXISTS "${ATELIER_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "ATELIER_WEB_PREFIX='${ATELIER_WEB_PREFIX}' holds no WebAssembly libraries; "
    "tools/web/build_libs.sh builds them and prints where")
endif()
# Debian's header-only fast_float, seen through a folder of its own: /usr/include itself holds the
# host's C library headers, which must not come before emscripten's.
if(NOT EXISTS /usr/include/fast_float/fast_float.h)
  message(FATAL_ERROR "no /usr/include/fast_float/fast_float.h: install libfast-float-dev (tools/web/install_deps.sh)")
endif()
set(ATELIER_FAST_FLOAT_INCLUDE ${PROJECT_BINARY_DIR}/fast_float_include)
file(MAKE_DIRECTORY ${ATELIER_FAST_FLOAT_INCLUDE})
file(CREATE_LINK /usr/include/fast_float ${ATELIER_FAST_FLOAT_INCLUDE}/fast_float SYMBOLIC)

set(CMAKE_EXECUTABLE_SUFFIX ".js")
set(ATELIER_CONTENT_DIR "/content" CACHE STRING "The content folder a world reads unless told otherwise" FORCE)

# libc++ 13: coroutines only in <experimental/coroutine> (compat/coroutine brings them into std),
# no floating-point from_chars (fast_float stands in, see platform/float_text.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/src/platform/backend/web/compat)
include_directories(SYSTEM ${ATELIER_FAST_FLOAT_INCLUDE})
add_compile_definitions(ATELIER_FAST_FLOAT=1)

add_library(pugixml::pugixml STATIC IMPORTED)
set_target_properties(pugixml::pugixml PROPERTIES IMPORTED_LOCATION "${ATELIER_WEB_PREFIX}/lib/libpugixml.a"
  INTERFACE_INCLUDE_DIRECTORIES "${ATELIER_WEB_PREFIX}/include")

add_library(atelier_web_libs INTERFACE)
target_include_directories(atelier_web_libs SYSTEM INTERFACE "${ATELIER_WEB_PREFIX}/include" "${ATELIER_WEB_PREFIX}/include/SDL2"
  "${ATELIER_WEB_PREFIX}/include/freetype2")
target_link_libraries(atelier_web_libs INTERFACE
  "${ATELIER_WEB_PREFIX}/lib/libSDL2_ttf.a" "${ATELIER_WEB_PREFIX}/lib/libSDL2_mixer.a"
  "${ATELIER_WEB_PREFIX}/lib/libSDL2_image.a" "${ATELIER_WEB_PREFIX}/lib/libfreetype.a"
  "${ATELIER_WEB_PREFIX}/lib/libSDL2.a")

# The page's files: atelier.js, atelier.wasm, atelier.data with the first scenes' content (see
# below) and the UI font, mounted at /content and at the font's own path, atelier.content and
# atelier.sounds; index.html and the rest of the site
# beside them (tools/web/finish_site.py, after the link).
file(WRITE ${PROJECT_BINARY_DIR}/web_library_functions.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
set(ATELIER_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
# Debian's Python, whose fontTools (python3-fonttools) cuts the font down.
set(ATELIER_WEB_PYTHON /usr/bin/python3)
# The font with only what the game draws: its glyphs for the characters of the content's texts.
set(ATELIER_WEB_FONT_SUBSET ${PROJECT_BINARY_DIR}/web_font/DejaVuSans-Bold.ttf)
file(GLOB_RECURSE ATELIER_WEB_TEXTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*.json)
add_custom_command(OUTPUT ${ATELIER_WEB_FONT_SUBSET}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/web_font
  COMMAND ${ATELIER_WEB_PYTHON} ${PROJECT_SOURCE_DIR}/tools/web/subset_font.py ${ATELIER_WEB_FONT}
          ${PROJECT_SOURCE_DIR}/content ${ATELIER_WEB_FONT_SUBSET}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/web/subset_font.py ${ATELIER_WEB_FONT} ${ATELIER_WEB_TEXTS}
  COMMENT "The UI font, cut down to what the game draws")
add_custom_target(atelier_web_font DEPENDS ${ATELIER_WEB_FONT_SUBSET})
# The content as the page gets it (tools/web/stage_content.py): in atelier.data what the first
# scene and the loading screen read (every change of scene goes through the loading screen, which
# stands while the rest comes in) and the files the code names; the rest of the content in
# atelier.content and the sounds whole in atelier.sounds, which the page fetches while the game
# starts. web_waiting.json names the scenes that wait for atelier.content.
set(ATELIER_WEB_CONTENT ${PROJECT_BINARY_DIR}/web_content)
set(ATELIER_WEB_SOUNDS ${PROJECT_BINARY_DIR}/atelier.sounds)
set(ATELIER_WEB_LATER ${PROJECT_BINARY_DIR}/atelier.content)
set(ATELIER_WEB_WAITING ${PROJECT_BINARY_DIR}/web_waiting.json)
file(GLOB_RECURSE ATELIER_WEB_CONTENT_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
file(GLOB_RECURSE ATELIER_WEB_CODE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h)
add_custom_command(OUTPUT ${ATELIER_WEB_SOUNDS} ${ATELIER_WEB_LATER} ${ATELIER_WEB_WAITING}
  COMMAND ${ATELIER_WEB_PYTHON} ${PROJECT_SOURCE_DIR}/tools/web/stage_content.py --with LoadingScene
          --code ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/content
          ${ATELIER_WEB_CONTENT} ${ATELIER_WEB_SOUNDS} ${ATELIER_WEB_LATER} ${ATELIER_WEB_WAITING}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/web/stage_content.py ${ATELIER_WEB_CONTENT_FILES} ${ATELIER_WEB_CODE_FILES}
  COMMENT "The content for the page: the first scenes' files, and the rest and the sounds fetched after them")
add_custom_target(atelier_web_content DEPENDS ${ATELIER_WEB_SOUNDS} ${ATELIER_WEB_LATER} ${ATELIER_WEB_WAITING})
set(ATELIER_WEB_LINK_OPTIONS
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  # The renderer draws with WebGL 1 itself, no extension: the context does not turn on every one
  # the browser offers when it is made (a good share of the game's start on a phone), and the
  # page carries none of WebGL 2's functions.
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
  -sENVIRONMENT=web -sEXIT_RUNTIME=0
  # SDL's audio for the browser calls these from its JavaScript (read from a file: the shell
  # would take their '$' for its own).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_BINARY_DIR}/web_library_functions.json"
  "-sEXPORTED_RUNTIME_METHODS=['ccall','cwrap','UTF8ToString','allocateUTF8','FS']"
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  "SHELL:--preload-file ${ATELIER_WEB_CONTENT}@/content"
  "SHELL:--preload-file ${ATELIER_WEB_WAITING}@/web/waiting.json"
  "SHELL:--preload-file ${ATELIER_WEB_FONT_SUBSET}@${ATELIER_WEB_FONT}")

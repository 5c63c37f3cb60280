# The game as a web page: WebAssembly through Emscripten, drawn with WebGL 2.
# Configured by scripts/web with emcmake; the native build never reads this file.

set(STOMPLINE_BULLET_SOURCE "" CACHE PATH "Unpacked Bullet source tree (its src/ folder holds LinearMath)")
if(NOT EXISTS "${STOMPLINE_BULLET_SOURCE}/src/LinearMath/btScalar.h")
  message(FATAL_ERROR "STOMPLINE_BULLET_SOURCE must name an unpacked Bullet source tree (scripts/web fetches one)")
endif()

# The header-only libraries come from the build machine's packages; only their own folders go on
# the include path, never /usr/include itself.
set(WEB_HOST_INCLUDE "${CMAKE_BINARY_DIR}/host-include")
foreach(dir nlohmann spdlog fmt CLI glm)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing (scripts/setup installs it)")
  endif()
  file(MAKE_DIRECTORY "${WEB_HOST_INCLUDE}")
  file(CREATE_LINK "/usr/include/${dir}" "${WEB_HOST_INCLUDE}/${dir}" SYMBOLIC)
endforeach()

# The toolchain keeps coroutines under std::experimental (see compat/coroutine) and says so each time.
set(WEB_COMPILE_FLAGS -fexceptions -Wno-deprecated-experimental-coroutine)
add_compile_options(${WEB_COMPILE_FLAGS})
add_link_options(-fexceptions)

file(GLOB_RECURSE WEB_BULLET_SOURCES CONFIGURE_DEPENDS
  "${STOMPLINE_BULLET_SOURCE}/src/LinearMath/*.cpp"
  "${STOMPLINE_BULLET_SOURCE}/src/BulletCollision/*.cpp"
  "${STOMPLINE_BULLET_SOURCE}/src/BulletDynamics/*.cpp")
add_library(web_bullet STATIC ${WEB_BULLET_SOURCES})
target_include_directories(web_bullet SYSTEM PUBLIC "${STOMPLINE_BULLET_SOURCE}/src")
target_compile_options(web_bullet PRIVATE -w)

file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
add_library(stompline_platform STATIC ${PLATFORM_SOURCES})
target_include_directories(stompline_platform PUBLIC src)
target_include_directories(stompline_platform SYSTEM PUBLIC src/app/web/compat "${WEB_HOST_INCLUDE}")
target_link_libraries(stompline_platform PUBLIC web_bullet)
target_compile_definitions(stompline_platform PUBLIC GLM_FORCE_SILENT_WARNINGS GLM_ENABLE_EXPERIMENTAL FMT_HEADER_ONLY)

file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS
  src/core/*.cpp src/flow/*.cpp src/save/*.cpp src/player/*.cpp src/transformation/*.cpp src/combat/*.cpp
  src/world/*.cpp src/meta/*.cpp src/ui/*.cpp src/presentation/*.cpp src/perf/*.cpp src/services/*.cpp)
add_library(stompline_game STATIC ${GAME_SOURCES})
target_link_libraries(stompline_game PUBLIC stompline_platform)

# The headers nearly every file includes (fmt and spdlog are header-only here, so each file would
# otherwise compile them again) are parsed once: this halves the cold build's CPU time.
set(WEB_PCH_HEADERS
  <algorithm> <array> <cmath> <functional> <map> <memory> <string> <string_view> <unordered_map> <vector>
  <glm/glm.hpp> <glm/gtc/quaternion.hpp> <spdlog/spdlog.h> <nlohmann/json.hpp>)
target_precompile_headers(stompline_platform PRIVATE ${WEB_PCH_HEADERS})
target_precompile_headers(stompline_game REUSE_FROM stompline_platform)

file(GLOB APP_COMMON_SOURCES CONFIGURE_DEPENDS src/app/*.cpp src/app/bot/*.cpp)
list(FILTER APP_COMMON_SOURCES EXCLUDE REGEX ".*/main\\.cpp$")
file(GLOB_RECURSE APP_RENDER_SOURCES CONFIGURE_DEPENDS src/app/render/*.cpp)
file(GLOB_RECURSE APP_WEB_SOURCES CONFIGURE_DEPENDS src/app/web/*.cpp)
add_executable(stompline ${APP_COMMON_SOURCES} ${APP_RENDER_SOURCES} ${APP_WEB_SOURCES})
target_include_directories(stompline PRIVATE /usr/include/stb)
target_compile_definitions(stompline PRIVATE STOMPLINE_CONTENT_DIR="/content")
# Components register themselves from static initialisers: keep every object of the libraries.
target_link_libraries(stompline PRIVATE -Wl,--whole-archive stompline_game stompline_platform -Wl,--no-whole-archive web_bullet)

set(WEB_PAGE_DIR "${CMAKE_BINARY_DIR}/page")
set(WEB_FONT_DIR /usr/share/fonts/truetype/dejavu)
# The fonts cut down to the letters the game can show (a tenth of their size): most of the download
# was the two whole fonts.
set(WEB_FONT_CUT_DIR "${CMAKE_BINARY_DIR}/fonts")
set(WEB_FONTS "${WEB_FONT_CUT_DIR}/DejaVuSans.ttf" "${WEB_FONT_CUT_DIR}/DejaVuSans-Bold.ttf")
add_custom_command(OUTPUT ${WEB_FONTS}
  COMMAND python3 "${CMAKE_SOURCE_DIR}/scripts/web_fonts.py" --out "${WEB_FONT_CUT_DIR}"
          "${WEB_FONT_DIR}/DejaVuSans.ttf" "${WEB_FONT_DIR}/DejaVuSans-Bold.ttf"
  DEPENDS "${CMAKE_SOURCE_DIR}/scripts/web_fonts.py" "${WEB_FONT_DIR}/DejaVuSans.ttf" "${WEB_FONT_DIR}/DejaVuSans-Bold.ttf"
  COMMENT "Cutting the page's fonts down")
add_custom_target(web_fonts DEPENDS ${WEB_FONTS})
add_dependencies(stompline web_fonts)
set_target_properties(stompline PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${WEB_PAGE_DIR}" SUFFIX ".js")
target_link_options(stompline PRIVATE
  # The link's own optimiser (wasm-opt) for size; the code itself is compiled for speed.
  -Oz
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web -sEXIT_RUNTIME=0
  "-sEXPORTED_FUNCTIONS=['_main','_stompline_trace','_stompline_frame','_stompline_hold','_stompline_drawn','_stompline_flush','_stompline_hidden','_stompline_time','_stompline_ui','_stompline_stats']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall','UTF8ToString','ENV']"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${WEB_FONT_CUT_DIR}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${WEB_FONT_CUT_DIR}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf")
# The content is packed at link time: a changed scene must relink.
file(GLOB_RECURSE WEB_CONTENT_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*")
set_property(TARGET stompline APPEND PROPERTY LINK_DEPENDS ${WEB_CONTENT_FILES} ${WEB_FONTS})

# Our own page (Emscripten's HTML output is not used): the page, its manifest and icons, the service
# worker that keeps this version for offline play, and the compressed copies the server sends.
set(WEB_PAGE_SOURCES index.html sw.js manifest.webmanifest)
list(TRANSFORM WEB_PAGE_SOURCES PREPEND "${CMAKE_SOURCE_DIR}/src/app/web/page/")
set_property(TARGET stompline APPEND PROPERTY LINK_DEPENDS ${WEB_PAGE_SOURCES}
  "${CMAKE_SOURCE_DIR}/scripts/web_pack.py" "${CMAKE_SOURCE_DIR}/scripts/web_icons.py")
add_custom_command(TARGET stompline POST_BUILD
  COMMAND python3 "${CMAKE_SOURCE_DIR}/scripts/web_pack.py" --page "${WEB_PAGE_DIR}" --source "${CMAKE_SOURCE_DIR}/src/app/web/page")

# The headless runner on node, with the page's compiler and C library: `stompline_node` runs the
# same arguments as the desktop's `stompline --headless`, so the two builds' traces can be set side
# by side without a browser. Built only when asked for.
add_executable(stompline_node EXCLUDE_FROM_ALL ${APP_COMMON_SOURCES} src/app/main.cpp)
target_compile_definitions(stompline_node PRIVATE STOMPLINE_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
target_link_libraries(stompline_node PRIVATE -Wl,--whole-archive stompline_game stompline_platform -Wl,--no-whole-archive web_bullet)
set_target_properties(stompline_node PROPERTIES SUFFIX ".js")
target_link_options(stompline_node PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
  -sWASM_ASYNC_COMPILATION=0
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/src/app/web/node-env.js")

# The web page's build, configured with emcmake (./web.sh): the game and the shared platform in
# WebAssembly, the page's backend, and the page. No SDL and no libpng: the browser shows the
# screen, reads the keys and makes pictures itself.

# The glyph table is made by the host's own compiler, since what emcc makes runs only in a page.
find_program(TUNDO_HOST_CXX NAMES c++ g++ clang++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
if(NOT EXISTS "${TUNDO_CONSOLE_FONT}")
  message(FATAL_ERROR "Console font ${TUNDO_CONSOLE_FONT} not found (Debian package console-setup-linux)")
endif()
set(font_tool "${CMAKE_BINARY_DIR}/generated/font_table")
set(font_psf "${CMAKE_BINARY_DIR}/generated/console_font.psf")
set(font_cpp "${CMAKE_BINARY_DIR}/generated/console_font.cpp")
add_custom_command(
  OUTPUT "${font_tool}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/generated"
  COMMAND "${TUNDO_HOST_CXX}" -std=c++20 -O1 -o "${font_tool}" "${CMAKE_SOURCE_DIR}/tools/font_table.cpp"
  DEPENDS "${CMAKE_SOURCE_DIR}/tools/font_table.cpp"
  VERBATIM)
add_custom_command(
  OUTPUT "${font_cpp}"
  COMMAND sh -c "gzip -dc '${TUNDO_CONSOLE_FONT}' > '${font_psf}'"
  COMMAND "${font_tool}" "${font_psf}" "${font_cpp}"
  DEPENDS "${font_tool}" "${TUNDO_CONSOLE_FONT}"
  VERBATIM)
# One target makes the table, since both the program and the icon tool are built from it and
# each would otherwise make it at once in a parallel build.
add_custom_target(tundo_font_table DEPENDS "${font_cpp}")

# Every player fetches the page: a release build is made for size, across the whole program at
# link time too, where emcc passes -Oz on to binaryen's wasm-opt after its Asyncify pass; and
# wasm-opt -Oz once more on what that gives, which finds a little more. It plays no slower for
# it (docs/figures.md).
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -flto -DNDEBUG")
find_program(TUNDO_WASM_OPT wasm-opt REQUIRED)

add_compile_options(-Wall -Wextra -Wpedantic)
if(TUNDO_WERROR)
  add_compile_options(-Werror)
endif()

# The site: every file the page is served as, and nothing else, in a folder of its own
# (build-web/site/), which a web server serves as it is.
set(site "${CMAKE_BINARY_DIR}/site")

# The same sources as the desktop's, less the window and the PNG writer, plus the page's own.
file(GLOB_RECURSE core_sources CONFIGURE_DEPENDS
  platform/*.cpp game/*.cpp field/*.cpp play/*.cpp stages/*.cpp store/*.cpp help/*.cpp flow/*.cpp)
list(FILTER core_sources EXCLUDE REGEX "_test\\.cpp$")
list(FILTER core_sources EXCLUDE REGEX "/platform/sdl/")
list(FILTER core_sources EXCLUDE REGEX "/platform/(png_file|png_encoder|modules|screenshot)\\.cpp$")
# The data folder's lock and its sync are the page's own (platform/web/page_file_lock.cpp and
# page_folder_sync.cpp): the browser's lock and its storage.
list(FILTER core_sources EXCLUDE REGEX "/platform/(file_lock|folder_sync)\\.cpp$")
add_executable(tundo ${core_sources} "${font_cpp}" app/web_main.cpp
  app/run_on_backend.cpp app/time_of_day.cpp app/recordings.cpp)
target_include_directories(tundo PRIVATE "${CMAKE_SOURCE_DIR}")
set_target_properties(tundo PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${site}")
target_compile_definitions(tundo PRIVATE TUNDO_VERSION="${PROJECT_VERSION}")
add_dependencies(tundo tundo_font_table)
# The game's waits block, as on the desktop; Asyncify lets the page's backend hand control back
# to the browser in the middle of them. It instruments every function that may reach a sleep,
# which is all of the game, since every operation may call the backend: the program is some 75 %
# larger for it. A sleep keeps the live locals of the whole call stack; the game plays with
# 4 KiB, so 16 KiB leaves room. The page lays the game's files and calls main itself; it keeps
# them in the browser's storage itself too (web/tundo_files.js), one file at a time.
target_link_options(tundo PRIVATE
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=16384
  -sENVIRONMENT=web
  -sEXIT_RUNTIME=1
  -sINVOKE_RUN=0
  -sFORCE_FILESYSTEM=1
  -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=[_main,_malloc,_free]
  -sEXPORTED_RUNTIME_METHODS=[FS,callMain,UTF8ToString])
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  add_custom_command(TARGET tundo POST_BUILD
    COMMAND "${TUNDO_WASM_OPT}" -Oz "${site}/tundo.wasm" -o "${site}/tundo.wasm"
    VERBATIM)
endif()

# The page's icon, drawn as the desktop's is, by the host's own build of the icon tool with the
# shared platform, and of the PNG writer's module beside it; the page itself has no PNG writer.
file(GLOB icon_tool_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/platform/*.cpp")
list(FILTER icon_tool_sources EXCLUDE REGEX "/platform/png_encoder\\.cpp$")
foreach(source tools/make_icon.cpp platform/headless/script.cpp platform/headless/recording_format.cpp
    field/red_palette.cpp)
  list(APPEND icon_tool_sources "${CMAKE_SOURCE_DIR}/${source}")
endforeach()
set(icon_tool "${CMAKE_BINARY_DIR}/generated/make_icon")
set(png_module "${CMAKE_BINARY_DIR}/generated/tundo-png.so")
add_custom_command(
  OUTPUT "${png_module}"
  COMMAND "${TUNDO_HOST_CXX}" -std=c++20 -O1 -shared -fPIC "-I${CMAKE_SOURCE_DIR}"
    -o "${png_module}" "${CMAKE_SOURCE_DIR}/platform/png_encoder.cpp" -lpng
  DEPENDS "${CMAKE_SOURCE_DIR}/platform/png_encoder.cpp"
  VERBATIM)
add_custom_command(
  OUTPUT "${icon_tool}"
  COMMAND "${TUNDO_HOST_CXX}" -std=c++20 -O1 "-I${CMAKE_SOURCE_DIR}"
    "-DTUNDO_INSTALLED_MODULES=\".\"" -o "${icon_tool}" ${icon_tool_sources} "${font_cpp}"
  DEPENDS ${icon_tool_sources} "${font_cpp}" "${png_module}"
  VERBATIM)
set(icon_sizes 16 32 48 64 128 256)
set(icon_files)
foreach(size IN LISTS icon_sizes)
  list(APPEND icon_files "${site}/icons/${size}x${size}/tundo.png")
endforeach()
add_custom_command(
  OUTPUT ${icon_files}
  COMMAND "${icon_tool}" "${site}/icons" ${icon_sizes}
  DEPENDS "${icon_tool}"
  VERBATIM)
add_custom_target(tundo_page_icons ALL DEPENDS ${icon_files})
add_dependencies(tundo_page_icons tundo_font_table)

# The page beside the program.
foreach(page_file index.html tundo_files.js tundo_page.js)
  configure_file("${CMAKE_SOURCE_DIR}/web/${page_file}" "${site}/${page_file}" COPYONLY)
endforeach()

# The number forms' tests compiled to WebAssembly and run by Node.js (scripts/web_tests.sh), so
# that the page's library is shown to give the desktop's number texts. Built only on demand
# (tundo_web_tests), with GoogleTest from Debian's sources (libgtest-dev); the page's files stay
# as they are.
set(TUNDO_GTEST_SOURCE "/usr/src/googletest/googletest" CACHE PATH
    "GoogleTest's sources, built with emcc for the web build's tests")
if(EXISTS "${TUNDO_GTEST_SOURCE}/src/gtest-all.cc")
  add_library(web_gtest STATIC EXCLUDE_FROM_ALL
    "${TUNDO_GTEST_SOURCE}/src/gtest-all.cc" "${TUNDO_GTEST_SOURCE}/src/gtest_main.cc")
  target_include_directories(web_gtest PRIVATE "${TUNDO_GTEST_SOURCE}")
  target_include_directories(web_gtest SYSTEM PUBLIC "${TUNDO_GTEST_SOURCE}/include")
  # No threads in a program for Node.js.
  target_compile_definitions(web_gtest PUBLIC GTEST_HAS_PTHREAD=0)
  add_executable(tundo_web_number_tests EXCLUDE_FROM_ALL
    tests/number_forms_test.cpp tests/format_number_test.cpp tests/json_text_test.cpp
    tests/data_lines_test.cpp tests/number_library_test.cpp
    platform/number_form.cpp platform/json_text.cpp platform/shortest_text.cpp
    platform/exact_decimal.cpp platform/binary_parts.cpp platform/read_decimal.cpp
    platform/line_item.cpp store/data_lines.cpp)
  target_include_directories(tundo_web_number_tests PRIVATE "${CMAKE_SOURCE_DIR}")
  target_link_libraries(tundo_web_number_tests PRIVATE web_gtest)
  # The exit status is the tests' result. The program is read in at once: this Emscripten would
  # fetch it, which today's Node.js does only from a URL, not from a file's path.
  target_link_options(tundo_web_number_tests PRIVATE
    -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sWASM_ASYNC_COMPILATION=0)
  # The page, its icons and the tests in one build, the one's files compiled beside the other's.
  add_custom_target(tundo_web_tests)
  add_dependencies(tundo_web_tests tundo tundo_page_icons tundo_web_number_tests)
endif()

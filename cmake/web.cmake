# The web page's build, configured with emcmake (./web.sh): the game and the machine in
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
# The page's scripts, Emscripten's among them, are made smaller by Debian's terser, which
# finds its own modules only where NODE_PATH names their folder.
find_program(TUNDO_TERSER terser REQUIRED)
find_path(TUNDO_NODE_MODULES commander/package.json PATHS /usr/share/nodejs /usr/lib/nodejs
  REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(terser ${CMAKE_COMMAND} -E env "NODE_PATH=${TUNDO_NODE_MODULES}" "${TUNDO_TERSER}"
  --compress --ecma 2020)

add_compile_options(-Wall -Wextra -Wpedantic)
if(TUNDO_WERROR)
  add_compile_options(-Werror)
endif()

# The site: every file the page is served as, and nothing else, in a folder of its own
# (build-web/site/), which a web server serves as it is.
set(site "${CMAKE_BINARY_DIR}/site")

# The same sources as the desktop's, less the window and the PNG writer, plus the page's own.
file(GLOB_RECURSE core_sources CONFIGURE_DEPENDS
  numbers/*.cpp machine/*.cpp hosts/*.cpp game/*.cpp field/*.cpp play/*.cpp stages/*.cpp store/*.cpp help/*.cpp flow/*.cpp)
list(FILTER core_sources EXCLUDE REGEX "_test\\.cpp$")
list(FILTER core_sources EXCLUDE REGEX "/hosts/sdl/")
list(FILTER core_sources EXCLUDE REGEX "/hosts/(png_file|png_encoder|modules|screenshot)\\.cpp$")
# The data folder's lock and its sync are the page's own (hosts/web/page_file_lock.cpp and
# page_folder_sync.cpp): the browser's lock and its storage.
list(FILTER core_sources EXCLUDE REGEX "/machine/(file_lock|folder_sync)\\.cpp$")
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
# The C++ library's streams and locales, its file system paths and the C library's formatting
# never reach a sleep, but call through function pointers, which Asyncify takes for ones that
# might: it is told they do not, which leaves the program some 17 KB smaller through gzip.
set(never_sleeps
  "std::__2::basic_ios*" "std::__2::basic_istream*" "std::__2::basic_ostream*"
  "std::__2::basic_streambuf*" "std::__2::basic_stringbuf*" "std::__2::basic_filebuf*"
  "std::__2::basic_istringstream*" "std::__2::basic_ofstream*" "std::__2::ios_base*"
  "std::__2::__stdinbuf*" "std::__2::__stdoutbuf*" "std::__2::locale*" "std::__2::ctype*"
  "std::__2::codecvt*" "std::__2::collate*" "std::__2::messages*" "std::__2::num_*"
  "std::__2::__num_*" "std::__2::numpunct*" "std::__2::money_*" "std::__2::__money_*"
  "std::__2::moneypunct*" "std::__2::time_*" "std::__2::__time_*" "std::__2::__fs::*"
  printf_core vsnprintf vsscanf __floatscan fmt_fp __shgetc __uflow __toread __towrite
  __fwritex fwrite fflush "__stdio_*" sn_write string_read)
list(JOIN never_sleeps "\",\"" never_sleeps)
# Only the parts of Module the page gives (web/tundo_page.js) are looked for in it; the browsers
# the page runs in all have TextDecoder; and emmalloc is a smaller allocator than dlmalloc, for a
# program that allocates little while it plays.
# The game neither throws nor asks a type at run time, and the page catches no exception (a throw
# ends it either way): without their tables the program is 3.5 KB smaller through gzip.
target_compile_options(tundo PRIVATE -fno-exceptions -fno-rtti)
target_link_options(tundo PRIVATE
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=16384
  "-sASYNCIFY_REMOVE=[\"${never_sleeps}\"]"
  -sINCOMING_MODULE_JS_API=[canvas,print,printErr,onRuntimeInitialized,onExit,onAbort,wasmBinary]
  -sTEXTDECODER=2
  -sMALLOC=emmalloc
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
    # Emscripten's script keeps its names at the top level, which only its own code and the
    # program use, but for Module, which the page fills in before it.
    COMMAND ${terser} "${site}/tundo.js" --toplevel --mangle reserved=[Module]
      -o "${site}/tundo.js"
    VERBATIM)
endif()

# The page's icon, drawn as the desktop's is, by the host's own build of the icon tool with the
# machine, and of the PNG writer's module beside it; the page itself has no PNG writer.
file(GLOB icon_tool_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/numbers/*.cpp"
  "${CMAKE_SOURCE_DIR}/machine/*.cpp" "${CMAKE_SOURCE_DIR}/hosts/*.cpp")
list(FILTER icon_tool_sources EXCLUDE REGEX "/hosts/png_encoder\\.cpp$")
foreach(source tools/make_icon.cpp hosts/scripts/script.cpp hosts/scripts/recording_format.cpp
    field/red_palette.cpp)
  list(APPEND icon_tool_sources "${CMAKE_SOURCE_DIR}/${source}")
endforeach()
set(icon_tool "${CMAKE_BINARY_DIR}/generated/make_icon")
set(png_module "${CMAKE_BINARY_DIR}/generated/tundo-png.so")
add_custom_command(
  OUTPUT "${png_module}"
  COMMAND "${TUNDO_HOST_CXX}" -std=c++20 -O1 -shared -fPIC "-I${CMAKE_SOURCE_DIR}"
    -o "${png_module}" "${CMAKE_SOURCE_DIR}/hosts/png_encoder.cpp" -lpng
  DEPENDS "${CMAKE_SOURCE_DIR}/hosts/png_encoder.cpp"
  VERBATIM)
add_custom_command(
  OUTPUT "${icon_tool}"
  COMMAND "${TUNDO_HOST_CXX}" -std=c++20 -O1 "-I${CMAKE_SOURCE_DIR}"
    "-DTUNDO_INSTALLED_MODULES=\".\"" -o "${icon_tool}" ${icon_tool_sources} "${font_cpp}"
  DEPENDS ${icon_tool_sources} "${font_cpp}" "${png_module}"
  VERBATIM)
# The tab's icons, and those a phone's home screen and its launcher take (192 and 512, and a
# maskable one that a launcher may cut to its own shape) for the page installed as an app.
set(icon_sizes 16 32 48 192 256 512 512-maskable)
set(icon_files)
foreach(size IN LISTS icon_sizes)
  string(REPLACE "-maskable" "" pixels "${size}")
  set(name tundo.png)
  if(size MATCHES "-maskable$")
    set(name tundo-maskable.png)
  endif()
  list(APPEND icon_files "${site}/icons/${pixels}x${pixels}/${name}")
endforeach()
add_custom_command(
  OUTPUT ${icon_files}
  COMMAND "${icon_tool}" "${site}/icons" ${icon_sizes}
  DEPENDS "${icon_tool}"
  VERBATIM)
add_custom_target(tundo_page_icons ALL DEPENDS ${icon_files})
add_dependencies(tundo_page_icons tundo_font_table)

# The page beside the program, its scripts made smaller, and its manifest, which lets a browser
# install it as an app.
set(page_scripts)
foreach(script tundo_files.js tundo_touch.js tundo_page.js)
  add_custom_command(
    OUTPUT "${site}/${script}"
    COMMAND ${terser} "${CMAKE_SOURCE_DIR}/web/${script}" --mangle -o "${site}/${script}"
    DEPENDS "${CMAKE_SOURCE_DIR}/web/${script}"
    VERBATIM)
  list(APPEND page_scripts "${site}/${script}")
endforeach()
add_custom_target(tundo_page_scripts ALL DEPENDS ${page_scripts})
configure_file("${CMAKE_SOURCE_DIR}/web/manifest.webmanifest" "${site}/manifest.webmanifest"
  COPYONLY)

# The game's files a first visit starts from, listed in files/index.json: none, or those of
# the folder ./web.sh --build --files DIR names. Laid afresh at every build, as the folder's
# files may have changed.
set(TUNDO_SITE_FILES "" CACHE PATH "A folder whose tundott.dat and tundo44.fil a first visit starts from")
add_custom_target(tundo_site_files ALL
  COMMAND ${CMAKE_COMMAND} "-DFROM=${TUNDO_SITE_FILES}" "-DTO=${site}/files"
    -P "${CMAKE_SOURCE_DIR}/cmake/site_files.cmake"
  VERBATIM)

# Last, the page and its service worker stamped with one build id drawn from every file of the
# site, the worker given each file's digest (cmake/site_stamp.cmake): a new build is a new set,
# taken whole.
string(REPLACE ";" "|" terser_command "${terser}")
add_custom_target(tundo_site ALL
  COMMAND ${CMAKE_COMMAND} "-DSITE=${site}" "-DWEB=${CMAKE_SOURCE_DIR}/web"
    "-DTERSER=${terser_command}" -P "${CMAKE_SOURCE_DIR}/cmake/site_stamp.cmake"
  DEPENDS "${CMAKE_SOURCE_DIR}/web/index.html" "${CMAKE_SOURCE_DIR}/web/tundo_worker.js"
  VERBATIM)
add_dependencies(tundo_site tundo tundo_page_icons tundo_page_scripts tundo_site_files)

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
    numbers/number_form.cpp numbers/json_text.cpp numbers/shortest_text.cpp
    numbers/exact_decimal.cpp numbers/binary_parts.cpp numbers/read_decimal.cpp
    machine/line_item.cpp store/data_lines.cpp)
  target_include_directories(tundo_web_number_tests PRIVATE "${CMAKE_SOURCE_DIR}")
  target_link_libraries(tundo_web_number_tests PRIVATE web_gtest)
  # The exit status is the tests' result. The program is read in at once: this Emscripten would
  # fetch it, which today's Node.js does only from a URL, not from a file's path.
  target_link_options(tundo_web_number_tests PRIVATE
    -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sWASM_ASYNC_COMPILATION=0)
  # The page, its icons and the tests in one build, the one's files compiled beside the other's.
  add_custom_target(tundo_web_tests)
  add_dependencies(tundo_web_tests tundo_site tundo_web_number_tests)
endif()

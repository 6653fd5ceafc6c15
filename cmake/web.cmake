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

add_compile_options(-Wall -Wextra -Wpedantic)
if(TUNDO_WERROR)
  add_compile_options(-Werror)
endif()

# The same sources as the desktop's, less the window and the PNG writer, plus the page's own.
file(GLOB_RECURSE core_sources CONFIGURE_DEPENDS
  platform/*.cpp game/*.cpp field/*.cpp play/*.cpp stages/*.cpp store/*.cpp help/*.cpp flow/*.cpp)
list(FILTER core_sources EXCLUDE REGEX "_test\\.cpp$")
list(FILTER core_sources EXCLUDE REGEX "/platform/sdl/")
list(FILTER core_sources EXCLUDE REGEX "/platform/(png_file|screenshot)\\.cpp$")
add_executable(tundo ${core_sources} "${font_cpp}" app/web_main.cpp
  app/run_on_backend.cpp app/time_of_day.cpp)
target_include_directories(tundo PRIVATE "${CMAKE_SOURCE_DIR}")
add_dependencies(tundo tundo_font_table)
# The game's waits block, as on the desktop; Asyncify lets the page's backend hand control back
# to the browser in the middle of them. It instruments every function that may reach a sleep,
# which is all of the game, since every operation may call the backend: the program is some 75 %
# larger for it. A sleep keeps the live locals of the whole call stack; the game plays with
# 4 KiB, so 16 KiB leaves room. The page lays the game's files and calls main itself.
target_link_options(tundo PRIVATE
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=16384
  -sENVIRONMENT=web
  -sEXIT_RUNTIME=1
  -sINVOKE_RUN=0
  -sFORCE_FILESYSTEM=1
  -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_RUNTIME_METHODS=[FS,callMain]
  -lidbfs.js)

# The page's icon, drawn as the desktop's is, by the host's own build of the icon tool with the
# shared platform and libpng; the page itself has no PNG writer.
file(GLOB icon_tool_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/platform/*.cpp")
foreach(source tools/make_icon.cpp platform/headless/script.cpp field/red_palette.cpp)
  list(APPEND icon_tool_sources "${CMAKE_SOURCE_DIR}/${source}")
endforeach()
set(icon_tool "${CMAKE_BINARY_DIR}/generated/make_icon")
add_custom_command(
  OUTPUT "${icon_tool}"
  COMMAND "${TUNDO_HOST_CXX}" -std=c++20 -O1 "-I${CMAKE_SOURCE_DIR}" -o "${icon_tool}"
    ${icon_tool_sources} "${font_cpp}" -lpng
  DEPENDS ${icon_tool_sources} "${font_cpp}"
  VERBATIM)
set(icon_sizes 16 32 48 64 128 256)
set(icon_files)
foreach(size IN LISTS icon_sizes)
  list(APPEND icon_files "${CMAKE_BINARY_DIR}/icons/${size}x${size}/tundo.png")
endforeach()
add_custom_command(
  OUTPUT ${icon_files}
  COMMAND "${icon_tool}" "${CMAKE_BINARY_DIR}/icons" ${icon_sizes}
  DEPENDS "${icon_tool}"
  VERBATIM)
add_custom_target(tundo_page_icons ALL DEPENDS ${icon_files})
add_dependencies(tundo_page_icons tundo_font_table)

# The page beside the program.
foreach(page_file index.html tundo_page.js)
  configure_file("${CMAKE_SOURCE_DIR}/web/${page_file}" "${CMAKE_BINARY_DIR}/${page_file}" COPYONLY)
endforeach()

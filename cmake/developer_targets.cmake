# What only developers build: the tests and the programs they run, the benchmarks, the
# window's figures and the bot. Included where GoogleTest and Google Benchmark are found.

# A small program of the tests' own, run through the same launcher as the game.
add_executable(tundo_demo tests/demo/demo_main.cpp tests/demo/demo_program.cpp)
tundo_launcher(tundo_demo)

# One level of play with a player set up by the test, run through the same launcher.
add_executable(tundo_level tests/level_harness/level_main.cpp)
tundo_launcher(tundo_level)

# One store operation of the game, for the tests that kill it halfway or give it a full disk.
add_executable(tundo_store_harness tests/store_harness/store_main.cpp)
tundo_launcher(tundo_store_harness)

enable_testing()
include(GoogleTest)
file(GLOB test_sources CONFIGURE_DEPENDS tests/*.cpp hosts/sdl/*_test.cpp)
add_executable(tundo_tests ${test_sources})
# The tests link the window in, and read PNGs back with libpng.
target_link_libraries(tundo_tests PRIVATE tundo_launch tundo_window PNG::PNG GTest::gtest_main)
target_compile_definitions(tundo_tests PRIVATE
  TUNDO_EXE="$<TARGET_FILE:tundo>" TUNDO_DEMO_EXE="$<TARGET_FILE:tundo_demo>"
  TUNDO_LEVEL_EXE="$<TARGET_FILE:tundo_level>"
  TUNDO_STORE_EXE="$<TARGET_FILE:tundo_store_harness>"
  TUNDO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TUNDO_BINARY_DIR="${CMAKE_BINARY_DIR}"
  TUNDO_CMAKE="${CMAKE_COMMAND}" TUNDO_VERSION="${PROJECT_VERSION}")
add_dependencies(tundo_tests tundo tundo_demo tundo_level tundo_icons tundo_png_module)
add_dependencies(tundo_tests tundo_store_harness)
# LeakSanitizer, in the sanitizer build, passes over what system libraries keep to the end, in the
# tests and in the programs they run.
gtest_discover_tests(tundo_tests DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy"
  ENVIRONMENT_MODIFICATION
  "LSAN_OPTIONS=set:suppressions=${CMAKE_SOURCE_DIR}/tests/lsan_suppressions.txt")

file(GLOB bench_sources CONFIGURE_DEPENDS bench/*.cpp)
add_executable(tundo_bench ${bench_sources})
target_link_libraries(tundo_bench PRIVATE tundo_core benchmark::benchmark_main)
target_compile_definitions(tundo_bench PRIVATE TUNDO_DEMO_EXE="$<TARGET_FILE:tundo_demo>"
  TUNDO_LEVEL_EXE="$<TARGET_FILE:tundo_level>")
add_dependencies(tundo_bench tundo_demo tundo_level)

# The benchmarks' runs of the real game, and the window's figures that take a minute to measure:
# drift against the wall clock, CPU while waiting, peak memory.
target_compile_definitions(tundo_bench PRIVATE TUNDO_EXE="$<TARGET_FILE:tundo>")
add_dependencies(tundo_bench tundo)
add_executable(tundo_figures bench/figures/window_figures.cpp bench/figures/peer.cpp
  tests/xvfb.cpp bench/game_runs.cpp
  bench/child_run.cpp)
target_include_directories(tundo_figures PRIVATE "${CMAKE_SOURCE_DIR}")
target_compile_definitions(tundo_figures PRIVATE TUNDO_EXE="$<TARGET_FILE:tundo>")
target_link_libraries(tundo_figures PRIVATE tundo_core)
add_dependencies(tundo_figures tundo)
# The figures' own test: that they end, and leave the user's folders alone.
target_compile_definitions(tundo_tests PRIVATE TUNDO_FIGURES_EXE="$<TARGET_FILE:tundo_figures>")
add_dependencies(tundo_tests tundo_figures)

# A bot that plays whole games through the real executable, headless, steering by the field it
# reads back at every stop; the tests run short games of it, README's "The bot" a long one.
file(GLOB bot_sources CONFIGURE_DEPENDS tests/bot/*.cpp)
add_executable(tundo_bot ${bot_sources})
# Its reading of the game's state is tested on its own as well.
target_sources(tundo_tests PRIVATE tests/bot/json.cpp tests/bot/observation.cpp)
target_compile_definitions(tundo_tests PRIVATE TUNDO_BOT_EXE="$<TARGET_FILE:tundo_bot>")
add_dependencies(tundo_tests tundo_bot)

# The hall's tests, where the hall is built; the install tests find it installed beside the game.
if(TARGET tundo-hall)
  include(hall/tests/tests.cmake)
  target_compile_definitions(tundo_tests PRIVATE TUNDO_HALL_BUILT)
  add_dependencies(tundo_tests tundo-hall tundo_hall_docs)
endif()

# The hall's tests, against real tundo-hall and tundo processes, a real SQLite file and a real
# PostgreSQL server of their own (hall/tests/postgres_server.h). Included with the developers'
# targets, where the hall is built.
file(GLOB hall_test_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*_test.cpp")
add_executable(tundo_hall_tests ${hall_test_sources}
  "${CMAKE_CURRENT_LIST_DIR}/hall_harness.cpp" "${CMAKE_CURRENT_LIST_DIR}/postgres_server.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/test_postgres.cpp" "${CMAKE_CURRENT_LIST_DIR}/recordings.cpp")
target_link_libraries(tundo_hall_tests PRIVATE tundo_hall_core GTest::gtest_main)
target_compile_definitions(tundo_hall_tests PRIVATE
  TUNDO_EXE="$<TARGET_FILE:tundo>" TUNDO_HALL_EXE="$<TARGET_FILE:tundo-hall>"
  TUNDO_BOT_EXE="$<TARGET_FILE:tundo_bot>" TUNDO_DEMO_EXE="$<TARGET_FILE:tundo_demo>"
  TUNDO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  TUNDO_BINARY_DIR="${CMAKE_BINARY_DIR}" TUNDO_VERSION="${PROJECT_VERSION}")
if(TUNDO_SANITIZE MATCHES "address")
  target_compile_definitions(tundo_hall_tests PRIVATE TUNDO_HALL_SANITIZED)
endif()
add_dependencies(tundo_hall_tests tundo tundo-hall tundo_bot)
gtest_discover_tests(tundo_hall_tests DISCOVERY_TIMEOUT 60 TEST_PREFIX "Hall."
  PROPERTIES TIMEOUT 900)

# The hall's figures (docs/figures.md): the submission's latency with many clients at once and
# the runs a worker verifies a second, on SQLite and on PostgreSQL side by side.
add_executable(tundo_hall_figures "${CMAKE_CURRENT_LIST_DIR}/../bench/hall_figures.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/hall_harness.cpp" "${CMAKE_CURRENT_LIST_DIR}/postgres_server.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/recordings.cpp")
target_link_libraries(tundo_hall_figures PRIVATE tundo_hall_core GTest::gtest)
target_compile_definitions(tundo_hall_figures PRIVATE
  TUNDO_EXE="$<TARGET_FILE:tundo>" TUNDO_HALL_EXE="$<TARGET_FILE:tundo-hall>"
  TUNDO_BOT_EXE="$<TARGET_FILE:tundo_bot>" TUNDO_DEMO_EXE="$<TARGET_FILE:tundo_demo>"
  TUNDO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TUNDO_BINARY_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tundo_hall_figures tundo tundo-hall tundo_bot)

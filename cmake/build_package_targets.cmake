# Run by cpack before it installs into its staging folder: builds the targets the package holds.
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${CPACK_TUNDO_BUILD_DIR}" --parallel ${cores}
                        --target ${CPACK_TUNDO_TARGETS} COMMAND_ERROR_IS_FATAL ANY)

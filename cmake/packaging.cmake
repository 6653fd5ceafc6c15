# What is installed, and the Debian package made of it by `cpack -G DEB` in the build folder.
# Only the game itself is installed: the executable and its two modules, its desktop entry and
# AppStream metainfo, its icons, its manual page, its copyright and changelog. None of it needs
# the tests' targets.

include(GNUInstallDirs)
set(tundo_app_id io.github.tundo.Tundo)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME game)
# Debian keeps games in /usr/games; an install of one's own puts it with other commands, in bin/
# under the prefix, which is on the PATH as ~/.local/bin and /usr/local/bin are.
install(TARGETS tundo RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT command)
install(TARGETS tundo RUNTIME DESTINATION games COMPONENT debian EXCLUDE_FROM_ALL)
# The window's and the PNG writer's modules, which the executable opens from there.
install(TARGETS tundo_window_module tundo_png_module LIBRARY DESTINATION "${tundo_module_dir}")
# A stripped install (`cmake --install --strip`, and cpack's) strips as Debian does: the
# compiler's notes in .comment go with the symbols and the debug information, from the
# executable and its modules alike.
function(tundo_strip_comment file component)
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${file}\" COMMAND_ERROR_IS_FATAL ANY)
endif()" COMPONENT ${component} ${ARGN})
endfunction()
tundo_strip_comment("${CMAKE_INSTALL_BINDIR}/tundo" command)
tundo_strip_comment("games/tundo" debian EXCLUDE_FROM_ALL)
foreach(module IN ITEMS tundo_window_module tundo_png_module)
  tundo_strip_comment("${tundo_module_dir}/$<TARGET_FILE_NAME:${module}>" game)
endforeach()
install(FILES "${PROJECT_SOURCE_DIR}/data/${tundo_app_id}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${PROJECT_SOURCE_DIR}/data/${tundo_app_id}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
foreach(size IN LISTS icon_sizes)
  install(FILES "${icon_dir}/${size}x${size}/tundo.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()

# The manual page and the changelog go gzipped as Debian has them, without name or time stamp so
# that the same text always makes the same bytes.
set(doc_dir "${CMAKE_BINARY_DIR}/doc")
set(manual_gz "${doc_dir}/tundo.6.gz")
set(changelog_gz "${doc_dir}/changelog.gz")
configure_file(cmake/changelog.in "${doc_dir}/changelog" @ONLY)
add_custom_command(
  OUTPUT "${manual_gz}"
  COMMAND sh -c "gzip -9n < '${PROJECT_SOURCE_DIR}/data/tundo.6' > '${manual_gz}'"
  DEPENDS "${PROJECT_SOURCE_DIR}/data/tundo.6"
  VERBATIM)
add_custom_command(
  OUTPUT "${changelog_gz}"
  COMMAND sh -c "gzip -9n < '${doc_dir}/changelog' > '${changelog_gz}'"
  DEPENDS "${doc_dir}/changelog"
  VERBATIM)
add_custom_target(tundo_docs ALL DEPENDS "${manual_gz}" "${changelog_gz}")
# The install tests install the build folder.
if(TARGET tundo_tests)
  add_dependencies(tundo_tests tundo_docs)
endif()
install(FILES "${manual_gz}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES "${PROJECT_SOURCE_DIR}/data/copyright" "${changelog_gz}"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")

# cpack builds only what the package holds (cmake/build_package_targets.cmake), not the whole build
# folder, whose other targets a build for play alone has not built and may not have the libraries
# for; so `make install` builds nothing first either, as `cmake --install` never does.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_TUNDO_BUILD_DIR "${CMAKE_BINARY_DIR}")
set(CPACK_TUNDO_TARGETS tundo tundo_icons tundo_docs)
set(CPACK_INSTALL_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/build_package_targets.cmake")

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game debian)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_PACKAGE_NAME tundo)
set(CPACK_PACKAGE_CONTACT "TUNDO developers <tundo@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade maze game: steer the snake into the window")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[
TUNDO re-creates an arcade maze game from the days of 16-colour PC screens.
A yellow snake runs straight ahead until something blocks its head; only then
can it be turned. A level is won by steering it up into the white window in
the top border before the time runs out.

Coloured objects act when struck: some multiply, give time, lose the level,
throw the snake elsewhere, slow it, draw a new field or cut the tail. Hearts,
a top-ten board, saved games, challenge stages, a bonus stage and a warp zone
are all there, with the PC speaker's sound, fullscreen and game controllers.]])
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)

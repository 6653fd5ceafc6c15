# What is installed, and the Debian packages made of it by `cpack -G DEB` in the build folder.
# Only the game itself is installed: the executable and its two modules, its desktop entry and
# AppStream metainfo, its icons, its manual page, its copyright and changelog; and where it is
# built, the hall of fame's server beside it, with its manual page and systemd unit, in a package
# of its own (tundo-hall). None of it needs the tests' targets.

include(GNUInstallDirs)
set(tundo_app_id io.github.tundo.Tundo)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME game)
# Debian keeps games in /usr/games; an install of one's own puts it with other commands, in bin/
# under the prefix, which is on the PATH as ~/.local/bin and /usr/local/bin are.
install(TARGETS tundo RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT command)
install(TARGETS tundo RUNTIME DESTINATION games COMPONENT debian EXCLUDE_FROM_ALL)
if(TARGET tundo-hall)
  install(TARGETS tundo-hall RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT hall_program)
endif()
# The window's, the PNG writer's and --submit's modules, which the executable opens from there.
install(TARGETS tundo_window_module tundo_png_module tundo_submit_module
  LIBRARY DESTINATION "${tundo_module_dir}")
# A stripped install (`cmake --install --strip`, and cpack's) strips as Debian does: the
# compiler's notes in .comment go with the symbols and the debug information, from the
# executables and the modules alike.
function(tundo_strip_comment file component)
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${file}\" COMMAND_ERROR_IS_FATAL ANY)
endif()" COMPONENT ${component} ${ARGN})
endfunction()
tundo_strip_comment("${CMAKE_INSTALL_BINDIR}/tundo" command)
tundo_strip_comment("games/tundo" debian EXCLUDE_FROM_ALL)
foreach(module IN ITEMS tundo_window_module tundo_png_module tundo_submit_module)
  tundo_strip_comment("${tundo_module_dir}/$<TARGET_FILE_NAME:${module}>" game)
endforeach()
if(TARGET tundo-hall)
  tundo_strip_comment("${CMAKE_INSTALL_BINDIR}/tundo-hall" hall_program)
endif()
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
# The hall's manual page, and its copyright and changelog, which are the game's. Its systemd unit
# goes in the Debian package alone, which puts the program where the unit names it
# (/usr/bin/tundo-hall) and the game where the hall finds it (/usr/games/tundo).
if(TARGET tundo-hall)
  set(hall_manual_gz "${doc_dir}/tundo-hall.1.gz")
  add_custom_command(
    OUTPUT "${hall_manual_gz}"
    COMMAND sh -c "gzip -9n < '${PROJECT_SOURCE_DIR}/data/tundo-hall.1' > '${hall_manual_gz}'"
    DEPENDS "${PROJECT_SOURCE_DIR}/data/tundo-hall.1"
    VERBATIM)
  add_custom_target(tundo_hall_docs ALL DEPENDS "${hall_manual_gz}")
  add_dependencies(tundo_hall_docs tundo_docs)
  install(FILES "${hall_manual_gz}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1"
          COMPONENT hall_program)
  install(FILES "${PROJECT_SOURCE_DIR}/data/copyright" "${changelog_gz}"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/tundo-hall" COMPONENT hall_program)
  install(FILES "${PROJECT_SOURCE_DIR}/data/tundo-hall.service"
          DESTINATION /lib/systemd/system COMPONENT hall_debian EXCLUDE_FROM_ALL)
endif()

# cpack builds only what the package holds (cmake/build_package_targets.cmake), not the whole build
# folder, whose other targets a build for play alone has not built and may not have the libraries
# for; so `make install` builds nothing first either, as `cmake --install` never does.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_TUNDO_BUILD_DIR "${CMAKE_BINARY_DIR}")
set(CPACK_TUNDO_TARGETS tundo tundo_icons tundo_docs)
if(TARGET tundo-hall)
  list(APPEND CPACK_TUNDO_TARGETS tundo-hall tundo_hall_docs)
endif()
set(CPACK_INSTALL_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/build_package_targets.cmake")

# One package for each group of components: the game (tundo), and the hall (tundo-hall), which
# needs the game of its very version to verify with.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game debian)
set(CPACK_COMPONENT_GAME_GROUP tundo)
set(CPACK_COMPONENT_DEBIAN_GROUP tundo)
if(TARGET tundo-hall)
  list(APPEND CPACK_COMPONENTS_ALL hall_program hall_debian)
  set(CPACK_COMPONENT_HALL_PROGRAM_GROUP hall)
  set(CPACK_COMPONENT_HALL_DEBIAN_GROUP hall)
endif()
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_PACKAGE_NAME tundo)
set(CPACK_DEBIAN_TUNDO_PACKAGE_NAME tundo)
set(CPACK_DEBIAN_HALL_PACKAGE_NAME tundo-hall)
set(CPACK_PACKAGE_CONTACT "TUNDO developers <tundo@example.org>")
set(CPACK_DEBIAN_TUNDO_DESCRIPTION [[
arcade maze game: steer the snake into the window
TUNDO re-creates an arcade maze game from the days of 16-colour PC screens.
A yellow snake runs straight ahead until something blocks its head; only then
can it be turned. A level is won by steering it up into the white window in
the top border before the time runs out.

Coloured objects act when struck: some multiply, give time, lose the level,
throw the snake elsewhere, slow it, draw a new field or cut the tail. Hearts,
a top-ten board, saved games, challenge stages, a bonus stage and a warp zone
are all there, with the PC speaker's sound, fullscreen and game controllers.]])
set(CPACK_DEBIAN_HALL_DESCRIPTION [[
hall of fame of TUNDO: recordings replayed and listed by what they score
tundo-hall takes the recordings of games of TUNDO that players send it, from
the game's web page or its --submit, replays each itself by the game's own
--verify in a confined process, and lists on its board only what its replays
scored, under the name entered on the game's top ten.

It serves JSON over HTTP and a page of the board, and the game's web page too.
It keeps its runs in an SQLite file, or in PostgreSQL where several halls and
workers on several machines share them.]])
set(CPACK_DEBIAN_HALL_PACKAGE_DEPENDS "tundo (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_HALL_PACKAGE_SECTION net)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)

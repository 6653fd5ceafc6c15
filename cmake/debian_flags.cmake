# The game is built with Debian's own hardening, the flags dpkg-buildflags gives a package with
# all of it on: fortified string and memory functions, the strong stack protector, format checks,
# and a read-only relocation table bound at start-up (relro, now). The optimisation and the debug
# information stay the build type's, and the file names in it stay whole. A build without
# optimisation (Debug) takes none, as fortifying needs the optimiser, and neither do the
# sanitizers' and the fuzzers' builds, whose run-times stand in for the fortified functions.
find_program(TUNDO_DPKG_BUILDFLAGS dpkg-buildflags)
if(TUNDO_DPKG_BUILDFLAGS AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT TUNDO_SANITIZE
   AND NOT TUNDO_FUZZ)
  foreach(kind IN ITEMS CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND "${CMAKE_COMMAND}" -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              "${TUNDO_DPKG_BUILDFLAGS}" --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(O|g|ffile-prefix-map=|fdebug-prefix-map=)")
    if(kind STREQUAL "LDFLAGS")
      add_link_options(${flags})
    else()
      add_compile_options(${flags})
    endif()
    list(JOIN flags " " shown)
    message(STATUS "Debian's ${kind}: ${shown}")
  endforeach()
endif()

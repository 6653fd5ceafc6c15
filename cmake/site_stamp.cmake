# The site's last step (cmake -P, from cmake/web.cmake): the page and its service worker stamped
# with one build id, drawn from every file of the site, and the worker given each file's
# SHA-256, so that it keeps the very files of this build, as one set, or none. The game's files
# beside the page (files/) are not among them: a host may put its own there, and a first visit
# fetches them, where the game has none yet
# (web/tundo_worker.js), which is then made smaller by the command TERSER (its words joined by
# "|"), if given. Each is written only where it changes.
#   cmake -DSITE=DIR -DWEB=DIR -DTERSER=COMMAND -P cmake/site_stamp.cmake
file(GLOB_RECURSE site_files RELATIVE "${SITE}" "${SITE}/*")
list(REMOVE_ITEM site_files index.html tundo_worker.js)
list(FILTER site_files EXCLUDE REGEX "^files/")
list(SORT site_files)
file(READ "${WEB}/index.html" page)
string(SHA256 id_source "index.html ${page}")
set(digests)
foreach(name IN LISTS site_files)
  file(SHA256 "${SITE}/${name}" digest)
  list(APPEND digests "${name}=${digest}")
  string(APPEND id_source " ${name}=${digest}")
endforeach()
string(SHA256 build "${id_source}")
string(SUBSTRING "${build}" 0 16 build)

function(write_if_changed path text)
  set(fresh "${path}.stamped")
  file(WRITE "${fresh}" "${text}")
  file(COPY_FILE "${fresh}" "${path}" ONLY_IF_DIFFERENT)
  file(REMOVE "${fresh}")
endfunction()

string(REPLACE "@TUNDO_BUILD@" "${build}" page "${page}")
write_if_changed("${SITE}/index.html" "${page}")
file(SHA256 "${SITE}/index.html" digest)
list(APPEND digests "index.html=${digest}")
list(SORT digests)

set(files "{")
set(comma "")
foreach(entry IN LISTS digests)
  string(REGEX MATCH "^([^=]+)=(.*)$" matched "${entry}")
  string(APPEND files "${comma}\n  \"${CMAKE_MATCH_1}\": \"${CMAKE_MATCH_2}\"")
  set(comma ",")
endforeach()
string(APPEND files "\n}")
file(READ "${WEB}/tundo_worker.js" worker)
string(REPLACE "@TUNDO_BUILD@" "${build}" worker "${worker}")
string(REPLACE "@TUNDO_FILES@" "${files}" worker "${worker}")
if(TERSER)
  file(WRITE "${SITE}/tundo_worker.js.full" "${worker}")
  string(REPLACE "|" ";" terser "${TERSER}")
  execute_process(COMMAND ${terser} "${SITE}/tundo_worker.js.full" --mangle
    -o "${SITE}/tundo_worker.js.small" COMMAND_ERROR_IS_FATAL ANY)
  file(READ "${SITE}/tundo_worker.js.small" worker)
  file(REMOVE "${SITE}/tundo_worker.js.full" "${SITE}/tundo_worker.js.small")
endif()
write_if_changed("${SITE}/tundo_worker.js" "${worker}")

# The game's files a first visit starts from, laid beside the page in the site's files/ (cmake -P,
# from cmake/web.cmake): the scoreboard and the saved games of the folder FROM, those of them it
# holds, and files/index.json, which lists them, so that the page fetches only what is there.
# With no FROM the list is empty, and a first visit starts as the desktop's first start does.
#   cmake -DFROM=DIR -DTO=SITE/files -P cmake/site_files.cmake
set(names)
if(FROM)
  if(NOT IS_DIRECTORY "${FROM}")
    message(FATAL_ERROR "--files ${FROM}: there is no such folder")
  endif()
  foreach(name tundott.dat tundo44.fil)
    if(EXISTS "${FROM}/${name}" AND NOT IS_DIRECTORY "${FROM}/${name}")
      list(APPEND names "${name}")
    endif()
  endforeach()
  if(NOT names)
    message(FATAL_ERROR "--files ${FROM}: the folder holds neither tundott.dat nor tundo44.fil")
  endif()
endif()
file(REMOVE_RECURSE "${TO}")
file(MAKE_DIRECTORY "${TO}")
set(listed "")
set(comma "")
foreach(name IN LISTS names)
  file(COPY_FILE "${FROM}/${name}" "${TO}/${name}")
  string(APPEND listed "${comma}\"${name}\"")
  set(comma ", ")
endforeach()
file(WRITE "${TO}/index.json" "{\"files\": [${listed}]}\n")

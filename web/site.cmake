# Lays out the site in SITE from the files that the build put in STAGE.
#
# Each of HASHED is named by its contents (console.js becomes
# console.<hash>.js), so that a name always means one version of a file and
# the worker may keep serving it for as long as it keeps the copy. Each of
# VENDORED, FROM=TO, moves to TO, under a folder named by its library's
# version. Each of ENTRY_POINTS keeps its address: the page, and what
# installing the site asks for. Every quoted reference to a moved file is
# rewritten in the files listed after it, so a file comes after those it
# refers to. Last comes the service worker, written from TEMPLATE, which names
# each file of its offline copy with the SHA-256 of its contents, and
# whatever else is in SITE goes.
set(text_types .html .js .css .webmanifest)
set(laid_out)
set(moves)

# Copies the staged file NAME to the site as TARGET, or BY_CONTENTS, with its
# references rewritten where it is text.
function(lay_out name target)
    get_filename_component(type ${name} LAST_EXT)
    if(type IN_LIST text_types)
        file(READ ${STAGE}/${name} content)
        foreach(move IN LISTS moves)
            string(REPLACE "=" ";" move ${move})
            list(GET move 0 from)
            list(GET move 1 to)
            string(REPLACE "\"${from}\"" "\"${to}\"" content "${content}")
            string(REPLACE "\"./${from}\"" "\"./${to}\"" content "${content}")
        endforeach()
        string(SHA256 hash "${content}")
    else()
        file(SHA256 ${STAGE}/${name} hash)
    endif()
    if(target STREQUAL "BY_CONTENTS")
        string(SUBSTRING ${hash} 0 16 hash)
        get_filename_component(directory ${name} DIRECTORY)
        get_filename_component(stem ${name} NAME_WLE)
        string(REGEX REPLACE "^/" "" target "${directory}/${stem}.${hash}${type}")
    endif()
    if(type IN_LIST text_types)
        file(WRITE ${SITE}/${target} "${content}")
    else()
        file(COPY_FILE ${STAGE}/${name} ${SITE}/${target} ONLY_IF_DIFFERENT)
    endif()
    if(NOT name STREQUAL target)
        set(moves ${moves} "${name}=${target}" PARENT_SCOPE)
    endif()
    set(laid_out ${laid_out} ${target} PARENT_SCOPE)
endfunction()

# Since what else is in SITE goes, SITE must be empty or hold a site laid out
# before, whole or cut short: its entry points, its worker, files named by
# their contents and the scripts of its own libraries, at any version. Anything
# else, and nothing changes. SITE's path is globbed with its glob characters
# escaped.
get_filename_component(SITE "${SITE}" ABSOLUTE)
get_filename_component(STAGE "${STAGE}" ABSOLUTE)
string(REGEX REPLACE "([][*?])" "[\\1]" site_glob "${SITE}")
string(REPEAT "[0-9a-f]" 16 hex16)
set(libraries)
foreach(move IN LISTS VENDORED)
    string(REGEX REPLACE "^vendor/([^/]+)/.*" "\\1" library "${move}")
    list(APPEND libraries ${library})
endforeach()
list(REMOVE_DUPLICATES libraries)
list(JOIN libraries "|" libraries)
file(GLOB_RECURSE found LIST_DIRECTORIES true RELATIVE ${SITE} ${site_glob}/*)
foreach(name IN LISTS found)
    if(NOT (name IN_LIST ENTRY_POINTS OR name STREQUAL "service-worker.js"
            OR name MATCHES "^vendor(/(${libraries})-[^/]+(/[^/]+\\.js)?)?$"
            OR name MATCHES "^[^/]+\\.${hex16}\\.[a-z]+$"))
        message(FATAL_ERROR "${SITE} holds ${name}, which is not part of a site: the site is laid out only "
            "in an empty folder or in one that holds a site, so nothing in ${SITE} was changed.")
    endif()
endforeach()

file(MAKE_DIRECTORY ${SITE})
foreach(move IN LISTS VENDORED)
    string(REPLACE "=" ";" move ${move})
    list(GET move 0 from)
    list(GET move 1 to)
    get_filename_component(directory ${SITE}/${to} DIRECTORY)
    file(MAKE_DIRECTORY ${directory})
    lay_out(${from} ${to})
endforeach()
foreach(name IN LISTS HASHED)
    lay_out(${name} BY_CONTENTS)
endforeach()
foreach(name IN LISTS ENTRY_POINTS)
    lay_out(${name} ${name})
endforeach()

# The offline copy holds all but the worker and the PNG icons, which only
# installing the site needs. The site's version is the SHA-256 of its list.
set(copied ${laid_out})
list(SORT copied)
list(FILTER copied EXCLUDE REGEX "\\.png$")
set(SITE_FILES "{\n")
foreach(name IN LISTS copied)
    file(SHA256 ${SITE}/${name} hash)
    string(APPEND SITE_FILES "    \"${name}\": \"${hash}\",\n")
endforeach()
string(APPEND SITE_FILES "}")
string(SHA256 SITE_VERSION "${SITE_FILES}")
configure_file(${TEMPLATE} ${SITE}/service-worker.js @ONLY)
list(APPEND laid_out service-worker.js)

# Whatever an older build left in the site folder goes, files and folders.
file(GLOB_RECURSE found RELATIVE ${SITE} ${site_glob}/*)
list(REMOVE_ITEM found ${laid_out})
foreach(name IN LISTS found)
    file(REMOVE ${SITE}/${name})
endforeach()
file(GLOB_RECURSE folders LIST_DIRECTORIES true RELATIVE ${SITE} ${site_glob}/*)
list(REVERSE folders)
foreach(folder IN LISTS folders)
    string(REGEX REPLACE "([][*?])" "[\\1]" folder_glob "${folder}")
    file(GLOB inside ${site_glob}/${folder_glob}/*)
    set(folder ${SITE}/${folder})
    if(IS_DIRECTORY ${folder} AND NOT inside)
        file(REMOVE_RECURSE ${folder})
    endif()
endforeach()

# Lays the site out from STAGE with the build's LAY_OUT script in scratch
# folders under WORK: a folder whose path holds glob characters is laid out
# and cleaned of what an older build left; a stray file, or anything under
# vendor/ that is not one of the site's libraries, is refused with nothing
# changed.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})

# lay_out(SITE OK|REFUSED)
function(lay_out site outcome)
    execute_process(COMMAND ${CMAKE_COMMAND} -DSTAGE=${STAGE} -DSITE=${site} -P ${LAY_OUT}
        RESULT_VARIABLE code ERROR_VARIABLE error)
    if(outcome STREQUAL "REFUSED" AND (code EQUAL 0 OR NOT error MATCHES "holds"))
        message(FATAL_ERROR "${site} was laid out, not refused: ${error}")
    elseif(outcome STREQUAL "OK" AND NOT code EQUAL 0)
        message(FATAL_ERROR "${site} was not laid out: ${error}")
    endif()
endfunction()

function(expect path)
    if(NOT EXISTS ${path})
        message(FATAL_ERROR "${path} is gone")
    endif()
endfunction()

set(site "${WORK}/site[1]")
lay_out(${site} OK)
file(TOUCH ${site}/console.0123456789abcdef.js)
file(MAKE_DIRECTORY ${site}/vendor/asyncify-wasm-0.0.1)
file(TOUCH ${site}/vendor/asyncify-wasm-0.0.1/asyncify.js)
lay_out(${site} OK)
foreach(older IN ITEMS console.0123456789abcdef.js vendor/asyncify-wasm-0.0.1)
    if(EXISTS ${site}/${older})
        message(FATAL_ERROR "an older build's ${older} was left in ${site}")
    endif()
endforeach()
expect(${site}/index.html)

file(TOUCH ${site}/stray.txt)
lay_out(${site} REFUSED)
expect(${site}/stray.txt)

# Another site's library, a script as the site's own are, is not the site's.
set(other "${WORK}/other")
file(MAKE_DIRECTORY ${other}/vendor/acme-1.0)
file(WRITE ${other}/index.html "another site")
file(TOUCH ${other}/vendor/acme-1.0/acme.js)
lay_out(${other} REFUSED)
file(READ ${other}/index.html page)
if(NOT page STREQUAL "another site")
    message(FATAL_ERROR "${other}/index.html was overwritten")
endif()
expect(${other}/vendor/acme-1.0/acme.js)
file(REMOVE_RECURSE ${WORK})

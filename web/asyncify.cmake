# Makes the linked game INPUT into OUTPUT, able to pause in its reads of
# standard input as a page needs, and optimised for size. Asyncify is applied
# only to the functions that FUNCTIONS names, those that can be on the stack
# when a read pauses, and each of its lines must name a function of INPUT: a
# compiler or flags that name or inline them otherwise must change the list,
# never leave a function out unseen. With ASSERTS, a twin for the tests, which
# traps where a read pauses inside a function that the list lacks, and keeps
# the functions' names to say so.
get_filename_component(folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
file(STRINGS ${FUNCTIONS} functions REGEX "^[^#]")
list(JOIN functions "," functions)
# The module loses its functions' names at once; the twin keeps them, in
# both passes, for the trap's stack to name the function missing.
if(ASSERTS)
    set(first --pass-arg=asyncify-asserts -g)
    set(second -g)
else()
    set(first --strip-debug --strip-producers)
    set(second)
endif()
execute_process(
    COMMAND ${WASM_OPT} ${INPUT} --asyncify --pass-arg=asyncify-imports@wasi_snapshot_preview1.fd_read
        "--pass-arg=asyncify-onlylist@${functions}" -Oz ${first} -o ${OUTPUT}.asyncified
    ERROR_VARIABLE warnings
    COMMAND_ERROR_IS_FATAL ANY)
if(warnings MATCHES "non-matching pattern")
    message(FATAL_ERROR "${warnings}Each line of ${FUNCTIONS} must name a function of the game.")
elseif(warnings)
    message("${warnings}")
endif()
# Then again until it gains nothing, on its own: with the rest, it would
# apply Asyncify again.
execute_process(COMMAND ${WASM_OPT} ${OUTPUT}.asyncified -Oz --converge ${second} -o ${OUTPUT}
    COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${OUTPUT}.asyncified)

# Builds the game as a WebAssembly command module for WASI, with Debian's
# clang and lld, wasi-libc, and libc++ built for wasm32.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)

# clang++ unless another is named; its own LLVM brings the libc++ it builds
# with.
if(NOT CMAKE_CXX_COMPILER)
    set(CMAKE_CXX_COMPILER clang++)
endif()
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# That libc++ is built without exception support.
set(CMAKE_CXX_FLAGS_INIT -fno-exceptions)
# Its archiver and index maker: GNU ar's index means nothing to lld. Those of
# the compiler's own LLVM, which Debian keeps beside its clang, else any on
# PATH (Debian's llvm package names them llvm-ar and llvm-ranlib).
find_program(MOON_WASM_CLANG NAMES ${CMAKE_CXX_COMPILER} REQUIRED)
file(REAL_PATH ${MOON_WASM_CLANG} clang)
get_filename_component(llvm_bin ${clang} DIRECTORY)
find_program(CMAKE_AR NAMES llvm-ar HINTS ${llvm_bin} REQUIRED)
find_program(CMAKE_RANLIB NAMES llvm-ranlib HINTS ${llvm_bin} REQUIRED)

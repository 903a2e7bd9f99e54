# Cross-compiles for 64-bit Windows with mingw-w64 (posix thread model, which
# std::thread and std::mutex need). Dependencies are looked up in the sysroot
# and in CMAKE_PREFIX_PATH, never in the build machine's own folders.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORVENNA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORVENNA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVENNA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ORVENNA_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ORVENNA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The prefix of dependencies built for this target lives outside the sysroot.
list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})

# The C and C++ run-times and winpthread linked in: the programs need no DLL
# that a clean Windows lacks.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

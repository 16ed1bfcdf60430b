# Cross-compiling for 64-bit Windows with Debian's MinGW-w64. The POSIX
# thread model gives std::thread (the image resampler's two threads); the
# default win32 model has none.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_ANFITRION x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_ANFITRION}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_ANFITRION}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_ANFITRION}-windres)

# Libraries and headers come from the cross environment only, never from
# the build machine's own /usr.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_ANFITRION})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Cross build of the Windows programs (x86-64) with MinGW-w64 on Linux:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The programs link statically (C++ runtime, GCC runtime and the threads library inside the .exe),
# so nothing needs to be installed beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MA85_MINGW_PREFIX x86_64-w64-mingw32 CACHE STRING "Prefix of the MinGW-w64 tools")
# The "posix" variant of the compiler has the complete C++ thread library.
find_program(MA85_MINGW_CXX NAMES ${MA85_MINGW_PREFIX}-g++-posix ${MA85_MINGW_PREFIX}-g++ REQUIRED)
find_program(MA85_MINGW_WINDRES NAMES ${MA85_MINGW_PREFIX}-windres)
set(CMAKE_CXX_COMPILER ${MA85_MINGW_CXX})
if(MA85_MINGW_WINDRES)
  set(CMAKE_RC_COMPILER ${MA85_MINGW_WINDRES})
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${MA85_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

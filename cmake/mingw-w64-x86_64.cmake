# Cross-build for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, which
# std::thread needs). Programs link the compiler's runtime statically, so an executable is one
# file that needs nothing but the system's own DLLs. Test programs run under Wine.
#
# ZV_WINDOWS_DEPS names the folder the third-party libraries were installed into (see
# scripts/build-windows); it is searched like the compiler's own root.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZV_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZV_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZV_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZV_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${ZV_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${ZV_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "Archive indexer")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZV_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/${ZV_MINGW_TRIPLE})
if(ZV_WINDOWS_DEPS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${ZV_WINDOWS_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under Wine, in a prefix of the build's own (see run-under-wine).
find_program(ZV_WINE64 NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(ZV_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_CURRENT_LIST_DIR}/run-under-wine ${ZV_WINE64} ${CMAKE_BINARY_DIR}/wineprefix)
endif()

# Cross-building the headless program for 64-bit Windows with Debian's
# MinGW-w64 compilers (g++-mingw-w64-x86-64-posix: the POSIX thread model,
# which std::thread needs):
#
#   cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# Without Qt for Windows, that build holds the Qt-free layers and
# quendrilo.exe only. Its programs run here under wine64.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUENDRILO_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUENDRILO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUENDRILO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QUENDRILO_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUENDRILO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The program needs only the system's own DLLs: the C++ runtime, libgcc and
# the threads library are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(QUENDRILO_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(QUENDRILO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUENDRILO_WINE})
endif()

# Cross-compiles the Windows x64 module on Linux with Debian's MinGW-w64 (posix thread model).
#
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# TESSARINE_WINDOWS_DEPENDENCIES names the prefix holding the static image libraries that
# Debian has no MinGW packages for (build.sh --windows builds them there).

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TESSARINE_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   ${TESSARINE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESSARINE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER  ${TESSARINE_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TESSARINE_MINGW_TRIPLET})
if(TESSARINE_WINDOWS_DEPENDENCIES)
    list(APPEND CMAKE_FIND_ROOT_PATH ${TESSARINE_WINDOWS_DEPENDENCIES})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# MinGW's LTO plug-in cannot read the big-object files JUCE's units are compiled to.
set(TESSARINE_LTO OFF CACHE BOOL "Link the plug-in module with link-time optimisation")

# Debian's JUCE package config lives in the host tree; juceaide from it runs natively.
set(JUCE_DIR /usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 CACHE PATH "")

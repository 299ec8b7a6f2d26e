# Cross-builds for 64-bit Windows with Debian's MinGW-w64 compilers (the -posix ones, whose
# libstdc++ has std::thread, which GoogleTest uses). Programs are linked statically against
# the compilers' own libraries, so an .exe needs no DLL of MinGW's; the viewer needs
# freeglut.dll, built from freeglut's sources and put beside it, and Windows' own opengl32.dll
# and glu32.dll.
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VIEWER_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VIEWER_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VIEWER_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VIEWER_MINGW_TRIPLE}-windres)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Libraries and headers come from MinGW's own tree only, never from Linux's.
set(CMAKE_FIND_ROOT_PATH /usr/${VIEWER_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Wine runs the build's own programs (make_textures) and the tests, through wine-headless:
# quiet, without a display, in a prefix of the build folder's own, which its first start makes.
set(VIEWER_WINEPREFIX "${CMAKE_BINARY_DIR}/wine-prefix" CACHE PATH "Wine prefix for the build's programs")
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_COMMAND} -E env WINEPREFIX=${VIEWER_WINEPREFIX} ${CMAKE_CURRENT_LIST_DIR}/wine-headless)

# GoogleTest is built from the sources of Debian's googletest package.
set(VIEWER_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources")

# freeglut for Windows is not packaged on Debian, its sources are: glviewer's project() reads
# freeglut-from-source.cmake, which cross-builds them with this file.
set(CMAKE_PROJECT_glviewer_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/freeglut-from-source.cmake)

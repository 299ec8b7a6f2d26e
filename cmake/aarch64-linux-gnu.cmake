# Cross-builds for 64-bit Arm Linux (a Raspberry Pi's 64-bit OS) with Debian's
# aarch64-linux-gnu compilers. The C library and libstdc++ are the cross compilers' own; freeglut,
# GL, GLU, X11, stb and GoogleTest come from an arm64 root, a folder of Debian's arm64 packages
# unpacked (tools/install-deps aarch64 makes one), which qemu-user also takes as the programs'
# root.
#
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
#         -DVIEWER_ARM64_ROOT=ROOT
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VIEWER_ARM64_ROOT)

set(VIEWER_ARM64_ROOT "" CACHE PATH "Debian's arm64 packages unpacked: the libraries to link and run")
if(NOT IS_DIRECTORY "${VIEWER_ARM64_ROOT}/usr/lib/aarch64-linux-gnu")
  message(FATAL_ERROR "VIEWER_ARM64_ROOT (${VIEWER_ARM64_ROOT}) holds no arm64 libraries "
                      "(tools/install-deps aarch64 makes a root)")
endif()

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# GCC notes where GCC 10 changed how aarch64 passes some arguments; all here is built by one GCC.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)

# Headers and libraries come from the root and the cross compilers' tree only, never from the
# machine's own; the root's libraries name others that the linker must find there too.
set(CMAKE_FIND_ROOT_PATH ${VIEWER_ARM64_ROOT} /usr/aarch64-linux-gnu)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-rpath-link,${VIEWER_ARM64_ROOT}/usr/lib/aarch64-linux-gnu")
set(CMAKE_SHARED_LINKER_FLAGS_INIT ${CMAKE_EXE_LINKER_FLAGS_INIT})
set(CMAKE_MODULE_LINKER_FLAGS_INIT ${CMAKE_EXE_LINKER_FLAGS_INIT})
# pkg-config, where a find module asks it, reads the root's files.
set(ENV{PKG_CONFIG_LIBDIR}
    "${VIEWER_ARM64_ROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${VIEWER_ARM64_ROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${VIEWER_ARM64_ROOT})

# qemu-user runs the build's own programs (make_textures) and the tests, their libraries
# looked up in the root first.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L ${VIEWER_ARM64_ROOT})

# macOS, for tools/check-macos: the viewer compiled and linked on Linux with Zig's compilers
# (its macOS C library and libSystem) against the stand-ins of Apple's GLUT and OpenGL
# frameworks in harness/macos/, which declare and list the API the viewer calls. Nothing it
# builds is run: the build's own program (make_textures) is skipped, so run/ stays empty.
#
#   cmake -S . -B build-macos/arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/macos-zig.cmake -DVIEWER_MACOS_ARCH=arm64
set(CMAKE_SYSTEM_NAME Darwin)
set(VIEWER_MACOS_ARCH arm64 CACHE STRING "The Mac's processor: arm64 or x86_64")
set_property(CACHE VIEWER_MACOS_ARCH PROPERTY STRINGS arm64 x86_64)
# The checks CMake compiles while it configures read this file again, with none of the cache.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VIEWER_MACOS_ARCH)
set(CMAKE_SYSTEM_PROCESSOR ${VIEWER_MACOS_ARCH})
if(VIEWER_MACOS_ARCH STREQUAL arm64)
  set(zig_target aarch64-macos.11.0)
elseif(VIEWER_MACOS_ARCH STREQUAL x86_64)
  set(zig_target x86_64-macos.11.0)
else()
  message(FATAL_ERROR "VIEWER_MACOS_ARCH is arm64 or x86_64, not ${VIEWER_MACOS_ARCH}")
endif()

get_filename_component(stand_ins ${CMAKE_CURRENT_LIST_DIR}/../harness/macos ABSOLUTE)
set(CMAKE_CXX_COMPILER ${stand_ins}/zig-c++)
set(CMAKE_CXX_FLAGS_INIT "-target ${zig_target}")
set(CMAKE_AR llvm-ar-14)
set(CMAKE_RANLIB llvm-ranlib-14)
# No Xcode here to name an SDK or a deployment target: Zig's target names both.
set(CMAKE_OSX_SYSROOT "" CACHE PATH "")
set(CMAKE_OSX_DEPLOYMENT_TARGET "" CACHE STRING "")

# The frameworks are found where a Mac keeps them, in the stand-ins' folder; nothing of Linux's
# libraries is found. Their headers forward to Mesa's and freeglut's, which a folder of the
# build's own offers: for Apple's frameworks only those files (so GLUT's header brings no
# freeglut extension), for a build with freeglut (VIEWER_APPLE_FREEGLUT) all of them.
set(CMAKE_FRAMEWORK_PATH ${stand_ins}/frameworks)
set(CMAKE_FIND_ROOT_PATH ${stand_ins})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config's files here are Linux's libraries'.
set(CMAKE_DISABLE_FIND_PACKAGE_PkgConfig ON)
set(mesa_headers ${CMAKE_BINARY_DIR}/mesa-headers)
file(REMOVE_RECURSE ${mesa_headers})
file(MAKE_DIRECTORY ${mesa_headers}/GL ${mesa_headers}/KHR)
if(VIEWER_APPLE_FREEGLUT)
  file(GLOB linked /usr/include/GL/*.h /usr/include/KHR/*.h)
else()
  set(linked /usr/include/GL/gl.h /usr/include/GL/glext.h /usr/include/GL/glu.h
             /usr/include/GL/freeglut_std.h /usr/include/KHR/khrplatform.h)
endif()
foreach(header ${linked})
  get_filename_component(folder ${header} DIRECTORY)
  get_filename_component(folder ${folder} NAME)
  get_filename_component(name ${header} NAME)
  file(CREATE_LINK ${header} ${mesa_headers}/${folder}/${name} SYMBOLIC)
endforeach()
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${mesa_headers})

set(CMAKE_CROSSCOMPILING_EMULATOR ${stand_ins}/not-run)

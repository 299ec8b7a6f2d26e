# freeglut for Windows, cross-built from Debian's source package (tools/install-deps
# windows fetches and unpacks it) with this same toolchain file, once for each version of the
# sources and of the compiler: its DLL, its import library and its headers are installed into
# a folder beside the sources, in their cache, named after both versions, and handed to
# find_package(GLUT) as its results, so that the viewer finds GLUT as it does with MSYS2's or
# vcpkg's freeglut. freeglut.dll is put beside viewer.exe, the first place Windows looks.
enable_language(C)  # freeglut is C, and its build is named after the C compiler's version
set(VIEWER_FREEGLUT_SOURCE_DIR "$ENV{HOME}/.cache/glviewer/freeglut-source/freeglut"
    CACHE PATH "freeglut's unpacked Debian source package")
if(DEFINED ENV{XDG_CACHE_HOME} AND VIEWER_FREEGLUT_SOURCE_DIR STREQUAL "$ENV{HOME}/.cache/glviewer/freeglut-source/freeglut")
  set(VIEWER_FREEGLUT_SOURCE_DIR "$ENV{XDG_CACHE_HOME}/glviewer/freeglut-source/freeglut" CACHE PATH "" FORCE)
endif()
if(NOT EXISTS ${VIEWER_FREEGLUT_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "No freeglut sources in ${VIEWER_FREEGLUT_SOURCE_DIR}: run tools/install-deps windows")
endif()
# The folder's real name holds the version, so a new version is built afresh.
file(REAL_PATH ${VIEWER_FREEGLUT_SOURCE_DIR} freeglut_source)

set(freeglut_build ${CMAKE_BINARY_DIR}/freeglut-build)
set(freeglut_dir "${freeglut_source}-for-windows-${CMAKE_SYSTEM_PROCESSOR}-gcc-${CMAKE_C_COMPILER_VERSION}")
if(NOT EXISTS ${freeglut_dir}/include/GL/glut.h)
  # Installed beside its place, on the same file system, and then moved there whole, so that a
  # build folder configured at the same time finds either nothing or all of it.
  string(MD5 build_folder_hash ${CMAKE_BINARY_DIR})
  set(freeglut_installed ${freeglut_dir}.${build_folder_hash})
  file(REMOVE_RECURSE ${freeglut_installed})
  message(STATUS "Cross-building freeglut from ${freeglut_source}")
  # MinGW's platform files name a DLL lib<name>.dll; Windows' GLUT is freeglut.dll, which
  # MSYS2's and vcpkg's builds are called too. The prefix is set after freeglut's project().
  file(WRITE ${freeglut_build}/dll-name.cmake "set(CMAKE_SHARED_LIBRARY_PREFIX \"\")\n")
  include(ProcessorCount)
  ProcessorCount(cores)
  if(cores EQUAL 0 OR cores GREATER 8)  # as the scripts do: more gains little on a shared machine
    set(cores 8)
  endif()
  foreach(step
      "${CMAKE_COMMAND};-S;${freeglut_source};-B;${freeglut_build};-DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE};-DCMAKE_BUILD_TYPE=Release;-DCMAKE_INSTALL_PREFIX=${freeglut_installed};-DCMAKE_PROJECT_freeglut_INCLUDE=${freeglut_build}/dll-name.cmake;-DFREEGLUT_BUILD_DEMOS=OFF;-DFREEGLUT_BUILD_STATIC_LIBS=OFF"
      "${CMAKE_COMMAND};--build;${freeglut_build};-j;${cores}"
      "${CMAKE_COMMAND};--install;${freeglut_build}")
    execute_process(COMMAND ${step} OUTPUT_FILE ${freeglut_build}/build.log ERROR_FILE ${freeglut_build}/build.log
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "Cross-building freeglut failed; see ${freeglut_build}/build.log")
    endif()
  endforeach()
  # On Windows freeglut installs only its own headers, not <GL/glut.h>, which includes them
  # and which MSYS2's and vcpkg's packages carry.
  file(COPY ${freeglut_source}/include/GL/glut.h DESTINATION ${freeglut_installed}/include/GL)
  # The one that comes second keeps the first one's.
  file(RENAME ${freeglut_installed} ${freeglut_dir} RESULT moved)  # fails, as it should, onto a full folder
  file(REMOVE_RECURSE ${freeglut_installed})
endif()
file(COPY ${freeglut_dir}/bin/freeglut.dll DESTINATION ${CMAKE_BINARY_DIR})

set(GLUT_INCLUDE_DIR ${freeglut_dir}/include CACHE PATH "" FORCE)
set(GLUT_glut_LIBRARY_RELEASE ${freeglut_dir}/lib/libfreeglut.dll.a CACHE FILEPATH "" FORCE)

# What the project's own targets are built with, as targets they link: the warnings, the
# sanitizers (VIEWER_SANITIZE) and Apple's GL defines. No directory-wide flag is set, so what
# the build takes from elsewhere (GoogleTest's sources in a cross build) keeps its own flags.
# Included by the top-level CMakeLists.txt, which ends with viewer_apply_own_target_flags().

# GCC's and Clang's warnings; other compilers (Visual Studio) keep their own defaults.
add_library(viewer_warnings INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(viewer_warnings INTERFACE -Wall -Wextra -Wpedantic)
endif()

add_library(viewer_sanitizers INTERFACE)
if(VIEWER_SANITIZE)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    message(FATAL_ERROR "VIEWER_SANITIZE needs GCC or Clang")
  endif()
  target_compile_options(viewer_sanitizers INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(viewer_sanitizers INTERFACE -fsanitize=address,undefined)
endif()

# Apple's GL still works; it only warns. VIEWER_APPLE_FREEGLUT picks the headers in src/platform/.
add_library(viewer_apple_gl INTERFACE)
if(APPLE)
  target_compile_definitions(viewer_apple_gl INTERFACE GL_SILENCE_DEPRECATION)
  if(VIEWER_APPLE_FREEGLUT)
    target_compile_definitions(viewer_apple_gl INTERFACE VIEWER_APPLE_FREEGLUT)
  endif()
endif()

# A library that is preloaded into other processes (the X server, xdotool, a viewer that is
# traced or watched), which are not built with the sanitizers, so it never links them.
function(viewer_add_preload target type)
  add_library(${target} ${type} ${ARGN})
  set_property(TARGET ${target} PROPERTY VIEWER_PRELOADED ON)
endfunction()

# Links every target declared under the project's own folders with the targets above, the
# preloaded libraries without the sanitizers: run once, after the last add_subdirectory, so that
# no target a folder declares is left out.
function(viewer_apply_own_target_flags)
  viewer_apply_flags_in(${PROJECT_SOURCE_DIR})
endfunction()

function(viewer_apply_flags_in dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(preloaded ${target} VIEWER_PRELOADED)
    target_link_libraries(${target} PRIVATE viewer_warnings viewer_apple_gl)
    if(NOT preloaded)
      target_link_libraries(${target} PRIVATE viewer_sanitizers)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${subdir} NORMALIZE own)
    if(own)
      viewer_apply_flags_in(${subdir})
    endif()
  endforeach()
endfunction()

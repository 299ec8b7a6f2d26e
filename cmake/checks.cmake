# Which checks a build makes, so that a plain configure builds the viewer wherever GL, GLU and
# freeglut are, and the checks wherever their packages are too. VIEWER_TESTS and VIEWER_BENCH
# are AUTO unless given: a set whose packages are found is built, one that lacks any is left out
# with a line saying so. ON builds it or fails naming what is missing; OFF leaves it out.
# Sets VIEWER_BUILD_TESTS and VIEWER_BUILD_BENCH, ON or OFF, which the folders read.

set(VIEWER_TESTS AUTO CACHE STRING
    "Build the tests (and the long runs, the pages' makers, the corpus check): AUTO, ON or OFF")
set(VIEWER_BENCH AUTO CACHE STRING
    "Build the benchmarks: AUTO (with the tests unless they are OFF), ON or OFF")
# Each choice read as AUTO, ON or OFF (any of CMake's true or false words): tests_asked and
# bench_asked.
foreach(choice tests bench)
  string(TOUPPER "VIEWER_${choice}" entry)
  # A build folder made when these were options keeps its BOOL entry; its value reads the same.
  set_property(CACHE ${entry} PROPERTY TYPE STRING)
  set_property(CACHE ${entry} PROPERTY STRINGS AUTO ON OFF)
  string(TOUPPER "${${entry}}" value)
  if(value STREQUAL "AUTO")
    set(${choice}_asked AUTO)
  elseif(${entry})
    set(${choice}_asked ON)
  else()
    set(${choice}_asked OFF)
  endif()
endforeach()

# viewer_choose_checks(RESULT CHOICE ASKED WHAT [MISSING...])
# Sets RESULT to whether the set WHAT ("the tests") is built, given the cache entry CHOICE,
# what it asks (AUTO, ON or OFF) and the packages the set needs that were not found.
function(viewer_choose_checks result choice asked what)
  set(missing ${ARGN})
  if(asked STREQUAL "AUTO")
    if(missing)
      list(JOIN missing " or " missing_names)
      message(STATUS "glviewer: no ${missing_names} found: ${what} are left out (-D${choice}=ON asks for them)")
      set(${result} OFF PARENT_SCOPE)
    else()
      set(${result} ON PARENT_SCOPE)
    endif()
  elseif(asked STREQUAL "ON")
    if(missing)
      list(JOIN missing ", " missing_names)
      message(FATAL_ERROR "glviewer: ${choice}=${${choice}} asks for ${what}, which need what was not "
                          "found: ${missing_names} (docs/building.md names the packages)")
    endif()
    set(${result} ON PARENT_SCOPE)
  else()
    set(${result} OFF PARENT_SCOPE)
  endif()
endfunction()

# What the checks that work the viewer through X share (harness/): Xlib, and stb's codecs for
# their pictures.
function(viewer_missing_for_x out)
  set(missing)
  find_package(X11 QUIET)
  if(NOT X11_FOUND)
    list(APPEND missing "Xlib (X11)")
  endif()
  find_path(STB_INCLUDE_DIR stb/stb_image.h)
  if(NOT STB_INCLUDE_DIR)
    list(APPEND missing "stb (stb/stb_image.h)")
  endif()
  set(${out} ${missing} PARENT_SCOPE)
endfunction()

set(tests_missing)
if(NOT tests_asked STREQUAL "OFF")
  # A cross build finds no GoogleTest built for its target and builds it from its sources
  # (cmake/googletest.cmake).
  if(VIEWER_GTEST_SOURCE_DIR)
    if(NOT EXISTS "${VIEWER_GTEST_SOURCE_DIR}/CMakeLists.txt")
      list(APPEND tests_missing "GoogleTest's sources (in ${VIEWER_GTEST_SOURCE_DIR})")
    endif()
  else()
    find_package(GTest QUIET)
    if(NOT GTest_FOUND)
      list(APPEND tests_missing GoogleTest)
    endif()
  endif()
  if(VIEWER_ON_X)
    viewer_missing_for_x(x_missing)
    list(APPEND tests_missing ${x_missing})
    # The layout tests are Python scripts.
    find_package(Python3 QUIET COMPONENTS Interpreter)
    if(NOT Python3_Interpreter_FOUND)
      list(APPEND tests_missing "Python 3")
    endif()
  endif()
endif()
viewer_choose_checks(VIEWER_BUILD_TESTS VIEWER_TESTS ${tests_asked} "the tests" ${tests_missing})

# The benchmarks work the viewer through X; elsewhere none are built, whatever is asked.
# In AUTO they come with the tests, so that -DVIEWER_TESTS=OFF alone leaves out every check.
set(VIEWER_BUILD_BENCH OFF)
if(VIEWER_ON_X AND (bench_asked STREQUAL "ON" OR (bench_asked STREQUAL "AUTO" AND NOT tests_asked STREQUAL "OFF")))
  set(bench_missing)
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    list(APPEND bench_missing "Google Benchmark")
  endif()
  viewer_missing_for_x(x_missing)
  list(APPEND bench_missing ${x_missing})
  viewer_choose_checks(VIEWER_BUILD_BENCH VIEWER_BENCH ${bench_asked} "the benchmarks" ${bench_missing})
endif()

# GoogleTest, and how a test binary becomes CTest's tests. Included by the top-level
# CMakeLists.txt, so that GoogleTest's targets are seen in every folder.

# A cross build finds no GoogleTest built for its target, so it builds one from the sources
# it is given (Debian's googletest package ships them in /usr/src/googletest).
if(VIEWER_GTEST_SOURCE_DIR)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${VIEWER_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# viewer_add_gtest(TARGET [ON_X] [TESTED_VIEWER])
# Links the GoogleTest binary TARGET with GoogleTest and makes each of its cases a CTest test.
#   ON_X           each case runs against a private Xvfb of its own (harness/x/with-xvfb), through
#                  the build's emulator in a cross build.
#   TESTED_VIEWER  ON_X, for cases that start the viewer through harness/e2e's viewer_launch.
#                  Where VIEWER_TESTED_VIEWER names another build's viewer, they start that one
#                  through VIEWER_TESTED_RUNNER, with VIEWER_TESTED_ENVIRONMENT's entries set,
#                  and carry the label tested_viewer; with VIEWER_WINE_PREFIXES given, each runs
#                  in the Wine prefix of the slot CTest gives it (harness/wine/under-wine).
#                  With VIEWER_VIEWER_E2E off, TARGET is left out of the build and of CTest.
#
# CTest names a parameterised case by the name its suite gives it, never by GoogleTest's
# printout of the parameter, which for a struct is its bytes and may hold addresses that change
# from build to build. Listing a binary's cases may take a while on a busy machine, and under
# Wine or qemu longer still.
function(viewer_add_gtest target)
  cmake_parse_arguments(PARSE_ARGV 1 test "ON_X;TESTED_VIEWER" "" "")
  if(test_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "viewer_add_gtest(${target} ...): unknown flags ${test_UNPARSED_ARGUMENTS}")
  endif()
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main)
  if(test_TESTED_VIEWER AND NOT VIEWER_VIEWER_E2E)
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  set(properties TIMEOUT 300)
  set(runner "")
  if(test_ON_X OR test_TESTED_VIEWER)
    set(runner ${VIEWER_WITH_XVFB} ${CMAKE_CROSSCOMPILING_EMULATOR})
  endif()
  if(test_TESTED_VIEWER AND VIEWER_TESTED_VIEWER)
    if(VIEWER_WINE_PREFIXES)
      set(runner ${PROJECT_SOURCE_DIR}/harness/wine/under-wine ${VIEWER_WINE_PREFIXES})
      list(APPEND properties RESOURCE_GROUPS wine_prefixes:1)
    endif()
    # Set by the command that runs the binary, as the binary is also run to list its cases.
    set(runner ${CMAKE_COMMAND} -E env VIEWER_TESTED_VIEWER=${VIEWER_TESTED_VIEWER}
               VIEWER_TESTED_RUNNER=${VIEWER_TESTED_RUNNER} ${VIEWER_TESTED_ENVIRONMENT} ${runner})
    list(APPEND properties LABELS tested_viewer)
  endif()
  if(runner)
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${runner}")
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60
                       PROPERTIES ${properties})
endfunction()

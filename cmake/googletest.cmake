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

# CTest names a parameterised case by the name its suite gives it, never by GoogleTest's
# printout of the parameter, which for a struct is its bytes and may hold addresses that change
# from build to build.
#
# Listing a binary's cases may take a while on a busy machine, and under Wine longer still.
# A GoogleTest binary whose cases need no X server.
function(viewer_add_gtest target)
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 300)
endfunction()

# A GoogleTest binary whose cases each run against their own private Xvfb (tools/with-xvfb).
function(viewer_add_x_gtest target)
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main)
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR ${VIEWER_WITH_XVFB})
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 300)
endfunction()

# A GoogleTest binary whose cases start the viewer and drive it through X, each under its own
# Xvfb. In the configuration that tools/check-windows makes, VIEWER_WINE_EXE names the Windows
# build's viewer.exe: the cases then start it under Wine (tools/under-wine), each in the
# Wine prefix of the slot CTest gives it from VIEWER_WINE_PREFIXES, and carry the label wine.
function(viewer_add_viewer_gtest target)
  if(NOT VIEWER_WINE_EXE)
    viewer_add_x_gtest(${target})
    return()
  endif()
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main)
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR
    "${PROJECT_SOURCE_DIR}/tools/under-wine;${VIEWER_WINE_PREFIXES};${VIEWER_WINE_EXE}")
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 300 LABELS wine RESOURCE_GROUPS wine_prefixes:1)
endfunction()

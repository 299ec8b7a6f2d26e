# freeglut.dll's import library, made at configure time by MinGW's dlltool from the list of
# the GLUT entry points the project calls (freeglut.def), and freeglut's own headers (Debian's
# freeglut3-dev; they serve Windows too, declaring every call __declspec(dllimport)). Both go
# into the build folder and are handed to find_package(GLUT) as its results.
find_program(VIEWER_DLLTOOL ${VIEWER_MINGW_TRIPLE}-dlltool REQUIRED)
set(VIEWER_FREEGLUT_HEADERS /usr/include/GL CACHE PATH "Folder holding freeglut's glut.h")

set(freeglut_dir ${CMAKE_BINARY_DIR}/freeglut)
set(freeglut_def ${CMAKE_CURRENT_LIST_DIR}/freeglut.def)
file(MAKE_DIRECTORY ${freeglut_dir}/lib)
execute_process(
  COMMAND ${VIEWER_DLLTOOL} --input-def ${freeglut_def} --dllname freeglut.dll
          --output-lib ${freeglut_dir}/lib/libfreeglut.dll.a
  RESULT_VARIABLE dlltool_status)
if(NOT dlltool_status EQUAL 0)
  message(FATAL_ERROR "dlltool could not make freeglut.dll's import library from ${freeglut_def}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${freeglut_def})

file(GLOB freeglut_headers ${VIEWER_FREEGLUT_HEADERS}/glut.h ${VIEWER_FREEGLUT_HEADERS}/freeglut*.h)
if(NOT freeglut_headers)
  message(FATAL_ERROR "No glut.h in ${VIEWER_FREEGLUT_HEADERS} (Debian package freeglut3-dev)")
endif()
file(COPY ${freeglut_headers} DESTINATION ${freeglut_dir}/include/GL)

set(GLUT_INCLUDE_DIR ${freeglut_dir}/include CACHE PATH "" FORCE)
set(GLUT_glut_LIBRARY_RELEASE ${freeglut_dir}/lib/libfreeglut.dll.a CACHE FILEPATH "" FORCE)

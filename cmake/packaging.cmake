# What `cmake --install` installs, and the release packages CPack makes of it.
#
# The viewer reads zorv.bmp and mandril.bmp from the folder it starts in, so a release is one
# folder: the viewer, its two textures, README.txt and LICENSE.txt side by side, started there
# (a double-click on Windows starts a program in its own folder). A plain install lays out
# that folder in the prefix; each package holds it under one top folder named after the
# package. The bundled toolkit is installed only as the component "toolkit", never by a plain
# install: its header has the real GLUI's name and would shadow an installed GLUI.
include(GNUInstallDirs)

set(VIEWER_INSTALL_DIR "." CACHE STRING
    "The viewer's folder (the viewer, its textures, README.txt, LICENSE.txt), relative to the prefix")

install(TARGETS viewer RUNTIME DESTINATION ${VIEWER_INSTALL_DIR} COMPONENT viewer)
install(FILES ${VIEWER_RUN_DIR}/zorv.bmp ${VIEWER_RUN_DIR}/mandril.bmp
        DESTINATION ${VIEWER_INSTALL_DIR} COMPONENT viewer)
configure_file(${PROJECT_SOURCE_DIR}/docs/release-readme.txt ${CMAKE_BINARY_DIR}/release/README.txt @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/release/README.txt DESTINATION ${VIEWER_INSTALL_DIR} COMPONENT viewer)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${VIEWER_INSTALL_DIR} RENAME LICENSE.txt
        COMPONENT viewer)

# The Windows build's freeglut.dll, cross-built from Debian's freeglut sources
# (freeglut-from-source.cmake puts it beside viewer.exe), goes with its licence notice, which
# asks to accompany every copy. A build with MSYS2's or vcpkg's freeglut installs no DLL of theirs.
if(WIN32 AND VIEWER_FREEGLUT_SOURCE_DIR)
  install(FILES ${CMAKE_BINARY_DIR}/freeglut.dll DESTINATION ${VIEWER_INSTALL_DIR} COMPONENT viewer)
  # `cmake --install --strip` and CPack strip only the project's own targets.
  set(installed_dll "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VIEWER_INSTALL_DIR}/freeglut.dll")
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" \"${installed_dll}\")
    endif()" COMPONENT viewer)
  install(FILES ${VIEWER_FREEGLUT_SOURCE_DIR}/debian/copyright DESTINATION ${VIEWER_INSTALL_DIR}
          RENAME freeglut-copyright.txt COMPONENT viewer)
endif()

# The toolkit as a release of GLUI 2 lays itself out (lib/libglui.a, include/GL/glui.h),
# which is what VIEWER_SYSTEM_GLUI looks for: `cmake --install BUILD --component toolkit`.
if(NOT VIEWER_SYSTEM_GLUI)
  install(TARGETS glui ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT toolkit EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_SOURCE_DIR}/src/panel/include/GL/glui.h
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/GL COMPONENT toolkit EXCLUDE_FROM_ALL)
endif()

# `cpack` in a build folder: glviewer-1.0.0-win64.zip from a Windows build,
# glviewer-1.0.0-Linux-x86_64.tar.gz from a Linux one, the viewer stripped.
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
  else()
    set(CPACK_SYSTEM_NAME win32)
  endif()
else()
  set(CPACK_GENERATOR TGZ)
  set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
endif()
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "the glviewer authors")
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_VERBATIM_VARIABLES ON)
include(CPack)

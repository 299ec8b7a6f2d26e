# What `cmake --install` installs, in two layouts that one build gives:
#
# - The platform's folders, what a plain install lays out (on all but Windows): the command
#   bin/glviewer, the program lib/glviewer/viewer, the pictures in share/glviewer/, the README
#   and licence in share/doc/glviewer/, the manual page, desktop file, icon and metainfo in
#   their GNUInstallDirs places; beside them the tutor, bin/glviewer-tutor starting
#   lib/glviewer/tutor, with a manual page and desktop file of its own. Both programs read
#   the two pictures by bare name from the folder they run in; each command (made from
#   packaging/glviewer.in) chooses that folder and finds its program and the pictures from its
#   own place, so the prefix can be moved whole. The Debian package is this layout under /usr
#   (tools/make-release deb).
# - One folder, the component "folder", installed only when asked for
#   (`cmake --install BUILD --component folder --prefix DIR`): the viewer and the tutor, their
#   two pictures, README.txt and LICENSE.txt side by side, started there (a double-click on
#   Windows starts a program in its own folder). The tarball and the zip hold it under one top
#   folder, and on Windows it is the plain install too.
#
# The bundled toolkit is installed only as the component "toolkit", never by a plain install:
# its header has the real GLUI's name and would shadow an installed GLUI.
include(GNUInstallDirs)

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(VIEWER_FOLDER_LAYOUT ${WIN32})

# README.txt for each layout: how it is started, and where a picture of one's own goes.
function(viewer_readme layout)
  file(READ ${packaging}/starting-${layout}.txt VIEWER_README_STARTING)
  file(READ ${packaging}/own-pictures-${layout}.txt VIEWER_README_OWN_PICTURES)
  string(STRIP "${VIEWER_README_OWN_PICTURES}" VIEWER_README_OWN_PICTURES)
  if(layout STREQUAL installed)
    set(VIEWER_README_TUTOR "Start it with glviewer-tutor, or choose glviewer tutor in the menu.")
  else()
    set(VIEWER_README_TUTOR "Start it as the viewer: tutor.exe on Windows, ./tutor on Linux.")
  endif()
  configure_file(${packaging}/readme.txt.in ${CMAKE_BINARY_DIR}/release/${layout}/README.txt @ONLY)
endfunction()

# The one folder.
if(VIEWER_FOLDER_LAYOUT)
  set(folder_component COMPONENT folder)
else()
  set(folder_component COMPONENT folder EXCLUDE_FROM_ALL)
endif()
viewer_readme(folder)
install(TARGETS viewer tutor RUNTIME DESTINATION . ${folder_component})
install(FILES ${VIEWER_RUN_DIR}/zorv.bmp ${VIEWER_RUN_DIR}/mandril.bmp
              ${CMAKE_BINARY_DIR}/release/folder/README.txt DESTINATION . ${folder_component})
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt ${folder_component})

# The Windows build's freeglut.dll, cross-built from Debian's freeglut sources
# (freeglut-from-source.cmake puts it beside viewer.exe), goes with its licence notice, which
# asks to accompany every copy. A build with MSYS2's or vcpkg's freeglut installs no DLL of theirs.
if(WIN32 AND VIEWER_FREEGLUT_SOURCE_DIR)
  install(FILES ${CMAKE_BINARY_DIR}/freeglut.dll DESTINATION . ${folder_component})
  # `cmake --install --strip` strips only the project's own targets.
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/freeglut.dll\")
    endif()" ${folder_component})
  install(FILES ${VIEWER_FREEGLUT_SOURCE_DIR}/debian/copyright DESTINATION .
          RENAME freeglut-copyright.txt ${folder_component})
endif()

# The platform's folders.
if(NOT VIEWER_FOLDER_LAYOUT)
  set(program_dir lib/${PROJECT_NAME})
  set(share_dir ${CMAKE_INSTALL_DATADIR}/${PROJECT_NAME})
  # The command finds the rest relative to its own folder.
  file(RELATIVE_PATH VIEWER_BIN_TO_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${program_dir})
  file(RELATIVE_PATH VIEWER_BIN_TO_TEXTURES ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${share_dir})
  # One command for each program, the same choice of folder in both.
  foreach(program viewer tutor)
    if(program STREQUAL viewer)
      set(VIEWER_COMMAND glviewer)
    else()
      set(VIEWER_COMMAND glviewer-${program})
    endif()
    set(VIEWER_PROGRAM ${program})
    configure_file(${packaging}/glviewer.in ${CMAKE_BINARY_DIR}/release/installed/${VIEWER_COMMAND} @ONLY)
    install(PROGRAMS ${CMAKE_BINARY_DIR}/release/installed/${VIEWER_COMMAND}
            DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT viewer)
  endforeach()
  viewer_readme(installed)

  install(TARGETS viewer tutor RUNTIME DESTINATION ${program_dir} COMPONENT viewer)
  install(FILES ${VIEWER_RUN_DIR}/zorv.bmp ${VIEWER_RUN_DIR}/mandril.bmp DESTINATION ${share_dir}
          COMPONENT viewer)
  # The metainfo's screenshot.
  install(FILES ${PROJECT_SOURCE_DIR}/docs/viewer.png DESTINATION ${share_dir} RENAME screenshot.png
          COMPONENT viewer)
  install(FILES ${CMAKE_BINARY_DIR}/release/installed/README.txt DESTINATION ${CMAKE_INSTALL_DOCDIR}
          COMPONENT viewer)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME LICENSE.txt
          COMPONENT viewer)
  install(FILES ${packaging}/glviewer.desktop ${packaging}/glviewer-tutor.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT viewer)
  install(FILES ${packaging}/glviewer.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
          COMPONENT viewer)
  # The manual page and the metainfo name the pictures' folder, known only when installing
  # (`--prefix` may name another than the configured one), so they are written there then.
  install(CODE "
    set(PROJECT_VERSION \"${PROJECT_VERSION}\")
    set(VIEWER_SHARE_DIR \"\${CMAKE_INSTALL_PREFIX}/${share_dir}\")
    set(VIEWER_PROGRAM_DIR \"\${CMAKE_INSTALL_PREFIX}/${program_dir}\")
    foreach(made \"${CMAKE_INSTALL_MANDIR}/man1/glviewer.1\" \"${CMAKE_INSTALL_MANDIR}/man1/glviewer-tutor.1\"
                 \"${CMAKE_INSTALL_DATADIR}/metainfo/glviewer.metainfo.xml\")
      get_filename_component(name \"\${made}\" NAME)
      set(destination \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${made}\")
      message(STATUS \"Installing: \${destination}\")
      configure_file(\"${packaging}/\${name}.in\" \"\${destination}\" @ONLY
                     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
      list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${destination}\")
    endforeach()" COMPONENT viewer)
endif()

# The toolkit as a release of GLUI 2 lays itself out (lib/libglui.a, include/GL/glui.h),
# which is what VIEWER_SYSTEM_GLUI looks for: `cmake --install BUILD --component toolkit`.
if(NOT VIEWER_SYSTEM_GLUI)
  install(TARGETS glui ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT toolkit EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_SOURCE_DIR}/src/panel/include/GL/glui.h
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/GL COMPONENT toolkit EXCLUDE_FROM_ALL)
endif()

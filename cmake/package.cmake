# What "cmake --install" lays out and what CPack packs.
#
# The program reads .\kafe\ and .\models\ from the folder it is started in; whatever starts
# it sets that folder.
#
# Windows: one relocatable folder, keldorin.exe with kafe\ and models\ and README.txt beside
# it: the ZIP, and the installer, which puts it into Program Files with a Start Menu shortcut
# that starts the program in it (windows-package.cmake).
#
# Linux: the usual prefix layout, relocatable too (every path the launcher uses is relative
# to it):
#   bin/keldorin                  the launcher: starts the program in share/keldorin/
#   bin/keldorin-*                the content tools
#   libexec/keldorin/             the program and the display guard, which it looks for
#                                 beside itself
#   share/keldorin/kafe, models   the café and the runner
#   share/doc/keldorin/           the README and the documents on rooms and the format
#
# The data comes from the generator, a host tool: the native build writes it into its run
# folder, and a cross build names that folder in KELDORIN_DATA_DIR.
set(KELDORIN_DATA_DIR ${KELDORIN_RUN_DIR} CACHE PATH "Folder holding the generated kafe/ and models/")
set(KELDORIN_MAINTAINER "Tolvaric <keldorin@tolvaric.org>")
set(KELDORIN_RELEASE_DATE 2027-01-03)
set(KELDORIN_DEB_REVISION 1)

if(WIN32)
  install(TARGETS keldorin RUNTIME DESTINATION .)
  install(DIRECTORY ${KELDORIN_DATA_DIR}/kafe ${KELDORIN_DATA_DIR}/models DESTINATION .)
  include(${CMAKE_CURRENT_LIST_DIR}/windows-package.cmake)
else()
  include(GNUInstallDirs)
  set(keldorin_libexec ${CMAKE_INSTALL_LIBEXECDIR}/keldorin)
  install(TARGETS keldorin keldorin_displayguard RUNTIME DESTINATION ${keldorin_libexec})
  install(PROGRAMS ${PROJECT_SOURCE_DIR}/packaging/linux/keldorin-launcher.sh
    DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME keldorin)
  foreach(tool keldorin-import keldorin-check keldorin-layers keldorin-preview)
    if(TARGET ${tool})
      install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
  endforeach()
  install(DIRECTORY ${KELDORIN_DATA_DIR}/kafe ${KELDORIN_DATA_DIR}/models
    DESTINATION ${CMAKE_INSTALL_DATADIR}/keldorin)
  # docs/ keeps its name, so that the README's links hold in the installed copy too.
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs DESTINATION ${CMAKE_INSTALL_DOCDIR})
  include(${CMAKE_CURRENT_LIST_DIR}/desktop.cmake)
endif()

if(WIN32)
  set(CPACK_GENERATOR ZIP NSIS)
  set(keldorin_system win32)
else()
  set(CPACK_GENERATOR TGZ DEB)
  set(keldorin_system linux-${CMAKE_SYSTEM_PROCESSOR})
endif()
set(CPACK_PACKAGE_NAME keldorin)
set(CPACK_PACKAGE_VENDOR Tolvaric)
set(CPACK_PACKAGE_FILE_NAME keldorin-${PROJECT_VERSION}-${keldorin_system})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "walk a character through a textured café in real-time 3D")
set(CPACK_PACKAGE_CONTACT "${KELDORIN_MAINTAINER}")

# The Debian package: keldorin_<version>-<revision>_<arch>.deb, installed under /usr, its
# dependencies worked out from the binaries by dpkg-shlibdeps.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${KELDORIN_DEB_REVISION})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A demo with content tools, not a game in /usr/games, which Debian's games section asks for.
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KELDORIN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A small real-time 3D demo: a character skinned to a skeleton runs a
key-framed cycle through a textured café under the arrow keys. It follows
the floors, climbs the stairs, is held back by walls and ledges, and a
smoothed chase camera follows it. Drawn with OpenGL 1.1, in a window or a
640 x 480 fullscreen mode.

The content tools come with it: keldorin-import brings rooms and
characters made with other modelling tools into the program's format,
keldorin-check lists a model file's problems, keldorin-layers shows a
room as the collision sees it, keldorin-preview draws a character, a room
or a scripted walk offscreen.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(NOT WIN32)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
# The tarball stays relocatable, as "cmake --install" lays it out.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-generators.cmake)
include(CPack)

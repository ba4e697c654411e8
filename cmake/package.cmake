# What "cmake --install" lays out and what CPack packs.
#
# The program reads .\kafe\ and .\models\ from the folder it is started in; whatever starts
# it sets that folder.
#
# Windows: one relocatable folder, keldorin.exe with kafe\ and models\ beside it (the ZIP).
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

if(WIN32)
  install(TARGETS keldorin RUNTIME DESTINATION .)
  install(DIRECTORY ${KELDORIN_DATA_DIR}/kafe ${KELDORIN_DATA_DIR}/models DESTINATION .)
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
endif()

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(keldorin_system win32)
else()
  set(CPACK_GENERATOR TGZ)
  set(keldorin_system linux-${CMAKE_SYSTEM_PROCESSOR})
endif()
set(CPACK_PACKAGE_NAME keldorin)
set(CPACK_PACKAGE_VENDOR Tolvaric)
set(CPACK_PACKAGE_FILE_NAME keldorin-${PROJECT_VERSION}-${keldorin_system})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)

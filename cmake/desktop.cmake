# What a Linux desktop and a packager look for: the menu entry, the icons at the usual sizes
# (rendered from the runner at build time), the AppStream metadata, the manual pages, and
# the Debian copyright and changelog. The version comes from the project.
set(keldorin_pkg ${PROJECT_SOURCE_DIR}/packaging/linux)
set(keldorin_gen ${CMAKE_BINARY_DIR}/packaging)
set(KELDORIN_DEB_VERSION ${PROJECT_VERSION}-${KELDORIN_DEB_REVISION})
# The changelog's date is the release's, not the build's, so that two builds give one package.
execute_process(COMMAND date -u -R -d "${KELDORIN_RELEASE_DATE}" OUTPUT_VARIABLE KELDORIN_RELEASE_RFC2822
  OUTPUT_STRIP_TRAILING_WHITESPACE)

configure_file(${keldorin_pkg}/org.tolvaric.keldorin.metainfo.xml ${keldorin_gen}/org.tolvaric.keldorin.metainfo.xml @ONLY)
configure_file(${keldorin_pkg}/changelog.in ${keldorin_gen}/changelog @ONLY)
set(keldorin_manuals keldorin keldorin-import keldorin-check keldorin-layers)
if(TARGET keldorin-preview)
  list(APPEND keldorin_manuals keldorin-preview)
endif()
set(keldorin_compressed ${keldorin_gen}/changelog.Debian.gz)
foreach(page ${keldorin_manuals})
  configure_file(${keldorin_pkg}/man/${page}.1 ${keldorin_gen}/man/${page}.1 @ONLY)
  list(APPEND keldorin_compressed ${keldorin_gen}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${keldorin_gen}/man/${page}.1.gz
    COMMAND gzip -9nf -k ${keldorin_gen}/man/${page}.1
    DEPENDS ${keldorin_gen}/man/${page}.1 VERBATIM)
endforeach()
add_custom_command(OUTPUT ${keldorin_gen}/changelog.Debian.gz
  COMMAND gzip -9n -c ${keldorin_gen}/changelog > ${keldorin_gen}/changelog.Debian.gz
  DEPENDS ${keldorin_gen}/changelog)
add_custom_target(kd_packaging ALL DEPENDS ${keldorin_compressed})

install(FILES ${keldorin_pkg}/org.tolvaric.keldorin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${keldorin_gen}/org.tolvaric.keldorin.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${KELDORIN_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
foreach(page ${keldorin_manuals})
  install(FILES ${keldorin_gen}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(FILES ${keldorin_pkg}/copyright ${keldorin_gen}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${keldorin_pkg}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME keldorin)

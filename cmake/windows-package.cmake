# The Windows program as Windows users expect it: its resources (the icon rendered from the
# runner, version information from the project's version, a manifest), README.txt beside it,
# and the installer (NSIS): Program Files\Keldorin, a Start Menu shortcut that starts the
# program in that folder (it reads .\kafe\ and .\models\ from where it is started), and an
# uninstaller that takes everything away again.
#
# The icon, like the data, comes from the native build (tools/icon).
set(KELDORIN_WINDOWS_ICON ${KELDORIN_DATA_DIR}/../icons/keldorin.ico CACHE FILEPATH
  "The program's icon, rendered by the native build's kd_icongen")
get_filename_component(KELDORIN_ICON_FILE ${KELDORIN_WINDOWS_ICON} ABSOLUTE)
if(NOT EXISTS ${KELDORIN_ICON_FILE})
  message(FATAL_ERROR "No icon at ${KELDORIN_ICON_FILE}: build the native build's kd_icons target first")
endif()
set(keldorin_win ${PROJECT_SOURCE_DIR}/packaging/windows)
set(keldorin_gen ${CMAKE_BINARY_DIR}/packaging)
set(keldorin_patch 0)
if(DEFINED PROJECT_VERSION_PATCH AND NOT PROJECT_VERSION_PATCH STREQUAL "")
  set(keldorin_patch ${PROJECT_VERSION_PATCH})
endif()

enable_language(RC)
set(KELDORIN_MANIFEST_FILE ${keldorin_gen}/keldorin.manifest)
configure_file(${keldorin_win}/keldorin.manifest.in ${KELDORIN_MANIFEST_FILE} @ONLY)
configure_file(${keldorin_win}/keldorin.rc.in ${keldorin_gen}/keldorin.rc @ONLY)
target_sources(keldorin PRIVATE ${keldorin_gen}/keldorin.rc)
# The resource compiler does not see what the script includes by name: rebuild on changes.
set_source_files_properties(${keldorin_gen}/keldorin.rc PROPERTIES
  OBJECT_DEPENDS "${KELDORIN_ICON_FILE};${KELDORIN_MANIFEST_FILE}")

# README.txt with the line ends Notepad shows.
configure_file(${keldorin_win}/README.txt.in ${keldorin_gen}/README.lf @ONLY)
file(READ ${keldorin_gen}/README.lf keldorin_readme)
string(REPLACE "\n" "\r\n" keldorin_readme "${keldorin_readme}")
file(WRITE ${keldorin_gen}/README.txt "${keldorin_readme}")
install(FILES ${keldorin_gen}/README.txt DESTINATION .)

# Values reach the NSIS script as they are written here.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_NSIS_PACKAGE_NAME Keldorin)  # the setup window's title and the Start Menu folder
set(CPACK_NSIS_DISPLAY_NAME "KELDORIN ${PROJECT_VERSION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Keldorin)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Keldorin)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES")
set(CPACK_NSIS_MUI_ICON ${KELDORIN_ICON_FILE})
set(CPACK_NSIS_MUI_UNIICON ${KELDORIN_ICON_FILE})
set(CPACK_NSIS_INSTALLED_ICON_NAME keldorin.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# The shortcut's working folder is the output folder at the time it is made; installing the
# subfolders moved that, so it is set back to the install folder first.
set(CPACK_NSIS_CREATE_ICONS_EXTRA [[
  SetOutPath "$INSTDIR"
  CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\Keldorin.lnk" "$INSTDIR\keldorin.exe" "" "$INSTDIR\keldorin.exe" 0
]])
set(CPACK_NSIS_DELETE_ICONS_EXTRA [[
  Delete "$SMPROGRAMS\$MUI_TEMP\Keldorin.lnk"
]])

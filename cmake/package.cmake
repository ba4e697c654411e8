# One relocatable folder: the program with kafe/ and models/ beside it, which it reads
# relative to the folder it is started in. "cmake --install" lays it out; CPack packs it as
# a ZIP for Windows and a tarball for Linux, unpacking to keldorin/.
#
# The data comes from the generator, a host tool: the native build writes it into its run
# folder, and a cross build names that folder in KELDORIN_DATA_DIR.
set(KELDORIN_DATA_DIR ${KELDORIN_RUN_DIR} CACHE PATH "Folder holding the generated kafe/ and models/")

install(TARGETS keldorin RUNTIME DESTINATION .)
if(NOT WIN32)
  # The guard that puts the display mode back lives beside the program.
  install(TARGETS keldorin_displayguard RUNTIME DESTINATION .)
endif()
install(DIRECTORY ${KELDORIN_DATA_DIR}/kafe ${KELDORIN_DATA_DIR}/models DESTINATION .)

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

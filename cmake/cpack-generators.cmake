# Read by CPack for each generator: the tarball keeps the prefix-free layout of "cmake
# --install", the Debian package installs under /usr.
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_PACKAGING_INSTALL_PREFIX "")
endif()
# The installer's files go straight into the install folder, without the archives' top folder.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
endif()

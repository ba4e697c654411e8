# Read by CPack for each generator: the tarball keeps the prefix-free layout of "cmake
# --install", the Debian package installs under /usr.
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_PACKAGING_INSTALL_PREFIX "")
endif()

# Cross toolchain for the 32-bit Windows program: mingw-w64's i686 compilers, posix variant.
#
# Use: cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
# The posix variant carries std::thread and std::mutex, which GoogleTest needs; with a static
# runtime it still adds no DLL. SSE arithmetic keeps every float at 32 bits as on Linux (the
# x87 unit would hold excess precision in registers).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(KELDORIN_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${KELDORIN_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KELDORIN_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KELDORIN_MINGW_PREFIX}-windres)
set(CMAKE_AR ${KELDORIN_MINGW_PREFIX}-gcc-ar-posix CACHE FILEPATH "archiver")
set(CMAKE_RANLIB ${KELDORIN_MINGW_PREFIX}-gcc-ranlib-posix CACHE FILEPATH "ranlib")

set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

set(CMAKE_FIND_ROOT_PATH /usr/${KELDORIN_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Packages such as our own GoogleTest build live outside the root: let GTest_DIR find them.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Test programs run through Wine, in the build folder's own prefix, with Unix line ends on
# their output (test discovery parses it).
set(CMAKE_CROSSCOMPILING_EMULATOR
    env WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
# Test discovery runs each .exe: at ctest time, where a prefix and a server are ready, rather
# than at build time.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

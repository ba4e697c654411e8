# The frame timer against a clock the test controls.
# Linux only: the test's clock stands in for winmm's.
if(NOT WIN32)
  # _mmtime is built in here directly, with the test's own timeGetTime in place of
  # kd_platform_time's.
  add_executable(shell_mmtime_test _mmtime_test.cpp ${CMAKE_SOURCE_DIR}/shell/_mmtime.cpp)
  target_link_libraries(shell_mmtime_test PRIVATE kd_source_root GTest::gtest_main)
  gtest_discover_tests(shell_mmtime_test TEST_PREFIX "shell." PROPERTIES LABELS linuxonly)
endif()

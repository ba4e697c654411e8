# The frame timer against a clock the test controls, and the platform clock itself.
# Linux only: the test's clock stands in for winmm's, and the platform clock is our layer's.
if(NOT WIN32)
  # _mmtime is built in here directly, with the test's own timeGetTime in place of
  # kd_platform_time's.
  add_executable(mmtime_test _mmtime_test.cpp ${CMAKE_CURRENT_LIST_DIR}/../../shell/_mmtime.cpp)
  target_link_libraries(mmtime_test PRIVATE GTest::gtest_main)
  gtest_discover_tests(mmtime_test TEST_PREFIX "shell.linuxonly.")

  add_executable(wintime_test wintime_test.cpp)
  target_link_libraries(wintime_test PRIVATE kd_platform_time GTest::gtest_main)
  gtest_discover_tests(wintime_test TEST_PREFIX "shell.linuxonly.")
endif()

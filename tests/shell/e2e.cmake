# The shell's window under SDL's offscreen video (no X server), then the end-to-end tests:
# the real program in an X server of its own, driven by real key presses.
if(WIN32)
  # The real Windows program under Wine in an X server of its own (label wine), one scenario
  # at a time: they share the Wine prefix and its server.
  if(CMAKE_CROSSCOMPILING)
    foreach(name plain desktop missing_model missing_texture fullscreen_box)
      add_test(NAME shell.wine.${name}
        COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/wine_smoke.sh ${name} ${CMAKE_BINARY_DIR})
      set_tests_properties(shell.wine.${name} PROPERTIES LABELS wine TIMEOUT 300 RESOURCE_LOCK wineprefix
        ENVIRONMENT WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix)
    endforeach()
  endif()
  return()
endif()

# Linux only: our SDL layer. No display: SDL's offscreen video, boxes on standard error (the
# test sources make sure).
add_executable(shell_window_test window_test.cpp)
target_link_libraries(shell_window_test PRIVATE kd_shell kd_test_video SDL2::SDL2 GTest::gtest_main)
gtest_discover_tests(shell_window_test TEST_PREFIX "shell."
  PROPERTIES LABELS linuxonly ENVIRONMENT_MODIFICATION "DISPLAY=unset:")

# ShellMain and its loop with a game of the test's own: main_test.cpp defines the game's
# functions, so kd_game's frame update is never linked in.
add_executable(shell_main_test main_test.cpp)
target_link_libraries(shell_main_test PRIVATE kd_shell kd_test_video SDL2::SDL2 GTest::gtest_main)
gtest_discover_tests(shell_main_test TEST_PREFIX "shell."
  EXTRA_ARGS --gtest_death_test_style=threadsafe
  PROPERTIES LABELS linuxonly ENVIRONMENT_MODIFICATION "DISPLAY=unset:")

# Each starts its own Xvfb on a free display; one at a time, so that their CPU and timing
# observations are not disturbed by each other.
foreach(name windowed fullscreen refused minimize missing_model missing_texture no_opengl)
  add_test(NAME shell.e2e.${name}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/e2e_${name}.sh $<TARGET_FILE:keldorin> ${KELDORIN_RUN_DIR})
  set_tests_properties(shell.e2e.${name} PROPERTIES LABELS "e2e;linuxonly" TIMEOUT 240 RESOURCE_LOCK keldorin_e2e)
endforeach()
add_test(NAME shell.e2e.fullscreen16
  COMMAND ${CMAKE_COMMAND} -E env E2E_DEPTH=16
    bash ${CMAKE_CURRENT_LIST_DIR}/e2e_fullscreen.sh $<TARGET_FILE:keldorin> ${KELDORIN_RUN_DIR})
set_tests_properties(shell.e2e.fullscreen16 PROPERTIES LABELS "e2e;linuxonly" TIMEOUT 240 RESOURCE_LOCK keldorin_e2e)
add_test(NAME shell.e2e.installed
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/e2e_installed.sh ${CMAKE_BINARY_DIR})
set_tests_properties(shell.e2e.installed PROPERTIES LABELS "e2e;linuxonly" TIMEOUT 240 RESOURCE_LOCK keldorin_e2e)

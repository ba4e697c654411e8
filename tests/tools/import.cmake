# keldorin-import on real files of Debian's assimp-testmodels, read back through our readers.
if(NOT TARGET keldorin-import)
  return()
endif()
set(KELDORIN_TEST_MODELS /usr/share/assimp/models)
add_library(kd_test_import STATIC import_support.cpp)
target_compile_definitions(kd_test_import PUBLIC KELDORIN_IMPORT="$<TARGET_FILE:keldorin-import>"
  KELDORIN_TEST_MODELS="${KELDORIN_TEST_MODELS}" KELDORIN_BLENDER_EXPORTS="${CMAKE_CURRENT_LIST_DIR}/blender")
target_link_libraries(kd_test_import PUBLIC kd_importlib kd_model kd_anim kd_test_gl)
add_dependencies(kd_test_import keldorin-import)

foreach(name import_character import_room import_cli import_room_walk import_mutation)
  add_executable(tools_${name}_test ${name}_test.cpp)
  target_link_libraries(tools_${name}_test PRIVATE kd_test_import kd_model kd_anim kd_test_gl GTest::gtest_main)
  gtest_discover_tests(tools_${name}_test TEST_PREFIX "tools."
    PROPERTIES LABELS linuxonly ENVIRONMENT_MODIFICATION "DISPLAY=unset:")
endforeach()

# Rooms the tests write themselves, captured and walked by the program's own collision code.
target_sources(tools_import_room_walk_test PRIVATE roomfiles.cpp)
target_compile_definitions(tools_import_room_walk_test PRIVATE KELDORIN_BLENDER_ROOM="${CMAKE_CURRENT_LIST_DIR}/blender/room")
target_link_libraries(tools_import_room_walk_test PRIVATE kd_collide)

# The real program on an imported room and character, in an X server of its own.
if(TARGET keldorin)
  add_test(NAME tools.e2e.imported
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/import_e2e.sh $<TARGET_FILE:keldorin> $<TARGET_FILE:keldorin-import>
      ${KELDORIN_TEST_MODELS})
  set_tests_properties(tools.e2e.imported PROPERTIES LABELS "e2e;linuxonly" TIMEOUT 240 RESOURCE_LOCK keldorin_e2e)
  # A house modelled from outside, seen from inside in the real program, with and without --two-sided.
  add_test(NAME tools.e2e.room_from_inside
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/import_room_e2e.sh $<TARGET_FILE:keldorin> $<TARGET_FILE:keldorin-import>
      ${KELDORIN_TEST_MODELS})
  set_tests_properties(tools.e2e.room_from_inside PROPERTIES LABELS "e2e;linuxonly" TIMEOUT 240 RESOURCE_LOCK keldorin_e2e)
endif()

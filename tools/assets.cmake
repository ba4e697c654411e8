# The room and the character are generated at build time into the run folder; nothing
# generated is kept in the source tree.
add_library(kd_assetlib STATIC meshbuild.cpp nftwriter.cpp bmpwriter.cpp textures.cpp cafe.cpp character.cpp runfolder.cpp)
target_link_libraries(kd_assetlib PUBLIC kd_anim)

add_executable(kd_assetgen assetgen.cpp)
target_link_libraries(kd_assetgen PRIVATE kd_assetlib)

# The stamp stands for every file written (the texture set follows from the faces); it is
# rebuilt whenever the generator changes. The generator writes only files that are its own,
# so a room or character the user put into the run folder survives a rebuild. The run
# folder's files are not listed as outputs: the build would touch them, the user's too.
set(KELDORIN_ASSET_STAMP ${CMAKE_CURRENT_BINARY_DIR}/assets.stamp)
add_custom_command(
  OUTPUT ${KELDORIN_ASSET_STAMP}
  COMMAND kd_assetgen ${KELDORIN_RUN_DIR} ${KELDORIN_ASSET_STAMP}
  COMMAND ${CMAKE_COMMAND} -E touch ${KELDORIN_ASSET_STAMP}
  DEPENDS kd_assetgen
  COMMENT "Generating the room and the character into ${KELDORIN_RUN_DIR}"
  VERBATIM)
add_custom_target(kd_assets ALL DEPENDS ${KELDORIN_ASSET_STAMP})

# Builds Flitterpane.scr a second time, in a fresh tree elsewhere and some
# time after the first, with the same settings, and wants the same bytes: no
# link time, build path or other trace of the build in the file.
#
#   cmake -DSOURCE=... -DTREE=... -DSCR=... -DTOOLCHAIN=... -DBUILD_TYPE=...
#         -DCXX_FLAGS=... -DLINKER_FLAGS=... -P rebuild_scr.cmake
file(REMOVE_RECURSE ${TREE})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${TREE} -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}
          -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_CXX_FLAGS=${CXX_FLAGS}
          -DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS} -DFLITTERPANE_TESTS=OFF
  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${TREE} --target flitterpane_scr -j 4
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(name ${SCR} NAME)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SCR} ${TREE}/${name}
                RESULT_VARIABLE different)
file(REMOVE_RECURSE ${TREE})
if(different)
  message(FATAL_ERROR "${name} built again is not the same file")
endif()

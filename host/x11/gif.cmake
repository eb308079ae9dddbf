# The Linux decoder for the scene's GIF pictures. Included by the X11 backend's
# CMakeLists.txt and by the tests; whoever includes it first defines the target.
include_guard(GLOBAL)

find_package(GIF REQUIRED)

add_library(flitterpane_gif STATIC ${CMAKE_CURRENT_LIST_DIR}/gif_decoder.cpp)
target_link_libraries(flitterpane_gif PUBLIC flitterpane_host PRIVATE GIF::GIF)

# The project's version, from project(), as a header in the build tree: a target that prints
# it links tavorin_version and includes "version.h".
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${CMAKE_BINARY_DIR}/generated/version.h @ONLY)
add_library(tavorin_version INTERFACE)
target_include_directories(tavorin_version INTERFACE ${CMAKE_BINARY_DIR}/generated)

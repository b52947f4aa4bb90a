# tessivane_version: the header that gives code and resource scripts the
# project's version, so that it is set in one place.
configure_file(${CMAKE_CURRENT_LIST_DIR}/tessivane_version.h.in
               ${PROJECT_BINARY_DIR}/version/tessivane_version.h @ONLY)
add_library(tessivane_version INTERFACE)
target_include_directories(tessivane_version INTERFACE ${PROJECT_BINARY_DIR}/version)

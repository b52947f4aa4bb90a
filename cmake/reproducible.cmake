# Two builds of one commit in different folders give the same bytes: no
# source or build folder in what the compiler writes, no link time in a
# Windows executable's header. (windres takes no such flag, nor needs it.)
add_compile_options(
  $<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.>
  $<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_BINARY_DIR}=build>)
if(WIN32)
  add_link_options(-Wl,--no-insert-timestamp)
endif()

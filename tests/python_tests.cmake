# One ctest entry PREFIX.Class per unittest class of the given modules, the
# classes read from the modules by tests/ctest_classes.py when configuring
# (and again when a module changes), so a new class runs without an edit
# here. Per-class properties are set afterwards by the entry's name.
# Modules are named from the repository's root (tests.logger.test_mqtt), where
# every entry runs.
#   tessivane_add_python_tests(PREFIX MODULES module...
#     [TIMEOUT seconds] [LAUNCHER command...] [ENVIRONMENT NAME=VALUE...])
function(tessivane_add_python_tests prefix)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT" "MODULES;LAUNCHER;ENVIRONMENT")
  set(arg_WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  foreach(module IN LISTS arg_MODULES)
    string(REPLACE "." "/" file ${module})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${arg_WORKING_DIRECTORY}/${file}.py)
  endforeach()
  execute_process(
    COMMAND python3 -m tests.ctest_classes list
            PYTHONDONTWRITEBYTECODE=1 ${arg_ENVIRONMENT} ${arg_MODULES}
    WORKING_DIRECTORY ${arg_WORKING_DIRECTORY}
    OUTPUT_VARIABLE listed ERROR_VARIABLE problem RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "Listing the test classes of ${arg_MODULES}:\n${problem}")
  endif()
  string(REPLACE "\n" ";" listed "${listed}")
  foreach(name IN LISTS listed)
    if(name STREQUAL "")
      continue()
    endif()
    string(REGEX REPLACE "^.*\\." "" class ${name})
    add_test(NAME ${prefix}.${class}
      COMMAND ${arg_LAUNCHER} python3 -m unittest -v ${name}
      WORKING_DIRECTORY ${arg_WORKING_DIRECTORY})
    set_tests_properties(${prefix}.${class} PROPERTIES
      TIMEOUT ${arg_TIMEOUT}
      ENVIRONMENT "PYTHONDONTWRITEBYTECODE=1;${arg_ENVIRONMENT}")
  endforeach()
endfunction()

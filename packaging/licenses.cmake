# The licence notices of the third-party code compiled or linked statically
# into the programs, for the Debian copyright file and the zip alike:
# LICENSE_NOTICES, paragraphs in the copyright file's form. Each file under
# licenses/ holds those of one component, its Files patterns under the name
# of the Debian source package it is built from; uPlot's come from the
# LICENSE beside its vendored copy. tests/release checks the list against
# what the build put into the programs.
file(GLOB notice_files ${CMAKE_CURRENT_LIST_DIR}/licenses/*)
list(SORT notice_files)
set(uplot_license_file ${PROJECT_SOURCE_DIR}/report/vendor/uplot/LICENSE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${notice_files} ${uplot_license_file})

# uPlot's text indented, with "." for a blank line.
file(READ ${uplot_license_file} uplot_license)
string(STRIP "${uplot_license}" uplot_license)
string(REGEX REPLACE "\n\n" "\n.\n" uplot_license "${uplot_license}")
string(REGEX REPLACE "\n" "\n " uplot_license " ${uplot_license}")
string(CONCAT LICENSE_NOTICES
  "Files: report/vendor/uplot/*\n"
  "Copyright: 2022 Leon Sorokin\n"
  "Comment: uPlot, inlined into every page that tessivane-report writes.\n"
  "License: Expat\n"
  "${uplot_license}\n")
foreach(notice_file ${notice_files})
  file(READ ${notice_file} notice)
  string(APPEND LICENSE_NOTICES "\n${notice}")
endforeach()

# The same as plain text, for a reader without the copyright file's rules.
string(REGEX REPLACE "\n \\.\n" "\n\n" plain_notices "${LICENSE_NOTICES}")
string(REGEX REPLACE "\n \\.\n" "\n\n" plain_notices "${plain_notices}")
string(REGEX REPLACE "\n " "\n" plain_notices "${plain_notices}")
string(REGEX REPLACE "(^|\n\n)Files:" "\\1----------------------------------------\nFiles:"
       LICENSE_NOTICES_TEXT "${plain_notices}")

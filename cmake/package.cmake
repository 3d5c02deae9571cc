# The companion command kveltaro-data where the project builds it, and the
# Debian package's settings. Read after the whole project (see install.cmake).

if(TARGET kveltaro-data)
  install(TARGETS kveltaro-data RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(EXISTS ${CMAKE_SOURCE_DIR}/man/kveltaro-data.1)
  install(FILES ${CMAKE_SOURCE_DIR}/man/kveltaro-data.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
# The installed programs' relocations are read-only once they are loaded, as a
# distribution builds its packages.
foreach(program kveltaro kveltaro-data)
  if(TARGET ${program})
    target_link_options(${program} PRIVATE LINKER:-z,relro LINKER:-z,now)
  endif()
endforeach()

# --- Debian package -----------------------------------------------------------
# The package's file times come from SOURCE_DATE_EPOCH: unless the caller sets
# it, cpack takes the time of the source tree's last commit, or, outside a git
# checkout, the changelog's date. So two builds of one commit give the same
# bytes.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog.in trailer REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX REPLACE "^ -- .*>?  " "" KVELTARO_CHANGELOG_DATE "${trailer}")
execute_process(COMMAND date -u -d "${KVELTARO_CHANGELOG_DATE}" +%s
                OUTPUT_VARIABLE KVELTARO_CHANGELOG_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT KVELTARO_CHANGELOG_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "the changelog's date \"${KVELTARO_CHANGELOG_DATE}\" is no date")
endif()
find_program(KVELTARO_GIT git)
configure_file(${CMAKE_CURRENT_LIST_DIR}/package_config.cmake.in
               ${CMAKE_BINARY_DIR}/KveltaroPackageConfig.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/KveltaroPackageConfig.cmake)

set(CPACK_PACKAGE_NAME kveltaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "KVELTARO")
set(CPACK_PACKAGE_CONTACT "${KVELTARO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "search an index of railway literature, with Danish screens")
set(CPACK_PACKAGE_INSTALL_DIRECTORY kveltaro)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KVELTARO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS cups-client)
# The long description; CPack puts the summary above it and indents every line
# as the control file wants (a lone "." is a blank line there). The Danish
# description is in the README.
set(KVELTARO_DESCRIPTION
    "KVELTARO is a keyboard-driven full-screen program for the terminal that
searches an index of railway literature; its screens are in Danish. Gather
the publications into groups, choose a group, give a railway administration
and up to three keywords, and view, thin out, save or print the matching
index entries, listed under the titles of their publications. The index is
kept in plain text files in code page 865, one data file per publication.")
if(TARGET kveltaro-data)
  string(APPEND KVELTARO_DESCRIPTION "
.
The companion command kveltaro-data checks an index folder, imports data
files from UTF-8 text, CSV or TSV, exports them again, brings groups up to
date and searches from the shell.")
endif()
string(APPEND KVELTARO_DESCRIPTION "
.
A sample library is included, in /usr/share/kveltaro/sample.")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${KVELTARO_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The manual pages go into the package compressed; a plain install keeps them
# as they are.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_manpage.cmake)
include(CPack)

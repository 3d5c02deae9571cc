# The companion command kveltaro-data where the project builds it, and the
# Debian package's settings. Read after the whole project (see install.cmake).

if(TARGET kveltaro-data)
  install(TARGETS kveltaro-data RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(EXISTS ${CMAKE_SOURCE_DIR}/man/kveltaro-data.1)
  install(FILES ${CMAKE_SOURCE_DIR}/man/kveltaro-data.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
# kveltaro-web, its manual page, its systemd unit (not enabled) and the unit's
# settings in /etc/default, a conffile of the package. The unit names the
# programs' folder and the settings' folder of the prefix installed into, so
# both are decided when installing: under /usr the settings are in /etc.
if(TARGET kveltaro-web)
  install(TARGETS kveltaro-web RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/man/kveltaro-web.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(CODE "
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
      set(KVELTARO_ETC /etc)
    else()
      set(KVELTARO_ETC \"\${CMAKE_INSTALL_PREFIX}/etc\")
    endif()
    set(KVELTARO_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    configure_file(${CMAKE_SOURCE_DIR}/packaging/kveltaro-web.service.in
                   ${CMAKE_BINARY_DIR}/kveltaro-web.service @ONLY)
    file(INSTALL ${CMAKE_BINARY_DIR}/kveltaro-web.service
         DESTINATION \"\${CMAKE_INSTALL_PREFIX}/lib/systemd/system\" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    file(INSTALL ${CMAKE_SOURCE_DIR}/packaging/kveltaro-web.default
         DESTINATION \"\${KVELTARO_ETC}/default\" RENAME kveltaro-web FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  ")
  # cpack marks no conffile itself.
  file(WRITE ${CMAKE_BINARY_DIR}/debian-control/conffiles "/etc/default/kveltaro-web\n")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian-control/conffiles)
endif()
# The installed programs' relocations are read-only once they are loaded, as a
# distribution builds its packages.
foreach(program kveltaro kveltaro-data kveltaro-web)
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
if(TARGET kveltaro-web)
  string(APPEND KVELTARO_DESCRIPTION "
.
kveltaro-web serves a read-only search page over an index folder, for a
club's members in a browser; a systemd unit is included, not enabled.")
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

# Installing the program: the binary, its manual page, the sample library and the
# documentation, under the GNU directory layout of the chosen prefix; and the
# Debian package that CPack builds from the same install (`cpack -G DEB`).

set(KVELTARO_MAINTAINER "KVELTARO <kveltaro@example.org>"
    CACHE STRING "Name and address in the Debian package's Maintainer field and changelog")

install(TARGETS kveltaro RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/man/kveltaro.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The whole sample folder, help texts and lookup lists included: a user copies it
# to start an index folder of their own.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/sample/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kveltaro/sample)

# The changelog is installed compressed, as Debian's policy asks; -n keeps the
# file's bytes independent of the time of the build.
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)
find_program(KVELTARO_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND ${KVELTARO_GZIP} -9 -n -c ${CMAKE_BINARY_DIR}/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/changelog
  COMMENT "Compressing the changelog")
add_custom_target(kveltaro_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/packaging/copyright
              ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# --- Debian package -----------------------------------------------------------
set(CPACK_PACKAGE_NAME kveltaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "KVELTARO")
set(CPACK_PACKAGE_CONTACT "${KVELTARO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "søgning i et register over jernbanelitteratur / railway literature index search")
set(CPACK_PACKAGE_INSTALL_DIRECTORY kveltaro)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KVELTARO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS cups-client)
# The long description, one paragraph in Danish and one in English; CPack puts
# the summary above it and indents every line as the control file wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "KVELTARO er et tastaturstyret fuldskærmsprogram til terminalen, med danske
skærmbilleder, der søger i et register over jernbanelitteratur: vælg en
skriftgruppe, angiv en baneforvaltning og op til tre søgeord, og se, gem
eller udskriv de fundne registerlinier. Et eksempelbibliotek følger med.

KVELTARO is a keyboard-driven full-screen terminal program with Danish
screens for searching an index of railway literature: choose a group of
publications, give a railway administration and up to three keywords, and
view, save or print the matching index entries. A sample library is included.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The manual page goes into the package compressed; a plain install keeps it as
# it is.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/package_manpage.cmake)
include(CPack)

# Installing the programs: the binaries, their manual pages, the sample library
# and the documentation, under the GNU directory layout of the chosen prefix;
# and the Debian package that CPack builds from the same install
# (`cpack -G DEB`), the same bytes from every build of one commit.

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

# The companion command and the package are set up once the whole project has
# been read, so that they find the command wherever it is defined.
# (The call's arguments are read when it runs.)
set(KVELTARO_PACKAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/package.cmake)
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL include ${KVELTARO_PACKAGE_SCRIPT})

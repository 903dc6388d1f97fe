# The Debian packages scrutex and libscrutex-dev, made by `cpack` from the
# components of packaging.cmake and library.cmake, with what Debian asks of
# each: its copyright and changelog, a maintainer, a section, a description.
set(SCRUTEX_MAINTAINER "Scrutex developers <scrutex@example.org>")

# The licence of LICENSE, the text below its copyright line, as the
# copyright file's License paragraph has it: every line indented by a
# blank, an empty line written as " .".
function(read_licence_paragraph out)
  file(READ LICENSE licence)
  string(REGEX REPLACE "^.*\nCopyright [^\n]*\n\n" "" licence "${licence}")
  string(REGEX REPLACE "\n$" "" licence "${licence}")
  string(REPLACE "\n\n" "\n.\n" licence "${licence}")
  string(REPLACE "\n" "\n " licence "${licence}")
  set(${out} " ${licence}" PARENT_SCOPE)
endfunction()

# Each package's documentation folder holds the copyright, in Debian's
# machine-readable format, and the changelog, compressed with gzip -9n as
# Debian keeps it (no name, no time stamp: the same bytes from every build).
file(STRINGS LICENSE copyright_line REGEX "^Copyright \\(c\\) ")
string(REGEX REPLACE "^Copyright \\(c\\) " "" SCRUTEX_COPYRIGHT "${copyright_line}")
read_licence_paragraph(SCRUTEX_LICENSE_TEXT)
configure_file(cmake/debian/copyright.in copyright @ONLY)
add_custom_command(OUTPUT changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/cmake/debian/changelog changelog
  COMMAND ${GZIP_PROGRAM} -9nf changelog
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/debian/changelog)
add_custom_target(changelog ALL DEPENDS changelog.gz)
set(package_docs ${PROJECT_BINARY_DIR}/copyright ${PROJECT_BINARY_DIR}/changelog.gz)
install(FILES ${package_docs} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT scrutex)
install(FILES ${package_docs} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/libscrutex-dev
        COMPONENT dev)

# `cpack` in the build directory makes scrutex_VERSION_ARCH.deb and
# libscrutex-dev_VERSION_ARCH.deb from a build configured for /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME scrutex)
set(CPACK_PACKAGE_VENDOR "Scrutex developers")
set(CPACK_PACKAGE_CONTACT "${SCRUTEX_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SCRUTEX_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_prefix.cmake)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL scrutex dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

set(CPACK_DEBIAN_SCRUTEX_PACKAGE_NAME scrutex)
set(CPACK_DEBIAN_SCRUTEX_PACKAGE_SECTION tex)
set(CPACK_DEBIAN_SCRUTEX_PACKAGE_SHLIBDEPS ON)
set(CPACK_COMPONENT_SCRUTEX_DESCRIPTION
    "consistency checker for LaTeX documents\n\
Scrutex reads a LaTeX document and the files it includes and reports\n\
unbalanced groups and environments and common typographic mistakes, as\n\
warning lines that editors and CI systems can step through. scrutex-lsp\n\
shows the same warnings in any editor with a language client, as the text\n\
is typed, with quick fixes.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libscrutex-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEV_DESCRIPTION
    "consistency checker for LaTeX documents - development files\n\
Scrutex's checker as a C++ library, for editors and tools that check\n\
LaTeX documents from their own buffers and show the warnings as records:\n\
code, file, line, message and the byte range of the text they are about.\n\
This package holds the headers, the static library, and the files through\n\
which CMake (find_package) and pkg-config find them.")
include(CPack)

# Installation and the Debian package: the program (the language server
# installs itself from src/lsp), its manual page, and the
# catalogue of messages and the editor set-up as documentation, each in the
# usual place for the install prefix.
include(GNUInstallDirs)

install(TARGETS scrutex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES docs/scrutex.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md docs/warnings.md docs/editors.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES .github/scrutex-matcher.json
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# `cpack` in the build directory makes scrutex_VERSION_ARCH.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME scrutex)
set(CPACK_PACKAGE_VENDOR "Scrutex maintainers")
set(CPACK_PACKAGE_CONTACT "Scrutex maintainers <maintainers@users.noreply.c-seed-86a00908.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "consistency checker for LaTeX documents")
set(CPACK_PACKAGE_DESCRIPTION
    "Scrutex reads a LaTeX document and the files it includes and reports\n\
unbalanced groups and environments and common typographic mistakes, as\n\
warning lines that editors and CI systems can step through. scrutex-lsp\n\
shows the same warnings in any editor with a language client, as the text\n\
is typed, with quick fixes.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION tex)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

# Installation and the Debian package: the program (the language server
# installs itself from src/lsp), its manual page, and the README, the
# catalogue of messages, the editor set-up and the sample document as
# documentation, each in the usual place for the install prefix.
include(GNUInstallDirs)

install(TARGETS scrutex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(CODE "
  set(manual_source \"${PROJECT_SOURCE_DIR}/docs/scrutex.1\")
  set(manual_copy \"${PROJECT_BINARY_DIR}/scrutex.1\")
  set(docdir \"${CMAKE_INSTALL_DOCDIR}\")
  set(mandir \"${CMAKE_INSTALL_MANDIR}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/install_manual.cmake\")")
# The README keeps the layout of the sources around it, so that its links
# work in the installed copy too: the catalogue, the editor set-up and the
# picture of the web page in docs/, the sample document in examples/.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/warnings.md docs/editors.md docs/web-page.png
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(FILES examples/thesis.tex .github/scrutex-matcher.json
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES examples/chapters/method.tex DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/chapters)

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

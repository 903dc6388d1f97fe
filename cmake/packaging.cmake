# Installation: the programs (the language server installs itself from
# src/lsp), their manual pages, and the README, the catalogue of messages,
# the editor set-up and the sample document as documentation, each in the
# usual place for the install prefix. Everything installs into one of two
# components, as Debian splits a library's project: `scrutex` (the programs,
# their manual pages, the documentation) and `dev` (the library for other
# programs, see library.cmake), which debian_packages.cmake turns into two
# packages. An install() without a component belongs to scrutex.
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME scrutex)
find_program(GZIP_PROGRAM gzip REQUIRED)

# Installs a manual page of section 1, compressed as Debian wants it, with
# the folder of the installed documentation written into its SEE ALSO.
function(install_manual_page page)
  get_filename_component(name ${page} NAME)
  install(CODE "
    set(manual_source \"${page}\")
    set(manual_copy \"${PROJECT_BINARY_DIR}/${name}\")
    set(docdir \"${CMAKE_INSTALL_DOCDIR}\")
    set(mandir \"${CMAKE_INSTALL_MANDIR}\")
    set(gzip \"${GZIP_PROGRAM}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/install_manual.cmake\")")
endfunction()

install(TARGETS scrutex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install_manual_page(${PROJECT_SOURCE_DIR}/docs/scrutex.1)
# The README keeps the layout of the sources around it, so that its links
# work in the installed copy too: the catalogue, the editor set-up and the
# picture of the web page in docs/, the sample document in examples/.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/warnings.md docs/editors.md docs/web-page.png
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(FILES examples/thesis.tex .github/scrutex-matcher.json
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES examples/chapters/method.tex DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/chapters)

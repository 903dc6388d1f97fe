# Run by `cmake --install` and by cpack: installs a manual page with the
# folder of the installed documentation written into its SEE ALSO section.
# The folder is known only now, since the prefix may be chosen when installing
# (cmake --install --prefix, cpack's /usr), not when building. The page is
# compressed with gzip -9n, as Debian keeps manual pages: without a name or a
# time stamp, so that every build makes the same bytes.
# Expects manual_source, manual_copy, docdir, mandir and gzip to be set.
if(IS_ABSOLUTE "${docdir}")
  set(installed_docdir "${docdir}")
else()
  set(installed_docdir "${CMAKE_INSTALL_PREFIX}/${docdir}")
endif()
# A plain - would be set as a hyphen, which is no character of the path.
string(REPLACE "\\" "\\e" roff_docdir "${installed_docdir}")
string(REPLACE "-" "\\-" roff_docdir "${roff_docdir}")
file(READ "${manual_source}" page)
string(REPLACE ".IR /usr/share/doc/scrutex ." ".IR ${roff_docdir} ." page "${page}")
file(WRITE "${manual_copy}" "${page}")
execute_process(COMMAND "${gzip}" -9nf "${manual_copy}" COMMAND_ERROR_IS_FATAL ANY)
if(IS_ABSOLUTE "${mandir}")
  set(installed_mandir "${mandir}")
else()
  set(installed_mandir "${CMAKE_INSTALL_PREFIX}/${mandir}")
endif()
file(INSTALL DESTINATION "${installed_mandir}/man1" TYPE FILE FILES "${manual_copy}.gz")

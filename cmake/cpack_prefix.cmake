# Read by cpack before it makes the packages. Where the library goes (the
# multiarch folder under /usr on Debian, lib elsewhere) is settled when the
# build is configured, from its install prefix, and the CMake files that
# find the library are written for that place: a package made from a build
# for another prefix would hold the library where Debian does not keep it.
if(NOT CPACK_SCRUTEX_INSTALL_PREFIX STREQUAL "/usr")
  message(FATAL_ERROR "The packages are made from a build configured with "
          "-DCMAKE_INSTALL_PREFIX=/usr; this one is for ${CPACK_SCRUTEX_INSTALL_PREFIX}.")
endif()

# Installing the library for other programs: the archive, the public
# headers, a CMake package (find_package(scrutex), target scrutex::scrutex)
# and a pkg-config file (pkg-config --cflags --libs scrutex), all in the
# component that becomes the package libscrutex-dev.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set_target_properties(scrutex_core PROPERTIES EXPORT_NAME scrutex)
install(TARGETS scrutex_core EXPORT scrutexTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(DIRECTORY include/scrutex DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT dev)

set(scrutex_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/scrutex)
install(EXPORT scrutexTargets NAMESPACE scrutex:: DESTINATION ${scrutex_cmake_dir}
        COMPONENT dev)
configure_package_config_file(cmake/scrutexConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/scrutexConfig.cmake INSTALL_DESTINATION ${scrutex_cmake_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/scrutexConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/scrutexConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/scrutexConfigVersion.cmake
        DESTINATION ${scrutex_cmake_dir} COMPONENT dev)

# The .pc file names its folders relative to its own place, so that an
# install into any prefix (or the package's /usr) is found as it is, also
# from a root it was unpacked into. The way up is as deep as the libdir:
# lib/pkgconfig, or lib/x86_64-linux-gnu/pkgconfig on Debian.
file(RELATIVE_PATH pc_to_prefix /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(cmake/scrutex.pc.in ${CMAKE_CURRENT_BINARY_DIR}/scrutex.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/scrutex.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

# The example program goes with the documentation, in the package scrutex,
# where the README links it.
install(FILES examples/library/check_document.cc examples/library/CMakeLists.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/library)

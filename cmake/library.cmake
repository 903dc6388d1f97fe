# Installing the library for other programs: the archive, the public
# headers, a CMake package (find_package(scrutex), target scrutex::scrutex)
# and a pkg-config file (pkg-config --cflags --libs scrutex).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set_target_properties(scrutex_core PROPERTIES EXPORT_NAME scrutex)
install(TARGETS scrutex_core EXPORT scrutexTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY include/scrutex DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(scrutex_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/scrutex)
install(EXPORT scrutexTargets NAMESPACE scrutex:: DESTINATION ${scrutex_cmake_dir})
configure_package_config_file(cmake/scrutexConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/scrutexConfig.cmake INSTALL_DESTINATION ${scrutex_cmake_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/scrutexConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/scrutexConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/scrutexConfigVersion.cmake
        DESTINATION ${scrutex_cmake_dir})

# The .pc file names its folders relative to its own place, so that an
# install into any prefix (or the package's /usr) is found as it is.
configure_file(cmake/scrutex.pc.in ${CMAKE_CURRENT_BINARY_DIR}/scrutex.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/scrutex.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The example program goes with the documentation, where the README links it.
install(FILES examples/library/check_document.cc examples/library/CMakeLists.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/library)

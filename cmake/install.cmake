# Install rules: the headers, the shared library with its soname links, a
# CMake package exporting plenx::plenx, and a pkg-config file.
#
#   cmake --install build --prefix /opt/plenx
include(CMakePackageConfigHelpers)

set(PLENX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/plenx)

install(TARGETS plenx EXPORT plenxTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/plenx.h
  ${PROJECT_SOURCE_DIR}/include/plenx.hpp
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(EXPORT plenxTargets NAMESPACE plenx:: DESTINATION ${PLENX_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/plenxConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/plenxConfig.cmake
  INSTALL_DESTINATION ${PLENX_CMAKE_DIR})
# Callers of 0.x rely on the soname: the same major version is compatible.
write_basic_package_version_file(
  ${CMAKE_CURRENT_BINARY_DIR}/plenxConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/plenxConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/plenxConfigVersion.cmake
  DESTINATION ${PLENX_CMAKE_DIR})

# The pkg-config file finds its prefix from where it lies, so it stays right
# under `cmake --install --prefix DIR`, DESTDIR and a moved tree alike.
set(PLENX_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(PLENX_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(PLENX_PC_LIBDIR "${CMAKE_INSTALL_FULL_LIBDIR}")
  set(PLENX_PC_INCLUDEDIR "${CMAKE_INSTALL_FULL_INCLUDEDIR}")
else()
  file(RELATIVE_PATH PLENX_PC_UP /${PLENX_PC_DIR} /)
  string(REGEX REPLACE "/$" "" PLENX_PC_UP "${PLENX_PC_UP}")
  set(PLENX_PC_PREFIX "\${pcfiledir}/${PLENX_PC_UP}")
  set(PLENX_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  set(PLENX_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/plenx.pc.in
  ${CMAKE_CURRENT_BINARY_DIR}/plenx.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/plenx.pc DESTINATION ${PLENX_PC_DIR})

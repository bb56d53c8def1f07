# Installs the library the way a Debian -dev package lays it out: the shared library with its
# soname and the unversioned link, the header, a pkg-config file and a CMake package, the tool with
# its manual page, and the documents.
include(CMakePackageConfigHelpers)

install(TARGETS QVTXTextCtrl EXPORT QVTXTextCtrlTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_COMPONENT Development
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${CMAKE_SOURCE_DIR}/include/QVTXTextCtrl.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS qvtx RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/qvtx.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/template-format.md
  ${CMAKE_SOURCE_DIR}/docs/play-scripts.md ${CMAKE_SOURCE_DIR}/docs/captions.md
  ${CMAKE_SOURCE_DIR}/docs/architecture.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# pkg-config: the prefix is found from the file's own place, so the installed tree can be moved.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(QVTX_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
else()
  set(QVTX_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
endif()
if(IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(QVTX_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
else()
  set(QVTX_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
file(RELATIVE_PATH QVTX_PC_TO_PREFIX "/p/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/p")
string(REGEX REPLACE "/$" "" QVTX_PC_TO_PREFIX "${QVTX_PC_TO_PREFIX}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/QVTXTextCtrl.pc.in ${CMAKE_BINARY_DIR}/QVTXTextCtrl.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/QVTXTextCtrl.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# CMake: find_package(QVTXTextCtrl) gives the target QVTXTextCtrl::QVTXTextCtrl.
set(QVTX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/QVTXTextCtrl)
install(EXPORT QVTXTextCtrlTargets NAMESPACE QVTXTextCtrl:: DESTINATION ${QVTX_CMAKE_DIR})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/QVTXTextCtrlConfig.cmake.in
  ${CMAKE_BINARY_DIR}/QVTXTextCtrlConfig.cmake INSTALL_DESTINATION ${QVTX_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/QVTXTextCtrlConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/QVTXTextCtrlConfig.cmake ${CMAKE_BINARY_DIR}/QVTXTextCtrlConfigVersion.cmake
  DESTINATION ${QVTX_CMAKE_DIR})

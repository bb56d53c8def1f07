# Installs the library the way a Debian -dev package lays it out: the shared library with its
# soname and the unversioned link, the header, a pkg-config file and a CMake package, the tool with
# its manual page, the documents, and the examples the documents and the tool's help use.
include(CMakePackageConfigHelpers)

install(TARGETS QVTXTextCtrl EXPORT QVTXTextCtrlTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_COMPONENT Development
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${CMAKE_SOURCE_DIR}/include/QVTXTextCtrl.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS qvtx RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The examples: templates with their media and scripts, and the sample hosts' sources (nothing a
# build of them left beside them).
set(QVTX_EXAMPLES_DIR ${CMAKE_INSTALL_DATADIR}/QVTXTextCtrl/examples)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION ${QVTX_EXAMPLES_DIR}
  FILES_MATCHING PATTERN "*.json" PATTERN "*.png" PATTERN "*.jpg" PATTERN "*.play" PATTERN "*.srt"
  PATTERN "*.vtt" PATTERN "*.c" PATTERN "*.cpp" PATTERN "*.h" PATTERN "CMakeLists.txt" PATTERN "Makefile"
  PATTERN "*.md"
  PATTERN "build*" EXCLUDE)

# The documents keep the source tree's layout, so that the README's links and picture resolve
# beside it: docs/ under the document folder, and examples/ as a link to the installed examples.
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/docs/host-guide.md ${CMAKE_SOURCE_DIR}/docs/coordinates.svg
  ${CMAKE_SOURCE_DIR}/docs/template-format.md ${CMAKE_SOURCE_DIR}/docs/play-scripts.md
  ${CMAKE_SOURCE_DIR}/docs/captions.md ${CMAKE_SOURCE_DIR}/docs/architecture.md ${CMAKE_SOURCE_DIR}/docs/viewer.png ${CMAKE_SOURCE_DIR}/docs/qt-host.png
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
file(RELATIVE_PATH QVTX_DOC_TO_EXAMPLES "/p/${CMAKE_INSTALL_DOCDIR}" "/p/${QVTX_EXAMPLES_DIR}")
install(CODE "file(CREATE_LINK \"${QVTX_DOC_TO_EXAMPLES}\"
  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}/examples\" SYMBOLIC)")

# The manual page is the installed tool's help, which names the installed examples and documents.
install(CODE "set(QVTX_INSTALL_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(QVTX_INSTALL_MANDIR \"${CMAKE_INSTALL_MANDIR}\")
  set(QVTX_BUILT_MANUAL \"${CMAKE_BINARY_DIR}/qvtx.1\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/InstallManual.cmake)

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

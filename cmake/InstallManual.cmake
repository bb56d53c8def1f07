# Writes qvtx(1) from the installed tool's own help, so that the page names the examples and
# documents where they were installed. Run at install time, after the tool and the examples are in
# place; a staged install (DESTDIR) names the final places. A tool that cannot run there (another
# machine's build) leaves the page of the build tree.
set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(page_path "${prefix}/${QVTX_INSTALL_MANDIR}/man1/qvtx.1")
execute_process(COMMAND "${prefix}/${QVTX_INSTALL_BINDIR}/qvtx" help --man
  OUTPUT_VARIABLE page RESULT_VARIABLE status ERROR_QUIET)
if(NOT status EQUAL 0)
  message(WARNING "qvtx help --man did not run from the install (${status}): installing the build tree's page")
  file(READ "${QVTX_BUILT_MANUAL}" page)
elseif(NOT "$ENV{DESTDIR}" STREQUAL "")
  string(REPLACE "$ENV{DESTDIR}" "" page "${page}")
endif()
message(STATUS "Installing: ${page_path}")
file(WRITE "${page_path}" "${page}")

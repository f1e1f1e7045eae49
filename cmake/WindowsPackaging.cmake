# The Windows zip: `cpack -G ZIP` in a Windows build tree (see
# cmake/mingw-w64-x86_64.cmake) makes quendrilo-VERSION-windows-x86_64.zip,
# which holds quendrilo.exe, README.txt (the README's part on the command
# line) and LICENSE.txt, both with CRLF line ends for Notepad. Its SHA-256
# checksum, in the form `sha256sum -c` reads, is written beside it.

# README.txt: from "## On Windows" to the part on the code, left out.
file(READ ${PROJECT_SOURCE_DIR}/README.md readme)
string(FIND "${readme}" "\n## On Windows\n" from)
string(FIND "${readme}" "\n## Code\n" to)
if(from EQUAL -1 OR to EQUAL -1 OR to LESS from)
  message(FATAL_ERROR "README.md: the parts \"On Windows\" and \"Code\" are needed for README.txt")
endif()
math(EXPR from "${from} + 1")
math(EXPR length "${to} - ${from}")
string(SUBSTRING "${readme}" ${from} ${length} readme)
set(QUENDRILO_README_TXT ${CMAKE_BINARY_DIR}/README.txt)
string(REPLACE "\n" "\r\n" readme "# Quendrilo ${PROJECT_VERSION}, the command line\n\n${readme}")
file(WRITE ${QUENDRILO_README_TXT} "${readme}")
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(REPLACE "\n" "\r\n" license "${license}")
file(WRITE ${CMAKE_BINARY_DIR}/LICENSE.txt "${license}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE)
install(FILES ${QUENDRILO_README_TXT} ${CMAKE_BINARY_DIR}/LICENSE.txt DESTINATION .)

set(CPACK_PACKAGE_NAME quendrilo)
set(CPACK_PACKAGE_VENDOR "Quendrilo developers")
set(CPACK_PACKAGE_FILE_NAME quendrilo-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_GENERATOR ZIP)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)
include(CPack)

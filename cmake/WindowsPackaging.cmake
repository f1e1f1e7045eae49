# The Windows zip: `cpack -G ZIP` in a Windows build tree (see
# cmake/mingw-w64-x86_64.cmake) makes quendrilo-VERSION-windows-x86_64.zip,
# which holds quendrilo.exe, README.txt (docs/windows.md, then the command
# line's manual, docs/command-line.md) and LICENSE.txt, both with CRLF line
# ends for Notepad. Its SHA-256 checksum, in the form `sha256sum -c` reads,
# is written beside it.

set(quendrilo_readme_parts ${PROJECT_SOURCE_DIR}/docs/windows.md
                           ${PROJECT_SOURCE_DIR}/docs/command-line.md)
set(readme "Quendrilo ${PROJECT_VERSION}: docs/windows.md and docs/command-line.md of its source.\n\n")
foreach(part ${quendrilo_readme_parts})
  file(READ ${part} text)
  string(APPEND readme "${text}\n")
endforeach()
set(QUENDRILO_README_TXT ${CMAKE_BINARY_DIR}/README.txt)
string(REPLACE "\n" "\r\n" readme "${readme}")
file(WRITE ${QUENDRILO_README_TXT} "${readme}")
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(REPLACE "\n" "\r\n" license "${license}")
file(WRITE ${CMAKE_BINARY_DIR}/LICENSE.txt "${license}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${quendrilo_readme_parts} ${PROJECT_SOURCE_DIR}/LICENSE)
install(FILES ${QUENDRILO_README_TXT} ${CMAKE_BINARY_DIR}/LICENSE.txt DESTINATION .)

set(CPACK_PACKAGE_NAME quendrilo)
set(CPACK_PACKAGE_VENDOR "Quendrilo developers")
set(CPACK_PACKAGE_FILE_NAME quendrilo-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_GENERATOR ZIP)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)
include(CPack)

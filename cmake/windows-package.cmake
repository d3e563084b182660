# The Windows build: the target windows-package makes citadel-windows.zip
# with citadel.exe, zelkdata.txt (which it finds beside itself) and
# README.txt (CR LF line ends, for Notepad).

set(CITADEL_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
configure_file(${PROJECT_SOURCE_DIR}/cmake/windows-readme.txt ${CITADEL_PACKAGE_DIR}/README.txt NEWLINE_STYLE CRLF)
add_custom_target(windows-package
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:citadel> ${CITADEL_PACKAGE_DIR}/citadel.exe
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/zelkdata.txt ${CITADEL_PACKAGE_DIR}/zelkdata.txt
  COMMAND ${CMAKE_COMMAND} -E remove -f ${CMAKE_BINARY_DIR}/citadel-windows.zip
  COMMAND ${CMAKE_COMMAND} -E tar cf ${CMAKE_BINARY_DIR}/citadel-windows.zip --format=zip citadel.exe zelkdata.txt README.txt
  WORKING_DIRECTORY ${CITADEL_PACKAGE_DIR}
  DEPENDS citadel ${PROJECT_SOURCE_DIR}/cmake/windows-readme.txt
  COMMENT "Packing citadel-windows.zip"
  VERBATIM)

# The Windows package: a zip holding one folder, orvenna.exe with its data laid
# out beside it. The demo opens everything by paths relative to its working
# directory, and a double click in Explorer starts it in the program's folder.
# `cpack` (or `cpack --preset windows`) in the build folder makes the zip.
if(NOT WIN32)
  return()
endif()

install(TARGETS orvenna RUNTIME DESTINATION .)
install(DIRECTORY ${ORVENNA_DATA_DIR}/ DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Orvenna)
set(CPACK_PACKAGE_VENDOR Orvenna)
set(CPACK_PACKAGE_FILE_NAME orvenna-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
include(CPack)

# The Windows package: a zip holding one folder, orvenna.exe with its data laid
# out beside it, the capture tool (stills and recordings of the minute), the
# tree tool and the example trees. The programs open everything by paths relative to their working
# directory, and a double click in Explorer starts the demo in the program's
# folder. `cpack` (or `cpack --preset windows`) in the build folder makes the zip.
if(NOT WIN32)
  return()
endif()

install(TARGETS orvenna orvenna_capture orvenna_tree RUNTIME DESTINATION .)
install(DIRECTORY ${ORVENNA_DATA_DIR}/ DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt DESTINATION .)
# Example trees for the tree tool, to start a tree of one's own from.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION examples)

# Licences. The programs link GLFW, GLEW, libpng, zlib, libjpeg-turbo and SDL2
# statically, and the mingw-w64 build also its C run-time and winpthreads. Some
# of their licences (GLEW's and libjpeg-turbo's BSD terms, the IJG terms,
# winpthreads') ask a binary distribution to carry the notice, so the package
# holds each library's licence as licenses/NAME.txt. The texts are taken from
# where the dependencies were built: share/PORT/copyright, where vcpkg and
# scripts/windows-deps.sh put them. One that cannot be found fails the
# packaging, not the build.
set(_orvenna_licence_roots ${CMAKE_PREFIX_PATH})
if(VCPKG_INSTALLED_DIR AND VCPKG_TARGET_TRIPLET)
  list(APPEND _orvenna_licence_roots ${VCPKG_INSTALLED_DIR}/${VCPKG_TARGET_TRIPLET})
endif()
set(_orvenna_missing_licences)

# orvenna_package_licence(NAME ALTERNATIVE...): an alternative is a list of
# file patterns, separated by "|", relative to a root; the first alternative
# whose every pattern matches under one root gives the licence text.
function(orvenna_package_licence name)
  foreach(root IN LISTS _orvenna_licence_roots)
    foreach(alternative IN LISTS ARGN)
      string(REPLACE "|" ";" patterns "${alternative}")
      set(files)
      foreach(pattern IN LISTS patterns)
        file(GLOB found LIST_DIRECTORIES false "${root}/${pattern}")
        if(NOT found)
          set(files)
          break()
        endif()
        list(SORT found)
        list(GET found -1 newest)  # of two unpacked versions, the later
        list(APPEND files ${newest})
      endforeach()
      if(files)
        set(text "")
        foreach(file IN LISTS files)
          file(READ ${file} part)
          string(APPEND text "${part}\n")
        endforeach()
        file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/licenses/${name}.txt "${text}")
        install(FILES ${CMAKE_CURRENT_BINARY_DIR}/licenses/${name}.txt DESTINATION licenses)
        return()
      endif()
    endforeach()
  endforeach()
  set(_orvenna_missing_licences ${_orvenna_missing_licences} ${name} PARENT_SCOPE)
endfunction()

orvenna_package_licence(glew "share/glew/copyright")
orvenna_package_licence(glfw "share/glfw3/copyright")
orvenna_package_licence(libpng "share/libpng/copyright")
orvenna_package_licence(zlib "share/zlib/copyright")
orvenna_package_licence(libjpeg-turbo "share/libjpeg-turbo/copyright"
  "share/doc/libjpeg-turbo/LICENSE.md|share/doc/libjpeg-turbo/README.ijg")
orvenna_package_licence(sdl2 "share/sdl2/copyright")
if(MINGW)
  # Debian's record of the mingw-w64 sources the sysroot's run-time was built from.
  set(_orvenna_licence_roots ${CMAKE_FIND_ROOT_PATH})
  orvenna_package_licence(mingw-w64 "../share/doc/mingw-w64-*-dev/copyright")
endif()
if(_orvenna_missing_licences)
  string(JOIN ", " _orvenna_missing "${_orvenna_missing_licences}")
  message(STATUS "The package lacks the licence of: ${_orvenna_missing}; cpack will stop")
  install(CODE "message(FATAL_ERROR \"No licence text found for ${_orvenna_missing}: the package must carry it \"
                        \"(see cmake/Packaging.cmake for where it is looked for)\")")
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Orvenna)
set(CPACK_PACKAGE_VENDOR Orvenna)
set(CPACK_PACKAGE_FILE_NAME orvenna-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
include(CPack)

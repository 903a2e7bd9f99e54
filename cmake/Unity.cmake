# ORVENNA_UNITY compiles the files of the targets given to orvenna_unity() (the
# logic library, the tools, the test programs) in batches: each batch of files
# from one source folder is one translation unit, which parses the standard
# and project headers once and generates each inline and template function
# once, where separate files do it again in every file.
# It suits a build made once from scratch (the test command's Release and
# Windows builds); for daily work the default, a file at a time, recompiles
# only what changed and shows a missing include in the file that misses it.
#
# CMake's own unity builds include each file by its absolute path, so that the
# same code in another clone would miss the compiler cache; these batch files
# include theirs by a path relative to the build folder, the same in every
# clone, and are written only when their text changes.
option(ORVENNA_UNITY "Compile the logic library's, the tools' and the test programs' files in a few larger translation units" OFF)
set(ORVENNA_UNITY_BATCH 8 CACHE STRING "Files per translation unit when ORVENNA_UNITY is on")

# orvenna_unity(TARGET...): the C++ files of each target, in batches of one
# folder's files. A file with compile options or definitions of its own is
# compiled on its own, as one with SKIP_UNITY_BUILD_INCLUSION is.
function(orvenna_unity)
  if(NOT ORVENNA_UNITY)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(folders)
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "\\.cpp$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" NORMALIZE OUTPUT_VARIABLE path)
      get_source_file_property(options "${path}" TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
      get_source_file_property(definitions "${path}" TARGET_DIRECTORY ${target} COMPILE_DEFINITIONS)
      get_source_file_property(skip "${path}" TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
      if(options OR definitions OR skip)
        continue()
      endif()
      cmake_path(GET path PARENT_PATH folder)
      file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${folder}")
      string(MAKE_C_IDENTIFIER "${folder}" folder)
      list(APPEND folders ${folder})
      list(APPEND files_${folder} "${path}")
    endforeach()
    list(REMOVE_DUPLICATES folders)

    set(unity_dir "${binary_dir}/unity")
    foreach(folder IN LISTS folders)
      set(files ${files_${folder}})
      unset(files_${folder})
      list(LENGTH files count)
      if(count LESS 2)
        continue()
      endif()
      # Batches of nearly equal size, none larger than the batch setting.
      math(EXPR batches "(${count} + ${ORVENNA_UNITY_BATCH} - 1) / ${ORVENNA_UNITY_BATCH}")
      math(EXPR last "${batches} - 1")
      foreach(batch RANGE ${last})
        set(text "// Made by the build (ORVENNA_UNITY): one translation unit for these files.\n")
        math(EXPR index "${batch}")
        while(index LESS count)
          list(GET files ${index} file)
          file(RELATIVE_PATH relative "${unity_dir}" "${file}")
          string(APPEND text "#include \"${relative}\"\n")
          math(EXPR index "${index} + ${batches}")
        endwhile()
        set(unity_file "${unity_dir}/${target}_${folder}_${batch}.cpp")
        file(CONFIGURE OUTPUT "${unity_file}" CONTENT "${text}" @ONLY)
        target_sources(${target} PRIVATE "${unity_file}")
      endforeach()
      set_source_files_properties(${files} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    endforeach()
  endforeach()
endfunction()

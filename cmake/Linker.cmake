# On Linux the programs link with binutils' gold where the toolchain has it:
# the sanitizer build's 42 programs, each carrying its debug information, link
# in half the time the default linker takes (35 processor-seconds to 16), and
# the Release build's too (15 to 7). A linker chosen on the command line
# (-fuse-ld in CMAKE_EXE_LINKER_FLAGS) is left as it is; Windows keeps its
# toolchain's own.
if(UNIX AND NOT APPLE AND NOT CMAKE_EXE_LINKER_FLAGS MATCHES "-fuse-ld=")
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=gold ORVENNA_LINKER_GOLD)
  if(ORVENNA_LINKER_GOLD)
    add_link_options(-fuse-ld=gold)
  endif()
endif()

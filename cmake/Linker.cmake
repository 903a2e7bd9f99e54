# The GCC and clang builds, the mingw-w64 cross build among them, link with
# LLVM's lld where the toolchain finds it (scripts/install-deps.sh installs
# it): the sanitizer build's 42 programs, each carrying its debug information,
# relink in a quarter of the default linker's time (35 processor-seconds to 8).
# Without lld the default linker stays. A linker chosen on the command line
# (-fuse-ld in CMAKE_EXE_LINKER_FLAGS) is left as it is; MSVC keeps its own.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT APPLE AND NOT CMAKE_EXE_LINKER_FLAGS MATCHES "-fuse-ld=")
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld ORVENNA_LINKER_LLD)
  if(ORVENNA_LINKER_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
